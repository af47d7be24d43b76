// The SQLite file under faults an operator can cause: a file the server's user may not write
// is found out before a server starts on it, and a store that met it writes again once the
// mode is mended; a file moved or replaced under the store takes no entries that would then be
// lost, and the upkeep names the trouble while it lasts.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ScratchSqlite.h"
#include "TestEntries.h"
#include "WaitFor.h"
#include "server/store/TStoreUpkeep.h"
#include "server/store/sqlite/TSqliteStore.h"

namespace {

// The unprivileged user and group every Debian machine has.
constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;

// How the child's run ended.
enum TRun { PASSED = 0, FAILED = 1, CANNOT_SWITCH = 2, NOT_ENFORCED = 3, CANNOT_ENTER = 4 };

// Runs body in a child process, in directory, with the rights of an ordinary user: the
// superuser becomes nobody first (who is held to a file's mode; the superuser is not).
int AsOrdinaryUser(const std::string& directory, const std::function<TRun()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0) _exit(CANNOT_ENTER);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(NOGROUP) != 0 || setuid(NOBODY) != 0)) {
            _exit(CANNOT_SWITCH);
        }
        const TRun run = body();
        std::fflush(nullptr);
        _exit(run);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Said in the child, which has no test framework of its own to report to.
TRun Fails(const std::string& what) {
    std::fprintf(stderr, "in the child: %s\n", what.c_str());
    return FAILED;
}

class SqliteFileFault : public ScratchSqlite {
  protected:
    static std::vector<std::string> StoredNames(TScoreStore& store) {
        std::vector<TStoredEntry> rows;
        EXPECT_TRUE(store.All(rows)) << store.LastError();
        return Names(rows);
    }
};

TEST_F(SqliteFileFault, AReadOnlyFileIsReadRefusedForWritingAndWrittenOnceItsModeIsMended) {
    // The user's own folder and file, as a server run by that user would find them.
    const std::string folder = Directory + "/own";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(Directory.c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), NOBODY, NOGROUP), 0) << std::strerror(errno);
    }
    const int run = AsOrdinaryUser(folder, [] {
        const char* const file = "scores.sqlite";
        std::string error;
        {
            std::unique_ptr<TSqliteStore> store = TSqliteStore::Open(file, error);
            int stored = 0;
            if (!store || !StoreList(*store, {Entry("Vorher", 100)}, stored) || stored != 1)
                return Fails("cannot make the database: " + error);
        }
        if (chmod(file, 0444) != 0) return Fails("chmod 444");
        const int handle = open(file, O_WRONLY);
        if (handle >= 0) {
            close(handle);
            return NOT_ENFORCED;
        }
        // Opened all the same, for reading: the operator's list works on it.
        std::unique_ptr<TSqliteStore> store = TSqliteStore::Open(file, error);
        if (!store) return Fails("a read-only file does not open: " + error);
        std::vector<TStoredEntry> rows;
        if (!store->All(rows) || rows.size() != 1)
            return Fails("cannot list: " + store->LastError());
        std::string why;
        if (store->CheckWritable(why)) return Fails("CheckWritable passes a read-only file");
        if (why.find("the database scores.sqlite cannot be written: ") != 0 ||
            why.find('\n') != std::string::npos) {
            return Fails("CheckWritable says: " + why);
        }
        int stored = 0;
        std::vector<int> storedLists;
        if (store->StoreLists({{Entry("Neu", 200)}}, storedLists) || storedLists != std::vector{-1})
            return Fails("StoreLists succeeds on a read-only file");
        if (store->LastError().find("readonly") == std::string::npos)
            return Fails("the write fails for another reason: " + store->LastError());

        if (chmod(file, 0644) != 0) return Fails("chmod 644");
        // The same store, as the server's writer tries again: at once it stores.
        if (!store->StoreLists({{Entry("Neu", 200)}, {Entry("Dann", 300)}}, storedLists) ||
            storedLists != std::vector{1, 1}) {
            return Fails("no write after the mode is mended: " + store->LastError());
        }
        if (!StoreList(*store, {Entry("Zuletzt", 400)}, stored) || stored != 1)
            return Fails("the next write fails: " + store->LastError());
        if (!store->CheckWritable(why)) return Fails("still not writable: " + why);
        if (!store->All(rows) || rows.size() != 4) return Fails("not all four entries are kept");
        return PASSED;
    });
    if (run == CANNOT_SWITCH) GTEST_SKIP() << "cannot become user nobody, who is held to modes";
    if (run == NOT_ENFORCED) GTEST_SKIP() << "this user is not held to the file's mode";
    EXPECT_EQ(run, PASSED);
}

