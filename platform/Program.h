#pragma once
// Program-wide facilities: the application title, start-up of the platform and the end.
#include <string>

// Brings up the platform facilities that need no window (events, clock, loaders).
void PlatformInit();
// The application title; it becomes the window title.
void SetAppTitle(const std::string& title);
const std::string& AppTitle();
// Ends the program at once with the given exit status.
[[noreturn]] void EndProgram(int status);
// The one fatal path of start-up: one line on standard error, exit status 1.
[[noreturn]] void FatalError(const std::string& message);
