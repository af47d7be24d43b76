#pragma once
// A channel of the game on top of the mixer's voices. The mixer has a fixed set of voices
// for effects and one stream for music; a channel object borrows a voice (or the music
// stream) for each sound played on it and holds a ticket for it. When the voice is handed
// to another channel the old ticket no longer matches, so a channel object stays valid and
// truthful however many sounds play after it.
#include <SDL_mixer.h>

#include <cstdint>

#include "platform/Audio.h"

class TSdlChannel : public TChannel {
  public:
    void SetVolume(double volume) override;
    int Playing() override;
    void Stop() override;

    // Starts a decoded sound on a voice of its own (this channel's last one when it still
    // holds it, so that a new sound replaces the old one as on any channel).
    void PlayChunk(Mix_Chunk* chunk, int loops);
    // Starts streamed music; the mixer streams one piece at a time, so music started on
    // another channel ends there.
    void PlayMusic(Mix_Music* music, int loops);

    // Forgets every voice's owner: a newly opened mixer plays nothing.
    static void MixerOpened();

  private:
    static constexpr int NO_VOICE = -1;
    static constexpr int MUSIC_VOICE = -2;

    bool HoldsVoice() const;
    int FreeVoice();

    double Volume = 1;
    int Voice = NO_VOICE;
    uint64_t Ticket = 0;
};
