#pragma once
// The upkeep of the store's log (SQLite's write-ahead log), for a connection whose commits
// leave it alone (wal_autocheckpoint = 0).
#include <cstdint>
#include <mutex>

struct sqlite3;

// One round: copies into the file what no reader still needs, without waiting for readers or
// the writer. Past `restartBytes` of log it copies most of the rest beside the writers, then
// restarts the log, holding back meanwhile this process's writers, who take turns on
// `writeTurn`. `pageBytes` is the file's page size; `busyMillis` the connection's busy
// time-out, which the restart shortens while it runs.
void KeepLogShort(sqlite3* db, int64_t pageBytes, int64_t restartBytes, int busyMillis,
                  std::mutex& writeTurn);
