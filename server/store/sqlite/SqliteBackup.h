#pragma once
// A copy of the SQLite database while the server serves, and putting one back: both through
// SQLite's online backup, which copies the database as one moment saw it, its log included,
// never a file half written.
#include <string>

// Copies `database` to `target`: into `target`.partial first, renamed to `target` once whole
// and on the disk, so `target` is always a whole backup (the last one until the new one is
// done). The copy reads one snapshot in steps; in WAL mode the server's writes go on beside
// it. False, with `error` in one line, when the database is no database of this server's or
// the copy cannot be made.
bool BackupSqlite(const std::string& database, const std::string& target, int busyMillis,
                  std::string& error);

// Replaces every page of `database` (made when it is not there) by the backup's, in one
// transaction through SQLite: what the database's log still held is replaced too, where a
// copy of the file over it would leave that log to be read into the backup's pages.
bool RestoreSqlite(const std::string& backup, const std::string& database, int busyMillis,
                   std::string& error);
