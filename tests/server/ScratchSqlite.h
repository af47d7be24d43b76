#pragma once
// The fixture of the SQLite store's tests: a folder of the test's own for the database file,
// removed with everything in it after the test. A test that needs a fresh one midway calls
// TearDown and SetUp.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/store/sqlite/TSqliteStore.h"

class ScratchSqlite : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A store on `path` (Path when not given); null, with the test failed, when it cannot be
    // opened.
    std::unique_ptr<TSqliteStore> Open(const std::string& path) const;
    std::unique_ptr<TSqliteStore> Open() const { return Open(Path); }

    std::string Directory;
    std::string Path; // the database file in it, not made yet
};
