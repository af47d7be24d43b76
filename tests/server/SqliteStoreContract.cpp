// The store contract on an SQLite file of each test's own, which starts empty (0 bytes).
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>

#include "StoreContract.h"
#include "server/store/sqlite/TSqliteStore.h"

namespace {

// Gives each contract test its own scratch database file. The store is opened through its own
// factory, while the schema version is read and set over a separate plain sqlite3 connection that
// lives for one statement. The folder goes when the backend does.
class TSqliteBackend : public TStoreBackend {
  public:
    TSqliteBackend() {
        // mkdtemp fills in the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/glitzerpost-store-XXXXXX";
        Directory = mkdtemp(pattern) ? pattern : "";
        Path = Directory + "/scores.sqlite";
        std::FILE* empty = std::fopen(Path.c_str(), "wb");
        if (empty) std::fclose(empty);
    }
    ~TSqliteBackend() override {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!Directory.empty()) std::filesystem::remove_all(Directory, ignored);
    }

    std::unique_ptr<TScoreStore> Open(std::string& error) override {
        return OpenSqliteStore(Path, error);
    }
    bool ReadSchemaVersion(int64_t& version, std::string& error) override {
        return Run("SELECT version FROM schema_version", &version, error);
    }
    bool WriteSchemaVersion(int64_t version, std::string& error) override {
        return Run("UPDATE schema_version SET version = " + std::to_string(version), nullptr,
                   error);
    }

  private:
    bool Run(const std::string& sql, int64_t* result, std::string& error) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        bool ok = sqlite3_open(Path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
        const int step = ok ? sqlite3_step(statement) : SQLITE_ERROR;
        // A wanted result needs a row; otherwise the statement must run to its end, which an
        // UPDATE does even when it matches nothing.
        ok = ok && (result ? step == SQLITE_ROW : step == SQLITE_DONE);
        if (ok && result) *result = sqlite3_column_int64(statement, 0);
        // Read before the close, since the message belongs to the connection.
        if (!ok) error = db ? sqlite3_errmsg(db) : "cannot open";
        // Finalized first, because sqlite3_close refuses a connection with open statements; both
        // calls accept null.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return ok;
    }

    std::string Directory;
    std::string Path;
};

std::unique_ptr<TStoreBackend> MakeSqliteBackend() {
    return std::make_unique<TSqliteBackend>();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContract,
                         testing::Values(TStoreKind{"SQLite", &MakeSqliteBackend}), StoreKindName);
