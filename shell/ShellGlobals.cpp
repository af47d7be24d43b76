/*
 * Defines the shell's shared variables, which Startup() fills, except the slides.
 */
#include "shell/ShellGlobals.h"

std::unique_ptr<TTimer> FrameTimer;

int32_t GameStartMillis = 0;
int32_t GameEndMillis = 0;
std::string PlayerName;
std::shared_ptr<THighscore> HighlightedEntry;

// Null until CreateSlides() runs in TGame::Open(); the frame code dereferences them without a
// check.
TSlide* BlackoutSlide = nullptr;
TSlide* MenuSlide = nullptr;
TSlide* GameSlide = nullptr;
TSlide* PracticeSlide = nullptr;
TSlide* GameOverSlide = nullptr;
TSlide* GameOverHSSlide = nullptr;
TSlide* LocalHighscoreSlide = nullptr;
TSlide* OnlineHighscoreSlide = nullptr;
TSlide* HUDSlide = nullptr;
TSlide* OrdersSlide = nullptr;

ImageRef BackgroundImage;
ImageRef FrontImage;
ImageRef PointerImage;
