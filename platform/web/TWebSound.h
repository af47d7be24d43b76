#pragma once
// A sound of the game as the page's sound (platform/web/audio.js) knows it: by its number.
// The page fetches the file once its first frame is shown; until it has arrived the sound
// plays nothing.
#include "platform/Audio.h"

class TWebSound : public TSound {
  public:
    // The sound for a file, null when the page has no sound output.
    static SoundRef Load(const std::string& path, int flags);

    explicit TWebSound(int id) : Id(id) {}
    ChannelRef Play(const ChannelRef& channel) override;

  private:
    int Id;
};
