/*
 * Makes a new folder under /tmp for a test, opens stores in it and removes it afterwards, ignoring
 * errors in the removal.
 */
#include "ScratchSqlite.h"

#include <filesystem>
#include <unistd.h>

void ScratchSqlite::SetUp() {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/glitzerpost-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Directory = pattern;
    Path = Directory + "/scores.sqlite";
}

void ScratchSqlite::TearDown() {
    std::error_code ignored;
    if (!Directory.empty()) std::filesystem::remove_all(Directory, ignored);
}

std::unique_ptr<TSqliteStore> ScratchSqlite::Open(const std::string& path) const {
    std::string error;
    std::unique_ptr<TSqliteStore> store = TSqliteStore::Open(path, error);
    EXPECT_TRUE(store) << error;
    return store;
}
