/*
 * Keeps copies of the score tables in memory and refreshes them from the database on a thread.
 * Start reads both tables once and then launches Run, which wakes every tick and calls ReadGame
 * and ReadPage when they are due. The writer can hand in a newer game table through Stored and ask
 * for a new page through PageChanged. Lock guards the kept tables, the flags and the trouble
 * texts; queries run without it, so the getters wait only for a short copy and not for the
 * database.
 */
#include "server/exchange/TTableKeeper.h"

#include <chrono>
#include <ctime>
#include <limits>

#include "server/exchange/TGameReply.h"
#include "server/log/ServerLog.h"
#include "server/page/TSeason.h"
#include "server/page/TablePage.h"

namespace {

constexpr int64_t ALL_FROM = std::numeric_limits<int64_t>::min();
constexpr int64_t ALL_UNTIL = std::numeric_limits<int64_t>::max();
// How often the thread looks whether a read is due.
constexpr int TICK_MILLIS = 100;

int64_t SystemSeconds() {
    return int64_t(std::time(nullptr));
}

} // namespace

TTableKeeper::TTableKeeper(std::unique_ptr<TScoreStore> connection,
                           std::function<int64_t()> nowSeconds, TServerMetrics* metrics)
    : Connection(std::move(connection)),
      NowSeconds(nowSeconds ? std::move(nowSeconds) : SystemSeconds), Metrics(metrics) {}

TTableKeeper::~TTableKeeper() {
    {
        // Set under the lock, so the thread cannot miss it between testing Ending and going to
        // sleep.
        const std::lock_guard<std::mutex> hold(Lock);
        Ending = true;
    }
    Wake.notify_one();
    // Not joinable when Start was not called or failed. The thread uses the members, so it must
    // end before they are destroyed.
    if (Thread.joinable()) Thread.join();
}

// The first reads run on the caller's thread before the other one exists, so the two do not use
// Connection at the same time.
bool TTableKeeper::Start(std::string& error) {
    if (!ReadGame() || !ReadPage()) {
        error = Trouble();
        return false;
    }
    Thread = std::thread([this] { Run(); });
    return true;
}

bool TTableKeeper::ReadGame() {
    uint64_t generation = 0;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        // Noted before the query: if Stored raises Writes from 4 to 5 meanwhile, the rows read
        // here are dropped below.
        generation = Writes;
    }
    std::vector<TStoredEntry> rows;
    const bool read = Connection->Best(GAME_REPLY_ROWS, ALL_FROM, ALL_UNTIL, rows);
    std::string body = read ? TGameReply::Body(rows, GAME_REPLY_BODY_MAX_BYTES) : "";
    if (Metrics) Metrics->TableRead("game", read);
    const std::lock_guard<std::mutex> hold(Lock);
    // The kept rows and body stay as they were, so replies still carry the last good table.
    if (!read) {
        ReadTrouble = "the table could not be read: " + Connection->LastError();
        return false;
    }
    ReadTrouble.clear();
    WriteTrouble.clear();
    GameReadAt = std::chrono::steady_clock::now();
    // A table read while the writer kept a newer one may miss that write: the newer stays.
    if (generation != Writes) return true;
    Game = std::move(rows);
    Body = std::move(body);
    return true;
}

// Fills a local page, so a failure of either query leaves the kept one whole. ReadAt is taken
// first because the season is worked out from it.
bool TTableKeeper::ReadPage() {
    TPageTables page;
    page.ReadAt = NowSeconds();
    const TSeason season = SeasonAround(page.ReadAt);
    if (!Connection->Best(TABLE_PAGE_ROWS, season.From, season.Until, page.Season) ||
        !Connection->Best(TABLE_PAGE_ROWS, ALL_FROM, ALL_UNTIL, page.AllTime)) {
        if (Metrics) Metrics->TableRead("page", false);
        const std::lock_guard<std::mutex> hold(Lock);
        ReadTrouble = "the table could not be read: " + Connection->LastError();
        return false;
    }
    // Measured as often as the page is read: the size changes slowly, and a scrape must not
    // wait for the database.
    int64_t bytes = -1;
    if (!Connection->DatabaseBytes(bytes)) bytes = -1;
    if (Metrics) Metrics->TableRead("page", true);
    const std::lock_guard<std::mutex> hold(Lock);
    Page = std::move(page);
    Bytes = bytes;
    ReadTrouble.clear();
    return true;
}

