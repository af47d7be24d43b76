/*
 * Loads a sound as a decoded chunk or as streamed music and plays it by handing that to a channel.
 * Each object is listed in one registry from constructor to destructor, so ReleaseAll can free the
 * mixer's data while the objects live on.
 */
#include "platform/sdl/TSdlSound.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/sdl/TSdlAudioOutput.h"
#include "platform/sdl/TSdlChannel.h"

namespace {

// Never destroyed: sounds held in static storage (the game's own) may outlive it at exit.
std::vector<TSdlSound*>& LiveSounds() {
    static auto* sounds = new std::vector<TSdlSound*>;
    return *sounds;
}

bool IsOgg(const std::string& path) {
    // For a shorter path size() - 4 would wrap round and substr would throw.
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    // The unsigned char parameter keeps bytes above 127 from reaching tolower as negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".ogg";
}

} // namespace

SoundRef TSdlSound::Load(const std::string& path, int flags) {
    // Decoding converts to the mixer's format, so the mixer must be open first.
    TSdlAudioOutput::EnsureOpen();
    const int loops = (flags & SOUND_LOOP) ? -1 : 0;
    if (IsOgg(path)) {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) return nullptr;
        return std::make_shared<TSdlSound>(nullptr, music, loops);
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return nullptr;
    return std::make_shared<TSdlSound>(chunk, nullptr, loops);
}

void TSdlSound::ReleaseAll() {
    for (TSdlSound* sound : LiveSounds()) sound->Release();
}

TSdlSound::TSdlSound(Mix_Chunk* chunk, Mix_Music* music, int loops)
    : Chunk(chunk), Music(music), Loops(loops) {
    LiveSounds().push_back(this);
}

TSdlSound::~TSdlSound() {
    Release();
    std::vector<TSdlSound*>& live = LiveSounds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TSdlSound::Release() {
    // Freeing halts whatever still plays the samples or the stream.
    if (Chunk) Mix_FreeChunk(Chunk);
    if (Music) Mix_FreeMusic(Music);
    // With both pointers null, the destructor's Release after ReleaseAll frees nothing twice, and
    // Play finds nothing to start.
    Chunk = nullptr;
    Music = nullptr;
}

ChannelRef TSdlSound::Play(const ChannelRef& channel) {
    ChannelRef target = channel ? channel : AllocChannel();
    auto* sdlChannel = dynamic_cast<TSdlChannel*>(target.get());
    // A channel of another type goes back to the caller untouched, with nothing started on it.
    if (!sdlChannel) return target;
    if (Chunk) sdlChannel->PlayChunk(Chunk, Loops);
    if (Music) sdlChannel->PlayMusic(Music, Loops);
    return target;
}
