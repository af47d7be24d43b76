#include "server/store/sqlite/SqliteSchema.h"

const std::vector<std::vector<const char*>>& SqliteMigrations() {
    static const std::vector<std::vector<const char*>> steps = {
        // 0 -> 1: the entries and the order the tables are read in.
        {
            "CREATE TABLE schema_version (version INTEGER NOT NULL)",
            "INSERT INTO schema_version (version) VALUES (0)",
            "CREATE TABLE entries ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " name TEXT NOT NULL,"
            " score INTEGER NOT NULL,"
            " made_at INTEGER NOT NULL,"
            " uid1 INTEGER NOT NULL,"
            " uid2 INTEGER NOT NULL,"
            " checksum INTEGER NOT NULL,"
            " hidden INTEGER NOT NULL DEFAULT 0,"
            " received_at BIGINT NOT NULL,"
            " UNIQUE (name, score, made_at, uid1, uid2))",
            "CREATE INDEX entries_best ON entries (hidden, score DESC, id)",
        },
        // 1 -> 2: the season's table. It asks for the best of a few months' entries; through
        // entries_best it walked every entry better than the season's 100th, all earlier
        // seasons' included (a second with a million old entries). This finds the season's
        // entries by their time and sorts only those.
        {
            "CREATE INDEX entries_season ON entries (hidden, made_at)",
        },
    };
    return steps;
}
