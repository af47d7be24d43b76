// A save that fails half-way must cost nothing: the old "highscore.dat" stays byte for byte
// as it was, the game goes on, and no temporary file is left behind. The faults are real: a
// limit on the size of the files the process may write (what a full disk does to a write), a
// kill in the middle of the write, a directory where the file should go.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "HighscoreFileBytes.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"

namespace {

const char* const FILE_NAME = "highscore.dat";

// While it lives, no file of the process can grow beyond limit bytes: a write past it fails
// as on a full disk (the signal that would end the process is ignored).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &Old);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit reduced = Old;
        reduced.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &reduced);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit Old{};
    void (*OldHandler)(int) = SIG_DFL;
};

std::set<std::string> DirectoryContent() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

const std::set<std::string> ONLY_THE_FILE = {"grafiken", "sound", FILE_NAME};

std::string OldFile() {
    return ValidRecord(300, "Anna") + ValidRecord(200, "Bert") + ValidRecord(100, "Cleo");
}

} // namespace

// Every size at which the write of the new list can stop short.
TEST(HighscoreSave, AWriteThatStopsShortAnywhereLeavesTheOldFileAsItWas) {
    ScratchDirectory scratch;
    const std::string old = OldFile();
    const size_t newSize = old.size() + ValidRecord(250, "Neu").size();
    for (rlim_t limit = 0; limit <= newSize; ++limit) {
        WriteFileBytes(FILE_NAME, old);
        THighscoreList list;
        list.Load();
        {
            FileSizeLimit full(limit);
            list.Insert(250, "Neu", 1, 2);
        }
        // The list in memory has the new entry either way.
        EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Anna", "Neu", "Bert", "Cleo"}));
        EXPECT_EQ(DirectoryContent(), ONLY_THE_FILE) << "limit " << limit;
        if (limit < newSize) {
            EXPECT_EQ(ReadFileBytes(FILE_NAME), old) << "limit " << limit;
            list.Load();
            EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));
        } else {
            list.Load();
            EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Anna", "Neu", "Bert", "Cleo"}));
        }
    }
}

// Killed while writing, as by a crash: the next start finds the old list.
TEST(HighscoreSave, AKillWhileSavingLeavesTheOldFileAsItWas) {
    ScratchDirectory scratch;
    const std::string old = OldFile();
    WriteFileBytes(FILE_NAME, old);
    THighscoreList::Init();
    LocalHighscores->Load();
    // In a child process: no core file; the size limit's signal ends it in the middle of
    // the write.
    auto saveUntilKilled = [&] {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = old.size() / 2;
        setrlimit(RLIMIT_FSIZE, &limit);
        LocalHighscores->Insert(250, "Neu", 1, 2);
        std::exit(0);
    };
    EXPECT_EXIT(saveUntilKilled(), testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(ReadFileBytes(FILE_NAME), old);
    LocalHighscores->Load();
    EXPECT_EQ(NamesOf(*LocalHighscores), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));
}

// The rename itself fails: nothing may be left of the attempt.
TEST(HighscoreSave, NoPlaceForTheFileLeavesNothingBehind) {
    ScratchDirectory scratch;
    std::filesystem::create_directory(FILE_NAME);
    THighscoreList list;
    list.Insert(250, "Neu", 1, 2);
    EXPECT_EQ(list.List.Count(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(FILE_NAME));
    EXPECT_EQ(DirectoryContent(), ONLY_THE_FILE);
}

// A save replaces the file; it keeps the permissions the player gave the old one.
TEST(HighscoreSave, TheNewFileKeepsTheOldOnesPermissions) {
    ScratchDirectory scratch;
    WriteFileBytes(FILE_NAME, OldFile());
    const auto permissions = std::filesystem::perms::owner_read |
                             std::filesystem::perms::owner_write |
                             std::filesystem::perms::group_read;
    std::filesystem::permissions(FILE_NAME, permissions);
    THighscoreList list;
    list.Load();
    list.Insert(250, "Neu", 1, 2);
    EXPECT_EQ(std::filesystem::status(FILE_NAME).permissions(), permissions);
    EXPECT_EQ(ReadFileBytes(FILE_NAME).size(), OldFile().size() + ValidRecord(250, "Neu").size());
}
