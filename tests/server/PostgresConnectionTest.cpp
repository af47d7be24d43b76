// Reaching the database: a setting that cannot work is refused at start with one line that
// never shows the password, and a database restarted under a running server is found again.
#include <gmock/gmock.h>
#include <unistd.h>

#include <limits>

#include "Loopback.h"
#include "PostgresTest.h"
#include "TPostgresCluster.h"
#include "server/store/postgres/TPostgresStore.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A loopback port nobody listens on: one the system just handed out and took back.
std::string ClosedPort() {
    return std::to_string(Loopback::TPort().Number());
}

// Starts the server again at the end of a test that stopped it, whatever the test found.
struct TServerBackUp {
    ~TServerBackUp() { EXPECT_TRUE(TPostgresCluster::Shared().Up()); }
};

} // namespace

TEST(PostgresConnection, ASettingThatCannotWorkGivesOneLineWithoutThePassword) {
    TPostgresCluster& cluster = TPostgresCluster::Shared();
    const std::string database = cluster.NewDatabase();
    ASSERT_FALSE(database.empty());
    // A wrong password made for this run; the right one must not show either.
    const std::string wrong = "Falsch" + std::to_string(getpid());
    const struct {
        const char* Why;
        std::string Setting;
        const char* Said;
    } cases[] = {
        {"an SQLite file", "scores.db", "not a postgresql:// or postgres:// URL"},
        {"a key=value string", "host=127.0.0.1 password=" + wrong, "not a postgresql://"},
        {"a parameter libpq does not know",
         "postgresql://glitzer:" + wrong + "@127.0.0.1/db?colour=red", "is not valid"},
        {"a password with a broken escape", "postgresql://glitzer:" + wrong + "%zz@127.0.0.1/db",
         "is not valid"},
        {"an unclosed IPv6 address", "postgresql://glitzer:" + wrong + "@[::1/db", "is not valid"},
        {"a wrong password", cluster.Url("postgres", wrong), "password authentication failed"},
        {"a database that does not exist", cluster.Url("nichts_da", cluster.Password()),
         "does not exist"},
        {"no server on the port",
         "postgresql://glitzer:" + cluster.Password() + "@127.0.0.1:" + ClosedPort() + "/db",
         "Connection refused"},
        {"a port that is no number", "postgresql://glitzer:" + wrong + "@127.0.0.1:fuenf/db",
         "fuenf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        std::string error;
        EXPECT_FALSE(OpenPostgresStore(c.Setting, error));
        EXPECT_THAT(error, HasSubstr(c.Said));
        EXPECT_THAT(error, Not(HasSubstr(wrong)));
        EXPECT_THAT(error, Not(HasSubstr(cluster.Password())));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(PostgresConnection, AUrlsOwnEncodingCannotGarbleNames) {
    // The store speaks UTF-8 whatever the URL asks for.
    const std::string url = TPostgresCluster::Shared().NewDatabase() + "?client_encoding=LATIN1";
    std::string error;
    const auto store = OpenPostgresStore(url, error);
    ASSERT_TRUE(store) << error;
    int stored = 0;
    ASSERT_TRUE(StoreList(*store, {Entry("J\xC3\xBCrgen \xC2\xAC", 1)}, stored))
        << store->LastError();
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(store->All(rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "J\xC3\xBCrgen \xC2\xAC");
}

using PostgresRestart = PostgresTest;

TEST_F(PostgresRestart, TheStoreFindsTheDatabaseAgainWithItsEntries) {
    const auto store = Open();
    ASSERT_TRUE(store);
    int stored = 0;
    ASSERT_TRUE(StoreList(*store, {Entry("vor dem Neustart", 100)}, stored));
    {
        TServerBackUp up;
        ASSERT_TRUE(TPostgresCluster::Shared().Down());
    }
    // The connection the store held died with the server; the next call makes a new one.
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(store->Best(10, 0, std::numeric_limits<int64_t>::max(), rows))
        << store->LastError();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "vor dem Neustart");
    ASSERT_TRUE(StoreList(*store, {Entry("danach", 90)}, stored)) << store->LastError();
    EXPECT_EQ(stored, 1);
}

TEST_F(PostgresRestart, ACallWhileTheDatabaseIsDownFailsAndTheNextOneWorks) {
    const auto store = Open();
    ASSERT_TRUE(store);
    int stored = 0;
    ASSERT_TRUE(StoreList(*store, {Entry("Anna", 100)}, stored));
    std::vector<TStoredEntry> rows;
    {
        TServerBackUp up;
        ASSERT_TRUE(TPostgresCluster::Shared().Down());
        EXPECT_FALSE(StoreList(*store, {Entry("Bernd", 90)}, stored));
        EXPECT_EQ(stored, 0);
        EXPECT_FALSE(store->All(rows));
        EXPECT_THAT(store->LastError(), HasSubstr("cannot connect again"));
        EXPECT_THAT(store->LastError(), Not(HasSubstr(TPostgresCluster::Shared().Password())));
        EXPECT_EQ(store->LastError().find('\n'), std::string::npos) << store->LastError();
    }
    ASSERT_TRUE(store->All(rows)) << store->LastError();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "Anna");
    EXPECT_THAT(Query("SELECT name FROM entries"), ElementsAre("Anna"));
}
