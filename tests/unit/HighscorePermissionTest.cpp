// A list the player may not write is never replaced: the game runs on with the list in
// memory, and the file keeps every entry it had. The check is made as an ordinary player
// would meet it: in a child process that has given up the superuser's rights, since the
// superuser may write any file (and still does).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HighscoreFileBytes.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"

namespace {

const char* const FILE_NAME = "highscore.dat";
const char* const PLAYER_DIRECTORY = "player";
// The unprivileged user and group every Debian machine has.
constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;

// How the child's run ended.
enum TRun { PASSED = 0, FAILED = 1, CANNOT_SWITCH = 2, NOT_ENFORCED = 3, CANNOT_ENTER = 4 };

// Runs body in a child process, in directory, with the rights of an ordinary player: the
// superuser becomes nobody first; anyone else already is a player. Gives the child's TRun.
int AsPlayer(const char* directory, const std::function<TRun()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // Entered before giving up the rights: the scratch directory around it is the
        // superuser's own.
        if (chdir(directory) != 0) _exit(CANNOT_ENTER);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(NOGROUP) != 0 || setuid(NOBODY) != 0)) {
            _exit(CANNOT_SWITCH);
        }
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TenRecords() {
    std::string bytes;
    for (int32_t score = 100; score <= 1000; score += 100)
        bytes += ValidRecord(score, "P" + std::to_string(score));
    return bytes;
}

std::set<std::string> PlayerDirectoryContent() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PLAYER_DIRECTORY))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(HighscorePermission, AFileThePlayerCannotWriteKeepsAllItsEntries) {
    const struct {
        const char* What;
        mode_t Mode;
        int OpenFlags; // what the mode forbids the player
        int EntriesLoaded;
    } cases[] = {
        {"mode 000, not even readable: the list starts empty", 0000, O_RDONLY, 0},
        {"mode 444, read-only", 0444, O_WRONLY, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ScratchDirectory scratch;
        std::filesystem::create_directory(PLAYER_DIRECTORY);
        const std::string path = std::string(PLAYER_DIRECTORY) + "/" + FILE_NAME;
        WriteFileBytes(path, TenRecords());
        // The player's own directory and file, as a game run by the player would find them.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(PLAYER_DIRECTORY, NOBODY, NOGROUP), 0) << std::strerror(errno);
            ASSERT_EQ(chown(path.c_str(), NOBODY, NOGROUP), 0) << std::strerror(errno);
        }
        ASSERT_EQ(chmod(path.c_str(), c.Mode), 0);

        const int run = AsPlayer(PLAYER_DIRECTORY, [&] {
            // A player with rights beyond the file's mode proves nothing here.
            const int handle = open(FILE_NAME, c.OpenFlags);
            if (handle >= 0) {
                close(handle);
                return NOT_ENFORCED;
            }
            THighscoreList::Init();
            LocalHighscores->Load();
            if (LocalHighscores->List.Count() != c.EntriesLoaded) return FAILED;
            LocalHighscores->Insert(5000, "Neu", 1, 2);
            // The game goes on with the new entry in memory.
            return LocalHighscores->List.First()->Name == "Neu" ? PASSED : FAILED;
        });
        if (run == CANNOT_SWITCH) GTEST_SKIP() << "cannot become user nobody to play as a player";
        if (run == NOT_ENFORCED) GTEST_SKIP() << "this user is not held to the file's mode";
        EXPECT_EQ(run, PASSED);

        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.Mode);
        // Readable again, for a test run by the player's own user.
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(ReadFileBytes(path), TenRecords());
        // No temporary file is left for a save that never happened.
        EXPECT_EQ(PlayerDirectoryContent(), std::set<std::string>{FILE_NAME});
    }
}

// The superuser may write a read-only file, and the game does, keeping it read-only.
TEST(HighscorePermission, TheSuperuserStillReplacesAReadOnlyFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser's rights";
    ScratchDirectory scratch;
    WriteFileBytes(FILE_NAME, TenRecords());
    ASSERT_EQ(chmod(FILE_NAME, 0444), 0);
    THighscoreList list;
    list.Load();
    list.Insert(5000, "Neu", 1, 2);
    list.Load();
    EXPECT_EQ(list.List.Count(), 10);
    EXPECT_EQ(list.List.First()->Name, "Neu");
    struct stat info {};
    ASSERT_EQ(stat(FILE_NAME, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// A save by the superuser keeps the player's file the player's: otherwise the player's own
// next game could no longer write it.
TEST(HighscorePermission, ASaveKeepsTheFilesOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser's rights";
    ScratchDirectory scratch;
    WriteFileBytes(FILE_NAME, TenRecords());
    ASSERT_EQ(chown(FILE_NAME, NOBODY, NOGROUP), 0);
    ASSERT_EQ(chmod(FILE_NAME, 0644), 0);
    THighscoreList list;
    list.Load();
    list.Insert(5000, "Neu", 1, 2);
    struct stat info {};
    ASSERT_EQ(stat(FILE_NAME, &info), 0);
    EXPECT_EQ(info.st_uid, NOBODY);
    EXPECT_EQ(info.st_gid, NOGROUP);
    list.Load();
    EXPECT_EQ(list.List.First()->Name, "Neu");
}
