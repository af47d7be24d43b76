#include "platform/web/WebSaves.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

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

TSeen Look() {
    struct stat info {};
    TSeen seen;
    if (stat("/spielstand/highscore.dat", &info) != 0) return seen;
    seen.Exists = true;
    seen.Inode = info.st_ino;
    seen.Size = info.st_size;
    seen.Modified = info.st_mtim;
    return seen;
}

bool Started = false;
TSeen Last;

} // namespace

void StoreSavedFiles() {
    const TSeen now = Look();
    if (!Started) {
        // What was loaded at start needs no writing back.
        Started = true;
        Last = now;
        return;
    }
    // A save writes a new file and renames it over the old: a new inode.
    if (now.Exists == Last.Exists && now.Inode == Last.Inode && now.Size == Last.Size &&
        now.Modified == Last.Modified) {
        return;
    }
    Last = now;
    // clang-format off
    EM_ASM({
        FS.syncfs(false, function(error) {
            if (error) console.warn('Glitzerpost: the highscores were not stored (' + error + ')');
        });
    });
    // clang-format on
}
