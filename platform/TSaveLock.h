#pragma once
// The lock every save of the player's files holds while it reads what is stored and writes
// it anew, so that two copies of the game saving at once each see the other's save: on the
// desktop an exclusive lock on the directory that holds the file (its links followed, so two
// working directories linking one file share it); in the browser a lock of the page's origin
// shared by its tabs, with the files named re-read from the browser's storage once it is
// held and stored back when it is let go. A lock not had in time (another copy hanging on
// to it, a system without locks) is not waited for longer: the save goes on without it,
// better than no save.
#include <string>

class TSaveLock {
  public:
    // Takes the lock for the file at path, in the working directory or beside it.
    explicit TSaveLock(const std::string& path);
    TSaveLock(const TSaveLock&) = delete;
    TSaveLock& operator=(const TSaveLock&) = delete;
    ~TSaveLock();

    bool Held() const { return Handle >= 0; }
    // True once after another copy of the game stored the player's files since the last
    // call (in the browser: another tab); the stored files are then the new ones. The
    // desktop does not watch and answers false.
    static bool ChangedElsewhere();

  private:
    int Handle = -1;
    std::string Name; // the file's name, for the browser's storage
};
