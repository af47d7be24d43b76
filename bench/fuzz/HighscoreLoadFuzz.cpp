// Fuzz target for the loader of "highscore.dat": any bytes at all are written as the file
// and loaded. Besides the sanitizers' findings, it stops on any broken promise of the loader:
// at most ten entries, best first, each passing its check, the file left as it was; a saved
// list reads back the same; whole valid records placed before the bytes still load.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "highscores/THighscoreList.h"

namespace {

const char* const FILE_NAME = "highscore.dat";

void Require(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

void WriteFile(const std::string& bytes) {
    std::ofstream file(FILE_NAME, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile() {
    std::ifstream file(FILE_NAME, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

using TFields = std::tuple<int32_t, std::string, int32_t, int32_t, int32_t, int32_t>;

std::vector<TFields> Entries(const THighscoreList& list) {
    std::vector<TFields> entries;
    list.List.ForEach([&](const THighscore& e) {
        entries.emplace_back(e.Score, e.Name, e.Timestamp, e.UID1, e.UID2, e.Checksum);
    });
    return entries;
}

void RequireLoadedListIsSound(const THighscoreList& list) {
    Require(list.List.Count() <= HIGHSCORE_PLACES, "at most ten entries");
    int64_t previous = INT64_MAX;
    list.List.ForEach([&](const THighscore& entry) {
        Require(entry.Check() == 1, "every entry passes its check");
        Require(entry.Score <= previous, "best first");
        previous = entry.Score;
    });
}

// A whole, valid record as the file holds it.
std::string Record(int32_t score, const std::string& name) {
    auto entry = THighscore::Create(score, name, 1700000000, 12345, 67890, 0);
    entry->Checksum = entry->CreateChecksum();
    THighscoreList one;
    one.List.AddLast(entry);
    one.Save();
    return ReadFile();
}

std::string KnownRecords;
std::string ScratchDirectory;

void RemoveScratchDirectory() {
    std::error_code error;
    std::filesystem::remove_all(ScratchDirectory, error);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string directory = std::string(base) + "/highscore-fuzz-XXXXXX";
    if (!mkdtemp(directory.data()) || chdir(directory.c_str()) != 0) std::abort();
    ScratchDirectory = directory;
    std::atexit(RemoveScratchDirectory);
    KnownRecords = Record(INT32_MAX, "Erste") + Record(INT32_MAX - 1, "Zweite");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Any bytes: a sound list, and the file untouched.
    WriteFile(bytes);
    THighscoreList list;
    list.Load();
    RequireLoadedListIsSound(list);
    Require(ReadFile() == bytes, "Load never writes the file");

    // What is saved reads back: the same entries (ties come back turned round).
    std::vector<TFields> before = Entries(list);
    list.Save();
    list.Load();
    RequireLoadedListIsSound(list);
    std::vector<TFields> after = Entries(list);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    Require(before == after, "a saved list reads back the same");

    // Whole records before the bytes load whatever follows them, unless ten better or equal
    // entries from the bytes push them out.
    WriteFile(KnownRecords + bytes);
    list.Load();
    RequireLoadedListIsSound(list);
    const std::vector<TFields> loaded = Entries(list);
    const std::pair<int32_t, std::string> known[] = {{INT32_MAX, "Erste"},
                                                     {INT32_MAX - 1, "Zweite"}};
    for (const auto& record : known) {
        const bool present = std::any_of(loaded.begin(), loaded.end(), [&](const TFields& e) {
            return std::get<0>(e) == record.first && std::get<1>(e) == record.second;
        });
        const bool pushedOut =
            loaded.size() == size_t(HIGHSCORE_PLACES) && std::get<0>(loaded.back()) >= record.first;
        Require(present || pushedOut, "valid records before garbage still load");
    }
    return 0;
}
