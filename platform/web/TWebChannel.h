#pragma once
// A channel of the game on a channel of the page's sound (platform/web/audio.js): a gain
// node there, which the sounds played on it go through. Letting go of the channel leaves
// what plays on it playing to its end, as effects do on the desktop.
#include "platform/Audio.h"

class TWebChannel : public TChannel {
  public:
    TWebChannel();
    ~TWebChannel() override;
    TWebChannel(const TWebChannel&) = delete;
    TWebChannel& operator=(const TWebChannel&) = delete;

    void SetVolume(double volume) override;
    int Playing() override;
    void Stop() override;

    // Starts the page's sound with this number on the channel, in place of what played on it.
    void Play(int sound);

  private:
    int Id;
};
