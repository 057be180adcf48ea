#pragma once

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

// A fresh folder under the temporary directory, removed again afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolva-portal-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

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
