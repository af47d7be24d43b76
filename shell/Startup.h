#pragma once
// Start-up: the platform facilities, then every shared object, then the window title.
// A picture that cannot be loaded ends the program with one clear line on standard error.
void Startup();
