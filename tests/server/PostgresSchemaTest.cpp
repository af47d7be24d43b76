// The schema of a PostgreSQL store: made once, left alone afterwards, and refused when it is
// newer than the program or damaged.
#include <gmock/gmock.h>

#include <latch>
#include <thread>

#include "PostgresTest.h"
#include "TPostgresCluster.h"
#include "server/store/postgres/TPostgresStore.h"

using PostgresSchema = PostgresTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Opens stores on databases in different states (empty, already made, damaged, opened by four at
// once, or laid out as version 1) and reads PostgreSQL's own catalog and the schema_version table
// to see what opening did. Opening is the only step that makes or upgrades the schema; the tests
// call nothing else for it. The single row in schema_version says how far a database has come, and
// the current number is 5. A new schema version therefore changes the 5 expected here, the 6 that
// stands for a newer server, and the list of indexes in the last test.
TEST_F(PostgresSchema, IsMadeOnAnEmptyDatabaseAndLeftAloneOnTheNextOpen) {
    // Makes sure the database starts without tables; otherwise the first open would not show that
    // it makes them.
    ASSERT_THAT(Query("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"),
                ElementsAre("0"));
    std::vector<std::string> madeTables;
    {
        // The inner scope destroys this store before the next one opens, so the second open has to
        // find everything in the database.
        const auto store = Open();
        ASSERT_TRUE(store);
        int stored = 0;
        ASSERT_TRUE(StoreList(*store, {Entry("Anna", 100)}, stored)) << store->LastError();
        // An oid stays with a table or index for its whole life. Dropping one and making it again
        // under the same name would give a new oid, which a check by name would miss.
        madeTables =
            Query("SELECT 'entries'::regclass::oid || ' ' || "
                  "'schema_version'::regclass::oid || ' ' || 'entries_best'::regclass::oid");
    }
    EXPECT_THAT(Query("SELECT version FROM schema_version"), ElementsAre("5"));

    const auto again = Open();
    ASSERT_TRUE(again);
    // The same tables, not new ones of the same names, with what they held.
    EXPECT_EQ(Query("SELECT 'entries'::regclass::oid || ' ' || "
                    "'schema_version'::regclass::oid || ' ' || 'entries_best'::regclass::oid"),
              madeTables);
    EXPECT_THAT(Query("SELECT version FROM schema_version"), ElementsAre("5"));
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(again->All(rows)) << again->LastError();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "Anna");
}

