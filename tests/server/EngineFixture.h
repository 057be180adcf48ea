#pragma once

// The portal on each of its stores: SQLite in the data folder, a PostgreSQL
// database, and three processes on one PostgreSQL database behind nginx. A
// test of this fixture runs once for each; the PostgreSQL server is started
// by the first test that needs it and stopped when the test program ends, and
// every test gets a fresh database on it.

#include "NginxProxy.h"
#include "PortalFixture.h"
#include "support/PostgresServer.h"

#include <string>
#include <vector>

namespace tolva::testing {

enum class Store { Sqlite, Postgres, PostgresBehindNginx };

inline std::string storeName(const ::testing::TestParamInfo<Store>& info) {
    switch (info.param) {
    case Store::Sqlite:
        return "Sqlite";
    case Store::Postgres:
        return "Postgres";
    case Store::PostgresBehindNginx:
        return "ThreePostgresProcessesBehindNginx";
    }
    return "Unknown";
}

inline PostgresServer& sharedPostgres() {
    static PostgresServer server;
    return server;
}

class PortalStoreTest : public PortalTest, public ::testing::WithParamInterface<Store> {
protected:
    void SetUp() override {
        if (GetParam() != Store::Sqlite) {
            PostgresServer& postgres = sharedPostgres();
            ASSERT_TRUE(postgres.ok()) << postgres.error();
            static int databases = 0;
            m_database = postgres.createDatabase("portal_" + std::to_string(++databases));
            ASSERT_FALSE(m_database.empty()) << "cannot create a database";
        }
        PortalTest::SetUp();
    }

    // The test itself names client addresses (X-Real-IP), as nginx does.
    std::vector<std::string> serverOptions() const override {
        std::vector<std::string> options = quickHashes();
        options.insert(options.end(), {"--trusted-proxy", "127.0.0.1"});
        if (!m_database.empty())
            options.insert(options.end(), {"--database", m_database});
        return options;
    }

    std::string storeLocation() const override {
        return m_database.empty() ? PortalTest::storeLocation() : m_database;
    }

    void start() override {
        PortalTest::start();
        if (GetParam() != Store::PostgresBehindNginx)
            return;
        m_proxy.reset();
        m_others.clear();
        std::vector<int> ports = {m_portal->port()};
        for (int i = 1; i <= 2; ++i) {
            m_others.push_back(std::make_unique<PortalProcess>(
                TOLVA_PORTAL_BINARY, dataPath(), m_data.path() / ("requests" + std::to_string(i) + ".log"),
                serverOptions()));
            ASSERT_GT(m_others.back()->port(), 0) << m_others.back()->firstLine();
            ports.push_back(m_others.back()->port());
        }
        m_proxy = std::make_unique<NginxProxy>(ports);
        ASSERT_GT(m_proxy->port(), 0) << m_proxy->error();
        connectTo(m_proxy->port());
    }

    // The port the test's requests go to: nginx's, or the one process's.
    int frontPort() const { return m_proxy ? m_proxy->port() : m_portal->port(); }

    // Every server process of the test, the first one included.
    std::vector<PortalProcess*> processes() {
        std::vector<PortalProcess*> all = {m_portal.get()};
        for (auto& other : m_others)
            all.push_back(other.get());
        return all;
    }

    std::string m_database;
    std::vector<std::unique_ptr<PortalProcess>> m_others;
    std::unique_ptr<NginxProxy> m_proxy;
};

#define TOLVA_ON_EVERY_STORE(suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Stores, suite,                                                                  \
                             ::testing::Values(Store::Sqlite, Store::Postgres, Store::PostgresBehindNginx),  \
                             storeName)

} // namespace tolva::testing
