#pragma once
// The fixture of the PostgreSQL store's tests: each test gets a fresh, empty database of the
// program's scratch cluster.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TestEntries.h"
#include "server/store/TScoreStore.h"

class PostgresTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // A store on the test's database; null, with the test failed, when it cannot be opened.
    std::unique_ptr<TScoreStore> Open();
    // The first column of each row `sql` gives on the test's database.
    std::vector<std::string> Query(const std::string& sql) const;

    std::string Url;
};

// A store on a new, empty database of the program's cluster: the factory for a suite shared
// by every kind of store. Null, with the test failed, when it cannot be opened.
std::unique_ptr<TScoreStore> FreshPostgresStore();
