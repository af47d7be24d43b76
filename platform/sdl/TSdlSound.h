#pragma once
// A loaded sound: an effect decoded whole into memory, or music streamed from its OGG file
// while it plays, so that a track of minutes costs a file handle and a decoder, not tens
// of megabytes of samples.
#include <SDL_mixer.h>

#include <string>

#include "platform/Audio.h"

class TSdlSound : public TSound {
  public:
    // Null when the file cannot be loaded. OGG files become streamed music.
    static SoundRef Load(const std::string& path, int flags);
    // Frees the samples and decoders of every sound; the sounds stay, silent.
    static void ReleaseAll();

    TSdlSound(Mix_Chunk* chunk, Mix_Music* music, int loops);
    ~TSdlSound() override;
    TSdlSound(const TSdlSound&) = delete;
    TSdlSound& operator=(const TSdlSound&) = delete;

    ChannelRef Play(const ChannelRef& channel) override;

  private:
    void Release();

    Mix_Chunk* Chunk = nullptr;
    Mix_Music* Music = nullptr;
    int Loops = 0; // the mixer's count of extra passes: 0 once, -1 for ever
};
