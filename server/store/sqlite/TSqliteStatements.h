#pragma once
// The store's reads and writes, prepared once for each connection: their SQL, and why each
// reads the way it does.
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

struct TSqliteStatements {
    // Up to this many entries in a window of time are sorted (some 45 ms for 100000, measured
    // with bench/server/season_page_bench.py); more are walked by score.
    static constexpr int64_t WINDOW_SORT_MOST = 100000;

    // The reads of the tables, once over every entry shown and once over the replayed alone.
    struct TBest {
        // The best of a window, its entries sorted (SELECT_BEST) or walked by score.
        sqlite3_stmt* SelectBest = nullptr;
        sqlite3_stmt* SelectBestByScore = nullptr;
        // The window's entries, counted to one past WINDOW_SORT_MOST at most.
        sqlite3_stmt* CountWindow = nullptr;
        sqlite3_stmt* SelectBestEver = nullptr;
        // The best of one whole season (SeasonWindow.h), straight from its index.
        sqlite3_stmt* SelectBestOfSeason = nullptr;
    };

    // False, with `error`, when one cannot be prepared.
    bool Prepare(sqlite3* db, std::string& error);
    void Finalize();

    sqlite3_stmt* InsertEntry = nullptr;
    // An entry stored without its replay, marked replayed; its recording kept.
    sqlite3_stmt* MarkReplayed = nullptr;
    sqlite3_stmt* InsertRecording = nullptr;
    sqlite3_stmt* SelectRecording = nullptr;
    TBest Shown;
    TBest Replayed;
    sqlite3_stmt* UpdateHidden = nullptr;
    sqlite3_stmt* SelectAll = nullptr;
    sqlite3_stmt* DeleteByKey = nullptr;
    sqlite3_stmt* DeleteRecordingsByKey = nullptr;
    sqlite3_stmt* RecordRemoved = nullptr;
};
