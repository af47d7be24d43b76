// The schema of a PostgreSQL store: made once, left alone afterwards, and refused when it is
// newer than the program or damaged.
#include <gmock/gmock.h>

#include <latch>
#include <thread>

#include "PostgresTest.h"
#include "TPostgresCluster.h"
#include "server/TPostgresStore.h"

using PostgresSchema = PostgresTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(PostgresSchema, IsMadeOnAnEmptyDatabaseAndLeftAloneOnTheNextOpen) {
    ASSERT_THAT(Query("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"),
                ElementsAre("0"));
    std::vector<std::string> madeTables;
    {
        const auto store = Open();
        ASSERT_TRUE(store);
        int stored = 0;
        ASSERT_TRUE(store->Store({Entry("Anna", 100)}, stored)) << store->LastError();
        madeTables =
            Query("SELECT 'entries'::regclass::oid || ' ' || "
                  "'schema_version'::regclass::oid || ' ' || 'entries_best'::regclass::oid");
    }
    EXPECT_THAT(Query("SELECT version FROM schema_version"), ElementsAre("1"));

    const auto again = Open();
    ASSERT_TRUE(again);
    // The same tables, not new ones of the same names, with what they held.
    EXPECT_EQ(Query("SELECT 'entries'::regclass::oid || ' ' || "
                    "'schema_version'::regclass::oid || ' ' || 'entries_best'::regclass::oid"),
              madeTables);
    EXPECT_THAT(Query("SELECT version FROM schema_version"), ElementsAre("1"));
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(again->All(rows)) << again->LastError();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "Anna");
}

TEST_F(PostgresSchema, ANewerOrDamagedVersionIsRefusedAndLeftAsItIs) {
    const struct {
        const char* Why;
        const char* Damage;
        const char* Said;
    } cases[] = {
        {"made by a newer server", "UPDATE schema_version SET version = 2", "version 2, newer"},
        {"far newer", "UPDATE schema_version SET version = 1000", "version 1000, newer"},
        {"no version row", "DELETE FROM schema_version", "0 rows instead of one"},
        {"two version rows", "INSERT INTO schema_version VALUES (1)", "2 rows instead of one"},
        {"a version 0 over tables that exist", "UPDATE schema_version SET version = 0",
         "already exists"},
        {"a negative version", "UPDATE schema_version SET version = -1", "not valid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Url = TPostgresCluster::Shared().NewDatabase();
        ASSERT_TRUE(Open());
        Query(c.Damage);
        const std::vector<std::string> before = Query("SELECT version FROM schema_version");

        std::string error;
        EXPECT_FALSE(OpenPostgresStore(Url, error));
        EXPECT_THAT(error, HasSubstr(c.Said));
        EXPECT_THAT(error, HasSubstr("schema"));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(Query("SELECT version FROM schema_version"), before);
    }
}

TEST_F(PostgresSchema, ServersStartingTogetherOnAnEmptyDatabaseMakeItOnce) {
    const int servers = 4;
    std::latch ready(servers);
    std::vector<std::string> errors(servers);
    std::vector<bool> opened(servers);
    std::vector<std::thread> threads;
    for (int i = 0; i < servers; ++i) {
        threads.emplace_back([&, i] {
            ready.arrive_and_wait();
            opened[static_cast<size_t>(i)] =
                OpenPostgresStore(Url, errors[static_cast<size_t>(i)]) != nullptr;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < servers; ++i) {
        EXPECT_TRUE(opened[static_cast<size_t>(i)]) << errors[static_cast<size_t>(i)];
    }
    EXPECT_THAT(Query("SELECT version FROM schema_version"), ElementsAre("1"));
}
