#pragma once
// Small sound files made by the tests themselves: a sine tone of a known pitch, length and
// loudness, as a 16-bit WAV effect or as an Ogg Vorbis track.
#include <string>

struct TTone {
    double Hertz = 440;
    double Seconds = 0.25;
    double Amplitude = 0.5; // peak, as a fraction of full scale
};

// Mono 16-bit WAV at 44.1 kHz; false when the file cannot be written.
bool WriteToneWav(const std::string& path, const TTone& tone);
// Stereo Ogg Vorbis at 44.1 kHz; false when the file cannot be written.
bool WriteToneOgg(const std::string& path, const TTone& tone);
