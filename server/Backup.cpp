/*
 * Runs the backup and restore commands on an SQLite database, turning a failure into one line on
 * `errors` and status 1. A restore is followed by ReapplyRemovals, so that entries recorded as
 * removed leave the restored data before the command reports success.
 */
#include "server/Backup.h"

#include "server/Removal.h"
#include "server/store/postgres/PostgresUrl.h"
#include "server/store/sqlite/SqliteBackup.h"

bool IsBackupCommand(const std::string& command) {
    return command == "backup" || command == "restore";
}

int RunBackupCommand(const TServerSettings& settings, std::ostream& out, std::ostream& errors) {
    if (IsPostgresUrl(settings.Database)) {
        errors << "glitzerpost-server: " << settings.Command
               << " is for an SQLite database; PostgreSQL's are pg_dump and pg_restore (see "
                  "glitzerpost-server(8))\n";
        return 1;
    }
    std::string error;
    if (settings.Command == "backup") {
        if (!BackupSqlite(settings.Database, settings.File, settings.DatabaseMillis, error)) {
            errors << "glitzerpost-server: backup: " << error << "\n";
            return 1;
        }
        out << "backup of " << settings.Database << " in " << settings.File << "\n";
        return 0;
    }
    // Any command other than "backup" restores over the database, so call this only for commands
    // IsBackupCommand accepts.
    if (!RestoreSqlite(settings.File, settings.Database, settings.DatabaseMillis, error)) {
        errors << "glitzerpost-server: restore: " << error << "\n";
        return 1;
    }
    out << settings.Database << " restored from " << settings.File << "\n";
    // At once, not only at the next start: the restored file is never without them.
    if (!ReapplyRemovals(settings, out, error)) {
        // The database is already restored at this point; status 1 says only that the removals
        // were not applied.
        errors << "glitzerpost-server: " << error << "\n";
        return 1;
    }
    return 0;
}
