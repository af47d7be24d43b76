#include "server/store/sqlite/SqliteLog.h"

#include <sqlite3.h>

namespace {

// How long the restart of the log may wait for the readers to leave it and for another
// process's writer, holding this process's writers back meanwhile. Readers are done in well
// under a millisecond; one that is not gets the next round.
constexpr int RESTART_BUSY_MILLIS = 100;
// Before a restart, passive checkpoints run again while more than this is left to copy (at
// most so many times).
constexpr int64_t CATCH_UP_BYTES = int64_t(1) << 20;
constexpr int CATCH_UP_PASSES = 8;
// Each page in the log carries a frame header of this many bytes.
constexpr int64_t WAL_FRAME_HEADER = 24;

void RestartLog(sqlite3* db, int busyMillis, std::mutex& writeTurn) {
    // The log starts again from its beginning only when a commit finds all of it copied and
    // no reader still in it. Under steady writes and reads that moment never comes (a
    // 60 s run at 500 new entries a second left a log of 329 MB). This checkpoint makes it:
    // the writers wait while it copies the rest and the readers of the log finish, then the
    // next commit starts the log anew. This process's writers wait on their turn, so that the
    // checkpoint has the write lock at once and each starts the moment it is done.
    const std::lock_guard<std::mutex> turn(writeTurn);
    sqlite3_busy_timeout(db, RESTART_BUSY_MILLIS);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(db, busyMillis);
}

} // namespace

void KeepLogShort(sqlite3* db, int64_t pageBytes, int64_t restartBytes, int busyMillis,
                  std::mutex& writeTurn) {
    // Passive: copies what it can and leaves the rest for next time; a failure costs only a
    // longer log, which the next round copies.
    int logFrames = 0;
    int copied = 0;
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    const auto bytes = [pageBytes](int frames) {
        return int64_t(frames) * (pageBytes + WAL_FRAME_HEADER);
    };
    if (bytes(logFrames) <= restartBytes) return;
    // Most of what is left is copied beside the writers first: the restart, which holds them
    // back, then has little left to copy and sync. Each pass leaves what was written during it.
    for (int pass = 0; pass < CATCH_UP_PASSES && bytes(logFrames - copied) > CATCH_UP_BYTES;
         ++pass) {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    }
    RestartLog(db, busyMillis, writeTurn);
}
