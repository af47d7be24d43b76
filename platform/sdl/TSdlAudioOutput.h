#pragma once
// The one open mixer output and the SDL drivers behind each of the game's outputs.
//
// The game asks for its outputs by name, in its own order of preference, and takes the
// first that exists. An output exists when one of its drivers actually opens: asking
// about an output opens it and keeps it open, so that selecting it right after costs
// nothing and the answer cannot go stale in between.
//
// An SDL_AUDIODRIVER in the environment is honoured first, as SDL users expect: its drivers
// stand in front of every output's own ones. Whichever output the game asks about first
// then opens the user's driver, so the user's choice wins wherever the game's order begins;
// when the user's driver cannot open, every output falls back to its own drivers. "Default"
// otherwise means SDL's own pick among its drivers, the environment aside.
#include <string>

class TSdlAudioOutput {
  public:
    TSdlAudioOutput() = delete;

    // Reads the environment's driver and readies the decoders; once at start-up.
    static void Register();
    // Opens the output (closing any other); true when it is open.
    static bool Open(const std::string& output);
    // The output that is open, or empty.
    static const std::string& Current();
    // Opens the layer's own default when the game selected nothing: the environment's
    // driver, SDL's pick, and the silent output last, which always opens. No sound card
    // must never keep the game from running.
    static void EnsureOpen();
    static void Close();
    // Closes the output and unloads the decoders; at the end of the program.
    static void Shutdown();

    // The mixer format: 44.1 kHz, stereo, 16-bit, buffers of at most 1024 sample frames.
    static constexpr int FREQUENCY = 44100;
    static constexpr int CHANNELS = 2;
    static constexpr int BUFFER_FRAMES = 1024;
};
