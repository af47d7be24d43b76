#pragma once
// The tables the server shows, kept in memory and read from the database on a thread and
// connection of their own: the best ten every game's reply carries, and the season's and all
// time's best for the page at "/". No io thread ever waits for the database to show a table:
// a stuck or unreachable database costs a player a table that may be a little old, never the
// time the database takes, and the page's cost does not grow with the size of the table.
//
// The game's table is read again every second (entries other servers stored, an operator's
// hide), and at once by the writer after a write of this server that could change it, so a
// player always finds the entry just sent. The page's tables are read every few seconds, and
// soon after this server stored something.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/metrics/TServerMetrics.h"
#include "server/store/TScoreStore.h"

class TTableKeeper {
  public:
    static constexpr int GAME_EVERY_MILLIS = 1000;
    static constexpr int PAGE_EVERY_MILLIS = 5000;
    // After this server stored entries, the page is read again once it is this old.
    static constexpr int PAGE_AFTER_WRITE_MILLIS = 1000;
    // A game's table older than this counts as out of date, also when no read has failed yet
    // (the database hangs in a statement).
    static constexpr int STALE_AFTER_MILLIS = 3000;

    // The tables of the page, as last read.
    struct TPageTables {
        std::vector<TStoredEntry> Season;
        std::vector<TStoredEntry> AllTime;
        int64_t ReadAt = 0; // the calendar second they were read at
    };

    // `nowSeconds` is the calendar clock (the season's), the system's when empty; `metrics`,
    // when given, counts the reads that fail.
    explicit TTableKeeper(std::unique_ptr<TScoreStore> connection,
                          std::function<int64_t()> nowSeconds = {},
                          TServerMetrics* metrics = nullptr);
    ~TTableKeeper();
    TTableKeeper(const TTableKeeper&) = delete;
    TTableKeeper& operator=(const TTableKeeper&) = delete;

    // Reads every table once, then keeps them on the thread. False with `error` when the
    // first read fails: a server that cannot read its table should not start.
    bool Start(std::string& error);

    // The best of all time, as many as the game is sent, as last read.
    std::vector<TStoredEntry> GameRows() const;
    // The game's reply body for those rows, made once per read.
    std::string GameBody() const;
    TPageTables PageTables() const;
    // "" when the last reads worked; else why the tables may be out of date, in one line.
    std::string Trouble() const;
    // Since the game's table was last read (by the keeper, or by the writer after a write).
    double GameTableAgeSeconds() const;
    // The database's size as measured with the page's tables; -1 when the store cannot say.
    int64_t DatabaseBytes() const;

    // From the writer, after a write of this server that could change the game's table: the
    // best ten it read on its own connection right after its commit (`read` false when that
    // read failed, with `error` saying why).
    void Stored(bool read, const std::vector<TStoredEntry>& gameRows, const std::string& error);
    // From the writer, after any write of this server: the page follows soon.
    void PageChanged();
    // Whether an entry with this score could enter the game's table as it stands.
    bool CouldEnter(int32_t score) const;

  private:
    void Run();
    // One round: what is due. False when a read failed.
    bool ReadGame();
    bool ReadPage();

    std::unique_ptr<TScoreStore> Connection;
    std::function<int64_t()> NowSeconds;
    TServerMetrics* const Metrics;
    mutable std::mutex Lock;
    std::condition_variable Wake;
    bool Ending = false;
    bool PageWanted = false;
    uint64_t Writes = 0; // tables the writer kept: a read from before one must not replace it
    std::chrono::steady_clock::time_point GameReadAt; // when the kept game's table was read
    std::vector<TStoredEntry> Game;
    std::string Body;
    TPageTables Page;
    int64_t Bytes = -1;
    std::string ReadTrouble;  // the keeper's own reads
    std::string WriteTrouble; // the writer's read after its commit
    std::thread Thread;
};
