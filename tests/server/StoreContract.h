#pragma once
// What every store must do, as one suite run once per kind of database. A kind of database
// joins by giving a backend (a fresh, empty database for each test) and instantiating the
// suite with its factory:
//
//     INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContract,
//                              testing::Values(TStoreKind{"SQLite", &MakeSqliteBackend}),
//                              StoreKindName);
//
// A factory that returns null skips the suite (a database server that is not there).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "server/store/TScoreStore.h"

class TStoreBackend {
  public:
    virtual ~TStoreBackend() = default;
    // Another connection to this test's database, through the store's own factory.
    virtual std::unique_ptr<TScoreStore> Open(std::string& error) = 0;
    // The schema version as the database holds it, read behind the store's back.
    virtual bool ReadSchemaVersion(int64_t& version, std::string& error) = 0;
    // Sets it behind the store's back, as a newer server would have left it.
    virtual bool WriteSchemaVersion(int64_t version, std::string& error) = 0;
};

using TStoreBackendFactory = std::unique_ptr<TStoreBackend> (*)();

// A kind of database: its name in the tests' names, and its backends.
struct TStoreKind {
    const char* Name;
    TStoreBackendFactory Make;
};
inline void PrintTo(const TStoreKind& kind, std::ostream* out) {
    *out << kind.Name;
}
inline std::string StoreKindName(const testing::TestParamInfo<TStoreKind>& info) {
    return info.param.Name;
}

class StoreContract : public testing::TestWithParam<TStoreKind> {
  protected:
    void SetUp() override;
    // The store every test starts with, opened on the empty database.
    TScoreStore& Store() { return *Opened; }
    void Reopen();

    std::unique_ptr<TStoreBackend> Backend;
    std::unique_ptr<TScoreStore> Opened;
};
