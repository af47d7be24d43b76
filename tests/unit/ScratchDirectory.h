#pragma once
// A fresh, empty working directory for one test: the game's pictures and sounds are linked
// in, so the whole game can start there, and whatever it writes (such as "highscore.dat")
// stays there instead of in the source tree. The constructor enters it; the destructor goes
// back to the directory it came from and removes it with everything in it.
#include <filesystem>

class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return Directory; }

  private:
    std::filesystem::path Origin;
    std::filesystem::path Directory;
};
