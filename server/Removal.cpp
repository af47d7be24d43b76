/*
 * Removes entries chosen by id or by name and keeps a file of their keys, from which the same
 * removal can be repeated. RunRemovalCommand lists the chosen entries, then has RemoveRecorded
 * write the keys to the file before it touches the store. ReapplyRemovals reads that file and
 * deletes whatever has come back. Both find the file through RemovalFileFor, so they must run with
 * the same settings.
 */
#include "server/Removal.h"

#include <memory>
#include <vector>

#include "server/EntryText.h"
#include "server/OpenScoreStore.h"
#include "server/store/TRemovalFile.h"
#include "server/store/postgres/PostgresUrl.h"

namespace {

const char* const PREFIX = "glitzerpost-server: ";

// Records the keys first, then deletes: a removal that fails half-way is completed by the next
// start, never forgotten.
bool RemoveRecorded(const TServerSettings& settings, TScoreStore& store,
                    const std::vector<TEntryKey>& keys, int& removed, std::string& error) {
    const TRemovalFile record(RemovalFileFor(settings));
    // If the keys cannot be recorded, nothing is deleted.
    if (!record.Append(keys, error)) return false;
    if (store.RemoveEntries(keys, removed)) return true;
    error = store.LastError() + " (the removal is recorded in " + record.Name() +
            " and done at the server's next start)";
    return false;
}

int Failed(std::ostream& errors, const std::string& why) {
    errors << PREFIX << why << "\n";
    return 1;
}

} // namespace

std::string RemovalFileFor(const TServerSettings& settings) {
    if (!settings.Removals.empty()) return settings.Removals;
    // This name is relative, so the command and the server must share a working directory unless
    // --removals is set.
    if (IsPostgresUrl(settings.Database)) return "glitzerpost-removals";
    // A database "scores.db" gets "scores.db.removals" beside it.
    return settings.Database + ".removals";
}

bool IsRemovalCommand(const std::string& command) {
    return command == "remove" || command == "remove-name";
}

int RunRemovalCommand(const TServerSettings& settings, std::ostream& out, std::ostream& errors) {
    std::string error;
    std::unique_ptr<TScoreStore> store =
        OpenExistingScoreStore(settings.Database, settings.DatabaseMillis, error);
    if (!store) return Failed(errors, error);
    std::vector<TStoredEntry> rows;
    if (!store->All(rows)) return Failed(errors, store->LastError());
    std::vector<TStoredEntry> chosen;
    for (const TStoredEntry& row : rows) {
        // An id picks one entry, while a name picks every entry that matches it exactly, including
        // case.
        if (settings.Command == "remove" ? row.Id == settings.Id : row.Name == settings.Name)
            chosen.push_back(row);
    }
    if (chosen.empty()) {
        return Failed(errors, settings.Command == "remove"
                                  ? "there is no entry " + std::to_string(settings.Id)
                                  : "no entry is named '" + settings.Name + "' exactly (see list)");
    }
    out << ENTRY_HEADING;
    for (const TStoredEntry& row : chosen) out << EntryLine(row);
    // The entries were printed above, so without --yes this is a preview that ends with status 0
    // and changes nothing.
    if (settings.Command == "remove-name" && !settings.Confirmed) {
        out << chosen.size() << (chosen.size() == 1 ? " entry" : " entries")
            << " of that name; nothing removed. To remove them: the same command with --yes\n";
        return 0;
    }
    std::vector<TEntryKey> keys;
    // The file and the store are given keys, not the id or name the operator typed.
    for (const TStoredEntry& row : chosen) keys.push_back(KeyOf(row));
    int removed = 0;
    if (!RemoveRecorded(settings, *store, keys, removed, error)) return Failed(errors, error);
    out << "removed " << removed << (removed == 1 ? " entry" : " entries") << "; recorded in "
        << RemovalFileFor(settings) << ", removed again at every start\n";
    return 0;
}

bool ReapplyRemovals(const TServerSettings& settings, std::ostream& log, std::string& error) {
    const TRemovalFile record(RemovalFileFor(settings));
    std::vector<TEntryKey> keys;
    if (!record.Read(keys, error)) return false;
    // With nothing recorded the store is not even opened.
    if (keys.empty()) return true;
    std::unique_ptr<TScoreStore> store =
        OpenScoreStore(settings.Database, settings.DatabaseMillis, error);
    if (!store) return false;
    int removed = 0;
    if (!store->RemoveEntries(keys, removed)) {
        error =
            "cannot remove again the entries " + record.Name() + " names: " + store->LastError();
        return false;
    }
    // Finding none of the recorded entries is a success too, and logs nothing.
    if (removed > 0) {
        log << PREFIX << "removed again " << removed << (removed == 1 ? " entry" : " entries")
            << " that " << record.Name()
            << " records as removed (a backup older than their removal restored, or a removal"
               " left unfinished)"
            << std::endl;
    }
    return true;
}
