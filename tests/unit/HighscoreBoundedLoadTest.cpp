// Load holds no more than the ten entries it keeps, whatever the file: the list it gives is
// the one a sort of every valid record in the file would give (ties included), and a file
// too long to hold in memory, or a pipe that never ends, cannot keep the game from starting.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HighscoreFileBytes.h"
#include "ScratchDirectory.h"
#include "highscores/THighscoreList.h"

namespace {

const char* const FILE_NAME = "highscore.dat";

struct TRecord {
    int32_t Score;
    bool Valid;
};

// The list a sort of all valid records gives: every record is held, in file order, and the
// list's own Sort orders and cuts them.
std::vector<std::string> SortedFromAll(const std::vector<TRecord>& records) {
    THighscoreList all;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].Valid)
            all.List.AddLast(
                THighscore::Create(records[i].Score, "R" + std::to_string(i), 0, 0, 0, 0));
    }
    all.Sort();
    return NamesOf(all);
}

// Each record named after its place in the file, so that the order of ties shows.
std::string FileOf(const std::vector<TRecord>& records) {
    std::string bytes;
    for (size_t i = 0; i < records.size(); ++i) {
        std::string record = ValidRecord(records[i].Score, "R" + std::to_string(i));
        if (!records[i].Valid) record[5] = char(record[5] ^ 0x01); // the name edited: fails
        bytes += record;
    }
    return bytes;
}

std::vector<TRecord> Repeated(int32_t score, int count) {
    return std::vector<TRecord>(size_t(count), TRecord{score, true});
}

std::vector<TRecord> Joined(std::initializer_list<std::vector<TRecord>> parts) {
    std::vector<TRecord> records;
    for (const auto& part : parts) records.insert(records.end(), part.begin(), part.end());
    return records;
}

// Scores from a small range, so that ties are everywhere, some records damaged.
std::vector<TRecord> Shuffled(uint32_t seed, int count, int32_t range) {
    std::vector<TRecord> records;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        records.push_back({int32_t((seed >> 8) % uint32_t(range)), (seed >> 20) % 7 != 0});
    }
    return records;
}

// A value of the process's memory figures in /proc/self/status, in kB; -1 when not there.
long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

} // namespace

TEST(HighscoreBoundedLoad, GivesTheListASortOfAllRecordsGives) {
    const struct {
        const char* What;
        std::vector<TRecord> Records;
    } cases[] = {
        {"no records", {}},
        {"fewer than ten", {{5, true}, {9, true}, {1, true}, {9, true}}},
        {"ten equal", Repeated(100, 10)},
        {"eleven equal: the earliest drops out", Repeated(100, 11)},
        {"twenty-five equal", Repeated(100, 25)},
        {"a tie across the tenth place",
         Joined({Repeated(50, 6), {{100, true}}, Repeated(50, 6), {{200, true}}})},
        {"nine higher, then a tie for the last place",
         Joined({Repeated(70, 3), Repeated(90, 9), Repeated(70, 4)})},
        {"the tie for the last place beaten late",
         Joined({Repeated(70, 12), Repeated(80, 2), Repeated(70, 3)})},
        {"rising", Joined({Repeated(1, 1), Repeated(2, 1), Repeated(3, 1), Repeated(4, 1),
                           Repeated(5, 1), Repeated(6, 1), Repeated(7, 1), Repeated(8, 1),
                           Repeated(9, 1), Repeated(10, 1), Repeated(11, 1), Repeated(12, 1)})},
        {"falling", Joined({Repeated(12, 1), Repeated(11, 1), Repeated(10, 1), Repeated(9, 1),
                            Repeated(8, 1), Repeated(7, 1), Repeated(6, 1), Repeated(5, 1),
                            Repeated(4, 1), Repeated(3, 1), Repeated(2, 1), Repeated(1, 1)})},
        {"damaged records among the ties",
         {{100, true},
          {100, false},
          {100, true},
          {300, false},
          {100, true},
          {100, true},
          {100, false},
          {100, true},
          {100, true},
          {100, true},
          {100, true},
          {100, true},
          {100, true},
          {100, false}}},
        {"the extremes of the score",
         Joined({Repeated(INT32_MIN, 6), Repeated(INT32_MAX, 3), Repeated(0, 4),
                 Repeated(INT32_MIN, 2), Repeated(-1, 2)})},
        {"shuffled, 3 scores", Shuffled(1, 60, 3)},
        {"shuffled, 5 scores", Shuffled(2, 200, 5)},
        {"shuffled, 12 scores", Shuffled(3, 200, 12)},
        {"shuffled, 40 scores", Shuffled(4, 300, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ScratchDirectory scratch;
        WriteFileBytes(FILE_NAME, FileOf(c.Records));
        THighscoreList list;
        list.Load();
        EXPECT_EQ(NamesOf(list), SortedFromAll(c.Records));
    }
}

// An all-zero record passes its check, so a long file of zeros is a long valid list: it
// loads as ten entries, and memory does not grow with the file. The peak of the process's
// resident memory is set back to what it uses now, and read again after the load.
TEST(HighscoreBoundedLoad, ALongFileOfZerosLoadsInLittleMemory) {
    ScratchDirectory scratch;
    WriteFileBytes(FILE_NAME, "");
    constexpr uintmax_t FILE_SIZE = 16u << 20; // 798,915 records; a hole, taking no disk
    std::filesystem::resize_file(FILE_NAME, FILE_SIZE);
    THighscoreList list;
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.flush();
        if (!reset) GTEST_SKIP() << "the peak of resident memory cannot be set back here";
    }
    const long before = StatusKilobytes("VmRSS");
    ASSERT_GT(before, 0);
    ASSERT_LE(StatusKilobytes("VmHWM"), before + 256) << "the peak was not set back";
    list.Load();
    const long peak = StatusKilobytes("VmHWM");
    // Holding every record would take well over a hundred megabytes.
    EXPECT_LT(peak - before, 8 * 1024) << "kB more at the peak than before the load";
    ASSERT_EQ(list.List.Count(), 10);
    list.List.ForEach([](const THighscore& entry) {
        EXPECT_EQ(entry.Score, 0);
        EXPECT_EQ(entry.Name, "");
    });
}

// A pipe in the file's place is not read: it could wait for a writer for ever, or never end.
// The test holds the pipe's writing end with one valid record in it, and lets go of it once a
// loader has taken the record, so that a loader that does read the pipe ends instead of
// waiting: it then has that entry, which a list that did not read the pipe lacks.
TEST(HighscoreBoundedLoad, APipeInTheFilesPlaceIsNotRead) {
    ScratchDirectory scratch;
    ASSERT_EQ(mkfifo(FILE_NAME, 0666), 0);
    // Both ends at once: opening does not wait for a partner.
    int pipe = open(FILE_NAME, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    const std::string record = ValidRecord(100, "Pipe");
    ASSERT_EQ(write(pipe, record.data(), record.size()), ssize_t(record.size()));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe);
        THighscoreList list;
        list.Load();
        _exit(list.List.Count());
    }
    int status = 0;
    for (;;) {
        if (waitpid(child, &status, WNOHANG) == child) break;
        int unread = 0;
        if (ioctl(pipe, FIONREAD, &unread) != 0 || unread == 0) {
            close(pipe);
            pipe = -1;
            waitpid(child, &status, 0);
            break;
        }
        usleep(1000);
    }
    if (pipe >= 0) close(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "entries read from the pipe";
    EXPECT_TRUE(std::filesystem::is_fifo(FILE_NAME));
}
