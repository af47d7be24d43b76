#include "platform/sdl/TSdlChannel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Voices the mixer starts with; more are added when all of them play at once.
constexpr int FIRST_VOICE_COUNT = 16;

// Tickets are only handed out and read on the game thread; the mixer's thread never
// touches them.
std::vector<uint64_t> VoiceTickets;
uint64_t MusicTicket = 0;
uint64_t LastTicket = 0;

int MixerVolume(double volume) {
    return int(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

} // namespace

void TSdlChannel::MixerOpened() {
    Mix_AllocateChannels(FIRST_VOICE_COUNT);
    VoiceTickets.assign(FIRST_VOICE_COUNT, 0);
    MusicTicket = 0;
}

bool TSdlChannel::HoldsVoice() const {
    if (Ticket == 0) return false;
    if (Voice == MUSIC_VOICE) return MusicTicket == Ticket;
    return Voice >= 0 && Voice < int(VoiceTickets.size()) && VoiceTickets[Voice] == Ticket;
}

void TSdlChannel::SetVolume(double volume) {
    // NaN counts as silence, like any value below the range.
    Volume = volume >= 0 ? std::min(volume, 1.0) : 0.0;
    if (!HoldsVoice()) return;
    if (Voice == MUSIC_VOICE) {
        Mix_VolumeMusic(MixerVolume(Volume));
    } else {
        Mix_Volume(Voice, MixerVolume(Volume));
    }
}

int TSdlChannel::Playing() {
    if (!HoldsVoice()) return 0;
    if (Voice == MUSIC_VOICE) return Mix_PlayingMusic() ? 1 : 0;
    return Mix_Playing(Voice) ? 1 : 0;
}

void TSdlChannel::Stop() {
    if (!HoldsVoice()) return;
    if (Voice == MUSIC_VOICE) {
        Mix_HaltMusic();
    } else {
        Mix_HaltChannel(Voice);
    }
}

int TSdlChannel::FreeVoice() {
    // Only the game thread starts voices, so a voice found idle here stays idle until used.
    const int count = int(VoiceTickets.size());
    for (int voice = 0; voice < count; ++voice) {
        if (!Mix_Playing(voice)) return voice;
    }
    const int grown = Mix_AllocateChannels(count * 2);
    VoiceTickets.resize(size_t(std::max(grown, count)), 0);
    return grown > count ? count : NO_VOICE;
}

void TSdlChannel::PlayChunk(Mix_Chunk* chunk, int loops) {
    if (Voice == MUSIC_VOICE) Stop();
    const int voice = HoldsVoice() ? Voice : FreeVoice();
    if (voice == NO_VOICE) return;
    // The volume goes on before the start, so that no sample plays at a stale one.
    Mix_Volume(voice, MixerVolume(Volume));
    if (Mix_PlayChannel(voice, chunk, loops) < 0) return;
    Voice = voice;
    Ticket = ++LastTicket;
    VoiceTickets[size_t(voice)] = Ticket;
}

void TSdlChannel::PlayMusic(Mix_Music* music, int loops) {
    if (HoldsVoice() && Voice != MUSIC_VOICE) Stop();
    Mix_VolumeMusic(MixerVolume(Volume));
    if (Mix_PlayMusic(music, loops) != 0) return;
    Voice = MUSIC_VOICE;
    Ticket = ++LastTicket;
    MusicTicket = Ticket;
}
