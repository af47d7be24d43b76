// The SQLite store's schema steps: a file of an older version is brought up to date with its
// entries, and the season's table is read through the index made for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

#include "server/store/sqlite/SqliteSchema.h"
#include "server/store/sqlite/TSqliteStore.h"

namespace {

// The season's query as the store asks it.
const char* const SEASON_QUERY =
    "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden FROM entries "
    "WHERE hidden = 0 AND made_at >= 1764547200 AND made_at < 1772323200 "
    "ORDER BY score DESC, id LIMIT 100";

class SqliteSchema : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/glitzerpost-schema-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        Directory = pattern;
        Path = Directory + "/scores.sqlite";
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(Directory, ignored);
    }

    // Each statement on the file behind the store's back; the first column of the rows of
    // the last, one row per line.
    std::string Run(const std::vector<std::string>& statements) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
        std::string rows;
        for (const std::string& sql : statements) {
            rows.clear();
            sqlite3_stmt* statement = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
                << sql << ": " << sqlite3_errmsg(db);
            int result = SQLITE_ROW;
            while (statement && (result = sqlite3_step(statement)) == SQLITE_ROW) {
                const int last = sqlite3_column_count(statement) - 1;
                const auto* text = sqlite3_column_text(statement, last);
                rows += std::string(text ? reinterpret_cast<const char*>(text) : "") + "\n";
            }
            EXPECT_EQ(result, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return rows;
    }

    std::string Directory;
    std::string Path;
};

} // namespace

TEST_F(SqliteSchema, AVersionOneFileGetsTheSeasonIndexAndKeepsItsEntries) {
    // A file as the first release made it: its one step, then entries, two of them hidden.
    std::vector<std::string> first(SqliteMigrations()[0].begin(), SqliteMigrations()[0].end());
    first.push_back("UPDATE schema_version SET version = 1");
    first.push_back(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, hidden, received_at) "
        "SELECT 'Alt ' || i, 100000 + i, 1733000000 + i, i, i + 600000, i, i % 1500 = 0, "
        "1733000000 FROM n");
    first.push_back("INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, "
                    "received_at) VALUES ('Neu', 4711, 1765800000, 1, 600001, 7, 1765800000)");
    Run(first);
    ASSERT_EQ(Run({"SELECT version FROM schema_version"}), "1\n");

    std::string error;
    {
        const auto store = OpenSqliteStore(Path, error);
        ASSERT_TRUE(store) << error;
        std::vector<TStoredEntry> rows;
        ASSERT_TRUE(store->All(rows)) << store->LastError();
        ASSERT_EQ(rows.size(), 3001u);
        EXPECT_EQ(rows[0].Name, "Alt 1");
        EXPECT_EQ(rows[0].UID2, 600001);
        EXPECT_TRUE(rows[1499].Hidden) << "a hidden entry stays hidden";
        EXPECT_EQ(rows[3000].Name, "Neu");
        std::vector<TStoredEntry> season;
        ASSERT_TRUE(store->Best(100, 1764547200, 1772323200, season)) << store->LastError();
        ASSERT_EQ(season.size(), 1u);
        EXPECT_EQ(season[0].Name, "Neu");
    }
    EXPECT_EQ(Run({"SELECT version FROM schema_version"}), "5\n");
    EXPECT_EQ(Run({"SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE "
                   "'%(hidden, %' ORDER BY name"}),
              "entries_best\nentries_replayed\nentries_replayed_season_best\nentries_season\n"
              "entries_season_best\n");
    // The plan's detail is its last column: the season is found by its time.
    const std::string plan = Run({std::string("EXPLAIN QUERY PLAN ") + SEASON_QUERY});
    EXPECT_NE(plan.find("entries_season"), std::string::npos) << plan;

    // Opened again, nothing is made twice.
    const auto again = OpenSqliteStore(Path, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(Run({"SELECT version FROM schema_version"}), "5\n");
}

TEST_F(SqliteSchema, TheSeasonsBestComeOutTheSameFromASmallAndABigSeason) {
    // Up to 100000 entries in the window are read by their time and sorted, more are walked
    // by score: either way the same best, without the hidden and those outside the window.
    const struct {
        const char* Why;
        int InSeason;
    } cases[] = {{"a small season", 300}, {"a season too big to sort", 100500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        std::filesystem::remove(Path);
        std::string error;
        ASSERT_TRUE(OpenSqliteStore(Path, error)) << error;
        // The season: scores 1 to n, made in its first days; the best of all outside it, on
        // either side; the season's best two hidden.
        Run({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(c.InSeason) +
                 ") INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, hidden, "
                 "received_at) SELECT 'S' || i, i, 1764547200 + i, i, i, i, i > " +
                 std::to_string(c.InSeason - 2) + ", 0 FROM n",
             "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at) "
             "VALUES ('Vorher', 999999, 1764547199, 0, 0, 0, 0), "
             "('Danach', 999998, 1772323200, 0, 0, 0, 0)"});
        const auto store = OpenSqliteStore(Path, error);
        ASSERT_TRUE(store) << error;
        std::vector<TStoredEntry> rows;
        ASSERT_TRUE(store->Best(3, 1764547200, 1772323200, rows)) << store->LastError();
        std::vector<std::string> names;
        for (const TStoredEntry& row : rows) names.push_back(row.Name);
        const int top = c.InSeason - 2;
        EXPECT_EQ(names, (std::vector<std::string>{"S" + std::to_string(top),
                                                   "S" + std::to_string(top - 1),
                                                   "S" + std::to_string(top - 2)}));
        ASSERT_TRUE(store->Best(2, INT64_MIN, INT64_MAX, rows)) << store->LastError();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].Name, "Vorher");
        EXPECT_EQ(rows[1].Name, "Danach");
    }
}
