#pragma once
// The folder replays run in: a new one of their own under the system's temporary folder, with
// the game's pictures and sounds linked in from where they are. Whatever a replayed game writes
// (the colour help's switch, when a press in the game toggled it) stays there, and nothing of
// a player's or an operator's files (a "highscore.dat", a "farbhilfe.dat") reaches a replay.
// Removed, with what is in it, when dropped.
#include <filesystem>
#include <string>

class TReplayFolder {
  public:
    // Made for the game's files in source (its grafiken/ and sound/); Error says why not.
    explicit TReplayFolder(const std::filesystem::path& source);
    ~TReplayFolder();
    TReplayFolder(const TReplayFolder&) = delete;
    TReplayFolder& operator=(const TReplayFolder&) = delete;

    // Enters the folder; false with Error set when it could not be made or entered.
    bool Enter();

    std::string Error;

  private:
    std::filesystem::path Source;
    std::filesystem::path Folder;
};