void TTableKeeper::Run() {
    using Clock = std::chrono::steady_clock;
    // Start has just read both tables, so both ages begin now.
    auto gameAt = Clock::now();
    auto pageAt = gameAt;
    for (;;) {
        bool pageDue = false;
        {
            std::unique_lock<std::mutex> hold(Lock);
            Wake.wait_for(hold, std::chrono::milliseconds(TICK_MILLIS), [this] { return Ending; });
            if (Ending) return;
            const auto pageAge = Clock::now() - pageAt;
            pageDue = pageAge >= std::chrono::milliseconds(PAGE_EVERY_MILLIS) ||
                      (PageWanted && pageAge >= std::chrono::milliseconds(PAGE_AFTER_WRITE_MILLIS));
            // Cleared before the read, so a PageChanged that comes during it asks for another one.
            if (pageDue) PageWanted = false;
        }
        // The lock must be released by here: Trouble, ReadGame and ReadPage take it themselves,
        // and a std::mutex cannot be locked twice by one thread.
        const bool wasTroubled = !Trouble().empty();
        bool read = true;
        if (Clock::now() - gameAt >= std::chrono::milliseconds(GAME_EVERY_MILLIS)) {
            read = ReadGame();
            // Counted from the end of the read, so a slow database gets a full pause before the
            // next query.
            gameAt = Clock::now();
        }
        if (read && pageDue) {
            read = ReadPage();
            pageAt = Clock::now();
        }
        // Said once when it starts and once when it ends, not at every try.
        const std::string trouble = Trouble();
        if (!wasTroubled && !trouble.empty()) LogLine("the tables may be out of date: " + trouble);
        if (wasTroubled && trouble.empty()) LogLine("the tables are read again");
    }
}

std::vector<TStoredEntry> TTableKeeper::GameRows() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Game;
}

std::string TTableKeeper::GameBody() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Body;
}

TTableKeeper::TPageTables TTableKeeper::PageTables() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Page;
}

// A failed read is named before mere age. An age of 3500 ms is reported as 3 s; exactly 3000 ms
// does not count as stale yet.
std::string TTableKeeper::Trouble() const {
    const std::lock_guard<std::mutex> hold(Lock);
    if (!ReadTrouble.empty()) return ReadTrouble;
    if (!WriteTrouble.empty()) return WriteTrouble;
    const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - GameReadAt);
    if (age.count() > STALE_AFTER_MILLIS)
        return "the table was last read " + std::to_string(age.count() / 1000) + " s ago";
    return "";
}

double TTableKeeper::GameTableAgeSeconds() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - GameReadAt).count();
}

int64_t TTableKeeper::DatabaseBytes() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Bytes;
}

// Needs the rows sorted best first. The size is tested first, so back() is reached only when the
// table is full.
bool TTableKeeper::CouldEnter(int32_t score) const {
    const std::lock_guard<std::mutex> hold(Lock);
    // Among equal scores the entry stored first ranks first, so a tie with the last row
    // cannot enter; counting it anyway keeps this simple.
    return int(Game.size()) < GAME_REPLY_ROWS || score >= Game.back().Score;
}

// When the writer's read failed, only WriteTrouble changes: the kept table and its time stay, and
// ReadGame clears the trouble once it succeeds.
void TTableKeeper::Stored(bool read, const std::vector<TStoredEntry>& gameRows,
                          const std::string& error) {
    std::string body = read ? TGameReply::Body(gameRows, GAME_REPLY_BODY_MAX_BYTES) : "";
    const std::lock_guard<std::mutex> hold(Lock);
    WriteTrouble = read ? "" : "the table could not be read after a write: " + error;
    if (Metrics) Metrics->TableRead("after_write", read);
    if (!read) return;
    // Tells a ReadGame whose query is under way that its rows may be outdated.
    ++Writes;
    GameReadAt = std::chrono::steady_clock::now();
    Game = gameRows;
    Body = std::move(body);
}

void TTableKeeper::PageChanged() {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        // Acted on at a later tick, once the page is PAGE_AFTER_WRITE_MILLIS old, so writes close
        // together share one read.
        PageWanted = true;
    }
    Wake.notify_one();
}