TEST_F(PostgresSchema, ANewerOrDamagedVersionIsRefusedAndLeftAsItIs) {
    // Damage is run on a complete version 5 database, and Said is a part of the message the next
    // open must give. Version 6 is the nearest one to refuse. With version 0 the message is that
    // something already exists, so the tables are not quietly taken over.
    const struct {
        const char* Why;
        const char* Damage;
        const char* Said;
    } cases[] = {
        {"made by a newer server", "UPDATE schema_version SET version = 6", "version 6, newer"},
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
        // Opening once makes the schema that is then damaged; the store itself is not kept.
        ASSERT_TRUE(Open());
        Query(c.Damage);
        // Read after the damage, since the damaged state is what the refused open must leave
        // behind. Comparing the whole result also covers the cases with no row and with two.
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
    // Holds all four threads back until the last has arrived, so that they find the database empty
    // at about the same time.
    std::latch ready(servers);
    std::vector<std::string> errors(servers);
    std::vector<bool> opened(servers);
    std::vector<std::thread> threads;
    for (int i = 0; i < servers; ++i) {
        // The index is captured by value because the loop goes on changing i while the threads
        // run.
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
    // ElementsAre("5") also demands a single row: a schema set up twice would show as a second
    // version row.
    EXPECT_THAT(Query("SELECT version FROM schema_version"), ElementsAre("5"));
}

// The data is chosen so that the index on score alone serves a season badly. Old scores run from
// 100001 to 150000 and new ones only from 4001 to 4005, so going down by score passes 49998
// visible old entries before the first new one.
TEST_F(PostgresSchema, AVersionOneDatabaseGetsTheSeasonIndexAndKeepsItsEntries) {
    // A database as the first release made it, with many entries of an old season and a
    // few of this one, two of the old ones hidden.
    for (const char* sql : {
             "CREATE TABLE schema_version (version INTEGER NOT NULL)",
             "INSERT INTO schema_version (version) VALUES (1)",
             "CREATE TABLE entries (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
             " name TEXT NOT NULL, score INTEGER NOT NULL, made_at INTEGER NOT NULL,"
             " uid1 INTEGER NOT NULL, uid2 INTEGER NOT NULL, checksum INTEGER NOT NULL,"
             " hidden INTEGER NOT NULL DEFAULT 0, received_at BIGINT NOT NULL,"
             " UNIQUE (name, score, made_at, uid1, uid2))",
             "CREATE INDEX entries_best ON entries (hidden, score DESC, id)",
             "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, hidden,"
             " received_at) SELECT 'Alt ' || i, 100000 + i, 1733000000 + i, i, i + 600000, i,"
             " (i % 25000 = 0)::int, 1733000000 FROM generate_series(1, 50000) AS i",
             "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at)"
             " SELECT 'Neu ' || i, 4000 + i, 1765800000 + i, i, i + 600000, i, 1765800000"
             " FROM generate_series(1, 5) AS i",
         }) {
        // The old layout is written out as SQL because opening a store would make the current one.
        // The statements run in this order since the inserts need their tables.
        Query(sql);
    }
    {
        // This open finds version 1 and brings the database up to date; the reads below show that
        // no entry was lost or changed on the way.
        const auto store = Open();
        ASSERT_TRUE(store);
        std::vector<TStoredEntry> rows;
        ASSERT_TRUE(store->All(rows)) << store->LastError();
        ASSERT_EQ(rows.size(), 50005u);
        EXPECT_EQ(rows[0].Name, "Alt 1");
        EXPECT_EQ(rows[0].UID2, 600001);
        // Rows start at index 0 and the generated numbers at 1, so this is "Alt 25000", one of the
        // two that i % 25000 = 0 hides.
        EXPECT_TRUE(rows[24999].Hidden) << "a hidden entry stays hidden";
        std::vector<TStoredEntry> season;
        // The bounds take in the times of the five new entries and none of the old. Best gives the
        // highest score first, here 4005 of "Neu 5".
        ASSERT_TRUE(store->Best(100, 1764547200, 1772323200, season)) << store->LastError();
        ASSERT_EQ(season.size(), 5u);
        EXPECT_EQ(season[0].Name, "Neu 5");
    }
    EXPECT_THAT(Query("SELECT version FROM schema_version"), ElementsAre("5"));
    // The pattern picks the indexes whose first column is hidden, which leaves out those behind
    // the primary key and the unique constraint. Version 1 had only entries_best, so the other
    // four must come from the upgrade.
    EXPECT_THAT(Query("SELECT indexname FROM pg_indexes WHERE tablename = 'entries' AND "
                      "indexdef LIKE '%(hidden, %' ORDER BY indexname"),
                ElementsAre("entries_best", "entries_replayed", "entries_replayed_season_best",
                            "entries_season", "entries_season_best"));
    // Gives the planner current statistics. It has to know that only five of 50005 rows fall in
    // the season to prefer an index that starts from it.
    Query("ANALYZE entries");
    const std::vector<std::string> plan =
        Query("EXPLAIN SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries"
              " WHERE hidden = 0 AND made_at >= 1764547200::bigint AND made_at < 1772323200::bigint"
              " ORDER BY score DESC, id LIMIT 100::bigint");
    // EXPLAIN returns one row for each line of the plan, and the index name may stand in any of
    // them. The search also accepts entries_season_best, whose name begins the same way, but not
    // entries_best.
    std::string text;
    for (const std::string& line : plan) text += line + "\n";
    EXPECT_NE(text.find("entries_season"), std::string::npos) << text;
}
