#include "shell/ShellGlobals.h"

int32_t CurrentMillis = 0;
int32_t PreviousMillis = 0;
int32_t FrameMillis = 0;
std::unique_ptr<TTimer> FrameTimer;

int32_t GameScore = 0;
int32_t OrdersLeft = 0;
int32_t GiftsLoaded = 0;
int32_t GameStartMillis = 0;
int32_t GameEndMillis = 0;
std::string PlayerName;
std::shared_ptr<THighscore> HighlightedEntry;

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
