#pragma once
// Orderly release of the devices before the program ends.
void ShutdownAudio();
void ShutdownWindow();
