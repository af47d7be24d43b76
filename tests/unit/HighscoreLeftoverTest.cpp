// A save killed half-way leaves its temporary file behind; the next save clears such files
// away, so they never pile up. A temporary file whose process still runs is another game
// saving right now: it is left alone, and two games saving the same file at once always
// leave it whole.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HighscoreFileBytes.h"
#include "ScratchDirectory.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"
#include "platform/TWriteStream.h"

namespace {

const char* const FILE_NAME = "highscore.dat";
const std::string TEMPORARY_PREFIX = std::string(FILE_NAME) + ".tmp.";

std::set<std::string> Temporaries() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(TEMPORARY_PREFIX, 0) == 0) names.insert(name);
    }
    return names;
}

std::string OldFile() {
    return ValidRecord(300, "Anna") + ValidRecord(200, "Bert") + ValidRecord(100, "Cleo");
}

// Saves a new entry in a child process that is killed half-way through the write (by the
// signal of a file size limit, as in a crash); true when it died so.
bool SaveKilledHalfWay() {
    const pid_t child = fork();
    if (child == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = OldFile().size() / 2;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        THighscoreList::Init();
        LocalHighscores->Load();
        LocalHighscores->Insert(250, "Neu", 1, 2);
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGXFSZ;
}

// A child process that does nothing until told to end; its id names a running process.
class TIdleProcess {
  public:
    TIdleProcess() {
        if (pipe(Pipe) != 0) return;
        Id = fork();
        if (Id == 0) {
            close(Pipe[1]);
            char byte;
            while (read(Pipe[0], &byte, 1) < 0) continue;
            _exit(0);
        }
        close(Pipe[0]);
    }
    ~TIdleProcess() {
        close(Pipe[1]);
        int status = 0;
        if (Id > 0) waitpid(Id, &status, 0);
    }
    TIdleProcess(const TIdleProcess&) = delete;
    TIdleProcess& operator=(const TIdleProcess&) = delete;

    pid_t Id = -1;

  private:
    int Pipe[2] = {-1, -1};
};

// The id of a process that has ended and been waited for.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

} // namespace

TEST(HighscoreLeftover, SavesKilledHalfWayLeaveNoFilesOnceTheNextSaveIsDone) {
    ScratchDirectory scratch;
    WriteFileBytes(FILE_NAME, OldFile());
    constexpr int KILLS = 20;
    for (int i = 0; i < KILLS; ++i) {
        ASSERT_TRUE(SaveKilledHalfWay()) << "kill " << i;
        // However many kills, at most the last one's file is there.
        EXPECT_LE(Temporaries().size(), 1u) << "after kill " << i;
        EXPECT_EQ(ReadFileBytes(FILE_NAME), OldFile());
    }
    THighscoreList list;
    list.Load();
    list.Insert(250, "Neu", 1, 2);
    EXPECT_EQ(Temporaries(), std::set<std::string>{});
    list.Load();
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Anna", "Neu", "Bert", "Cleo"}));
}

// Which files beside the list a save removes: only temporary files, by their name, whose
// process is gone (or has this process's id but is not being written by it).
TEST(HighscoreLeftover, ASaveRemovesOnlyTheFilesOfProcessesThatAreGone) {
    ScratchDirectory scratch;
    WriteFileBytes(FILE_NAME, OldFile());
    TIdleProcess running;
    ASSERT_GT(running.Id, 0);
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(getpid());
    const std::string alive = std::to_string(running.Id);
    const std::vector<std::string> removed = {
        TEMPORARY_PREFIX + ended + ".0", TEMPORARY_PREFIX + ended + ".17",
        TEMPORARY_PREFIX + self + ".99999", // an earlier process that had this id
    };
    const std::vector<std::string> kept = {
        TEMPORARY_PREFIX + alive + ".0", // another game saving right now
        TEMPORARY_PREFIX + "0.0",
        TEMPORARY_PREFIX + ended,
        TEMPORARY_PREFIX + ended + ".0.old",
        TEMPORARY_PREFIX + "x" + ended + ".0",
        TEMPORARY_PREFIX + ended + ".x",
        "other.dat.tmp." + ended + ".0",
    };
    for (const auto& name : removed) WriteFileBytes(name, "half");
    for (const auto& name : kept) WriteFileBytes(name, "half");

    THighscoreList list;
    list.Load();
    list.Insert(250, "Neu", 1, 2);

    for (const auto& name : removed) EXPECT_FALSE(std::filesystem::exists(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
    EXPECT_EQ(ReadFileBytes(FILE_NAME).size(), OldFile().size() + ValidRecord(250, "Neu").size());
}

// Two streams of one process writing the same file at once: the second does not take the
// first one's file for a leftover.
TEST(HighscoreLeftover, TwoStreamsOfOneProcessBothFinish) {
    ScratchDirectory scratch;
    TWriteStream first, second;
    ASSERT_TRUE(first.Open(FILE_NAME));
    ASSERT_TRUE(first.WriteBytes("first"));
    ASSERT_TRUE(second.Open(FILE_NAME));
    ASSERT_TRUE(second.WriteBytes("second"));
    EXPECT_TRUE(first.Commit());
    EXPECT_EQ(ReadFileBytes(FILE_NAME), "first");
    EXPECT_TRUE(second.Commit());
    EXPECT_EQ(ReadFileBytes(FILE_NAME), "second");
    EXPECT_EQ(Temporaries(), std::set<std::string>{});
}

// Two games save the same file over and over at once. Neither removes the other's file
// while it is written (every save succeeds), and the file is always one of the two lists,
// whole.
TEST(HighscoreLeftover, TwoGamesSavingAtOnceLeaveTheFileWhole) {
    ScratchDirectory scratch;
    std::string lists[2];
    for (int32_t score = 10; score > 0; --score) {
        lists[0] += ValidRecord(score, "Anna");
        lists[1] += ValidRecord(score * 7, "Bernhard-" + std::to_string(score));
    }
    constexpr int SAVES = 150;
    pid_t games[2];
    for (int game = 0; game < 2; ++game) {
        games[game] = fork();
        if (games[game] == 0) {
            int failed = 0;
            for (int i = 0; i < SAVES; ++i) {
                TWriteStream stream;
                // In small pieces, as the game writes a list.
                bool done = stream.Open(FILE_NAME);
                for (size_t at = 0; done && at < lists[game].size(); at += 21)
                    done = stream.WriteBytes(lists[game].substr(at, 21));
                if (!done || !stream.Commit()) ++failed;
            }
            _exit(failed == 0 ? 0 : 1);
        }
        ASSERT_GT(games[game], 0);
    }
    for (pid_t game : games) {
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const std::string file = ReadFileBytes(FILE_NAME);
    EXPECT_TRUE(file == lists[0] || file == lists[1]) << file.size() << " bytes";
    EXPECT_EQ(Temporaries(), std::set<std::string>{});
    THighscoreList list;
    list.Load();
    EXPECT_EQ(list.List.Count(), 10);
}
