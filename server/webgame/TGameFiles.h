#pragma once
// The browser build of the game, served from a folder. Each file is read once and kept with
// its gzipped form and its ETag; every request still opens the file and compares its inode,
// size and time of change with the kept copy's, so a new build copied over the old one is
// served from the next request on, without a restart.
//
// Only what lies in the folder is opened: each name of a path is opened on its own, below the
// one before, and never through a symbolic link. The folder itself may be one (a release
// switched by a link is followed at the next request).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/webgame/GamePath.h"

struct TGameFile {
    std::string Bytes;
    std::string Gzipped; // "" when the kind is not compressed, or gzip would not shrink it
    std::string ETag;    // quoted, from the bytes: the same build has the same tags anywhere
    std::string GzippedETag;
    std::string ContentType;
};

// The page a folder path names; the web build writes its page under this name.
inline constexpr const char* GAME_PAGE = "index.html";

class TGameFiles {
  public:
    explicit TGameFiles(std::string folder);

    // Whether the folder can be served: it opens and has its page. False with `error` in one
    // line.
    bool Check(std::string& error) const;

    enum class TFound {
        File,     // `file` is set
        Missing,  // nothing to serve there (also: a link, a device, a folder without page)
        Folder,   // a folder named without its '/'
        TooLarge, // over what the server keeps in memory
    };
    // The file at `path`, from the kept copy when the file has not changed. From any thread.
    TFound Find(const TGamePath& path, std::shared_ptr<const TGameFile>& file);

  private:
    struct TKept {
        uint64_t Device = 0, Inode = 0;
        int64_t Size = 0, ChangedSeconds = 0, ChangedNanos = 0;
        std::shared_ptr<const TGameFile> File;
    };

    const std::string Root;
    std::mutex Lock; // over Kept only; files are read and compressed outside it
    std::map<std::string, TKept> Kept;
};
