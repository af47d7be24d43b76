#pragma once
// The record of the entries removed at players' requests, kept beside the database and not in
// it: a restored backup from before a removal brings the entries back, and the server, at its
// start, removes them again. It keeps each entry's fields without the name (TEntryKey), one a
// line, so the file names no one.
#include <string>
#include <vector>

#include "server/store/TScoreStore.h"

class TRemovalFile {
  public:
    explicit TRemovalFile(std::string path) : Path(std::move(path)) {}

    const std::string& Name() const { return Path; }
    // Every key recorded; none when there is no file. False, with `error` in one line, when
    // the file cannot be read or holds a line that is no key: a start that went on would
    // bring removed entries back without a word.
    bool Read(std::vector<TEntryKey>& keys, std::string& error) const;
    // Adds the keys and syncs them to the disk before it returns. A new file is readable by
    // its owner alone; made by root, it is given its folder's owner, the service's user in a
    // state directory.
    bool Append(const std::vector<TEntryKey>& keys, std::string& error) const;

  private:
    std::string Path;
};