TEST_F(SqliteFileFault, AFileMovedOrReplacedUnderTheStoreTakesNoEntries) {
    struct TCase {
        const char* What;
        // Done to the file at Path while the store has it open; `aside` is a free name.
        std::function<void(const std::string& path, const std::string& aside)> Change;
    };
    const TCase cases[] = {
        {"moved away",
         [](const std::string& path, const std::string& aside) {
             ASSERT_EQ(std::rename(path.c_str(), aside.c_str()), 0);
         }},
        {"moved away and another database put in its place",
         [this](const std::string& path, const std::string& aside) {
             const std::string other = Directory + "/other.sqlite";
             {
                 std::unique_ptr<TSqliteStore> store = Open(other);
                 int stored = 0;
                 ASSERT_TRUE(store && StoreList(*store, {Entry("Fremd", 1)}, stored));
             }
             ASSERT_EQ(std::rename(path.c_str(), aside.c_str()), 0);
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         }},
        {"replaced by a copy of itself",
         [](const std::string& path, const std::string& aside) {
             std::filesystem::copy_file(path, aside);
             ASSERT_EQ(std::rename(aside.c_str(), path.c_str()), 0);
         }},
        {"removed", [](const std::string& path,
                       const std::string&) { ASSERT_EQ(std::remove(path.c_str()), 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        std::unique_ptr<TSqliteStore> store = Open(Path);
        ASSERT_TRUE(store);
        int stored = 0;
        ASSERT_TRUE(StoreList(*store, {Entry("Vorher", 100)}, stored)) << store->LastError();
        c.Change(Path, Directory + "/aside.sqlite");
        if (HasFatalFailure()) return;

        const std::string told = "the database file " + Path +
                                 " is no longer the one this server opened (moved, replaced or "
                                 "removed); entries are not stored until the server is "
                                 "restarted on it";
        EXPECT_FALSE(StoreList(*store, {Entry("Verloren", 200)}, stored));
        EXPECT_EQ(stored, 0);
        EXPECT_EQ(store->LastError(), told);
        std::vector<int> storedLists;
        EXPECT_FALSE(
            store->StoreLists({{Entry("Verloren", 200)}, {Entry("Auch", 300)}}, storedLists));
        EXPECT_EQ(storedLists, (std::vector{-1, -1}));
        EXPECT_EQ(store->LastError(), told);
        bool found = true;
        EXPECT_FALSE(store->SetHidden(1, true, found));
        EXPECT_FALSE(found);
        // Rolled back: not even the file the store still holds has them.
        EXPECT_EQ(StoredNames(*store), std::vector<std::string>{"Vorher"});
    }
}

TEST_F(SqliteFileFault, AFileMovedBackTakesEntriesAgain) {
    std::unique_ptr<TSqliteStore> store = Open(Path);
    ASSERT_TRUE(store);
    const std::string aside = Directory + "/aside.sqlite";
    ASSERT_EQ(std::rename(Path.c_str(), aside.c_str()), 0);
    int stored = 0;
    EXPECT_FALSE(StoreList(*store, {Entry("Verloren", 200)}, stored));
    ASSERT_EQ(std::rename(aside.c_str(), Path.c_str()), 0);
    EXPECT_TRUE(StoreList(*store, {Entry("Wieder", 300)}, stored)) << store->LastError();
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(StoredNames(*store), std::vector<std::string>{"Wieder"});
}

TEST_F(SqliteFileFault, TheUpkeepNamesAMovedFileUntilItIsBack) {
    std::unique_ptr<TSqliteStore> connection = Open(Path);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->Trouble(), "");
    testing::internal::CaptureStderr();
    {
        TStoreUpkeep upkeep(std::move(connection), 1);
        EXPECT_EQ(upkeep.Trouble(), "");
        const std::string aside = Directory + "/aside.sqlite";
        ASSERT_EQ(std::rename(Path.c_str(), aside.c_str()), 0);
        EXPECT_TRUE(WaitFor([&] { return !upkeep.Trouble().empty(); }));
        EXPECT_NE(upkeep.Trouble().find("the database file " + Path + " is no longer the one"),
                  std::string::npos)
            << upkeep.Trouble();
        ASSERT_EQ(std::rename(aside.c_str(), Path.c_str()), 0);
        EXPECT_TRUE(WaitFor([&] { return upkeep.Trouble().empty(); }));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("database trouble: the database file " + Path), std::string::npos) << log;
    EXPECT_NE(log.find("database trouble over: the database file " + Path), std::string::npos)
        << log;
}

} // namespace
