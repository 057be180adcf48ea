#pragma once

#include "support/TempFolder.h"

#include "PortalProcess.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdlib.h>
#include <string>

namespace tolva::testing {

using tolva::testing::readText;
using tolva::testing::TempFolder;
using tolva::testing::writeText;

// A portal on a fresh data folder with a request log, and a client for it.
class PortalTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    void start() {
        m_portal = std::make_unique<PortalProcess>(TOLVA_PORTAL_BINARY, m_data.path() / "data", logPath());
        ASSERT_GT(m_portal->port(), 0) << "first line: " << m_portal->firstLine();
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_portal->port());
        m_client->set_connection_timeout(5);
        m_client->set_read_timeout(10);
    }

    std::filesystem::path logPath() const { return m_data.path() / "requests.log"; }
    std::filesystem::path dataPath() const { return m_data.path() / "data"; }

    // The body of a GET, or "HTTP <status>" / "no reply" when it failed.
    std::string get(const std::string& target) {
        auto res = m_client->Get(target);
        if (!res)
            return "no reply";
        if (res->status != 200)
            return "HTTP " + std::to_string(res->status);
        return res->body;
    }

    std::string post(const std::string& target, const std::string& body,
                     const std::string& type = "application/x-www-form-urlencoded") {
        auto res = m_client->Post(target, body, type);
        if (!res)
            return "no reply";
        if (res->status != 200)
            return "HTTP " + std::to_string(res->status);
        return res->body;
    }

    TempFolder m_data;
    std::unique_ptr<PortalProcess> m_portal;
    std::unique_ptr<httplib::Client> m_client;
};

} // namespace tolva::testing
