#pragma once
// Keeps the ALSA library from printing its complaints when a device cannot be opened: a
// missing sound card is an ordinary case for the game, which then plays on silently.
void SilenceAlsaMessages();
