#include "platform/web/WebSaves.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <array>
#include <ctime>

namespace {

// What the stored list looked like when last written back (or loaded).
struct TSeen {
    bool Exists = false;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
};

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The stored files: the highscore list, its games' recordings and the colour help's switch.
constexpr std::array<const char*, 3> STORED = {
    "/spielstand/highscore.dat", "/spielstand/aufzeichnungen.dat", "/spielstand/farbhilfe.dat"};

TSeen Look(const char* path) {
    struct stat info {};
    TSeen seen;
    if (stat(path, &info) != 0) return seen;
    seen.Exists = true;
    seen.Inode = info.st_ino;
    seen.Size = info.st_size;
    seen.Modified = info.st_mtim;
    return seen;
}

bool operator==(const TSeen& a, const TSeen& b) {
    return a.Exists == b.Exists && a.Inode == b.Inode && a.Size == b.Size &&
           a.Modified == b.Modified;
}

bool Started = false;
std::array<TSeen, STORED.size()> Last;

} // namespace

void StoreSavedFiles() {
    std::array<TSeen, STORED.size()> now;
    for (size_t i = 0; i < STORED.size(); ++i) now[i] = Look(STORED[i]);
    if (!Started) {
        // What was loaded at start needs no writing back.
        Started = true;
        Last = now;
        return;
    }
    // A save writes a new file and renames it over the old: a new inode.
    if (now == Last) return;
    Last = now;
    // clang-format off
    EM_ASM({
        FS.syncfs(false, function(error) {
            if (error) console.warn('Glitzerpost: the saved files were not stored (' + error + ')');
        });
    });
    // clang-format on
}
