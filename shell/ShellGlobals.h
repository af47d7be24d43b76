#pragma once
// The shared state of the game: the frame clock, the current game and the screen slides.
// No variable records which screen is current: every screen reads its slides.
#include <cstdint>
#include <memory>
#include <string>

#include "field/WorldState.h"
#include "platform/TImage.h"
#include "platform/TTimer.h"
#include "toolkit/TSlide.h"

class THighscore;

// The frame clock, the score and the orders are the world's (field/WorldState.h).
extern std::unique_ptr<TTimer> FrameTimer; // 100 Hz, paces the loop

extern int32_t GameStartMillis; // clock at the last game start
extern int32_t GameEndMillis;   // clock when the last scored game ran out of orders
extern std::string PlayerName;  // last name typed at the name entry, offered again
extern std::shared_ptr<THighscore> HighlightedEntry; // entry inserted last, drawn in gold

extern TSlide* BlackoutSlide;        // darkness of the whole picture (1 = black)
extern TSlide* MenuSlide;            // main menu
extern TSlide* GameSlide;            // a scored game runs
extern TSlide* PracticeSlide;        // a practice game runs
extern TSlide* GameOverSlide;        // game-over screen
extern TSlide* GameOverHSSlide;      // name entry after a highscore
extern TSlide* LocalHighscoreSlide;  // highscore table, local list
extern TSlide* OnlineHighscoreSlide; // highscore table, online list
extern TSlide* HUDSlide;             // alpha of the score line
extern TSlide* OrdersSlide;          // the orders line shows while above 0

extern ImageRef BackgroundImage; // the night sky, covering the window
extern ImageRef FrontImage;      // the five houses and the snowy ground
extern ImageRef PointerImage;    // the mouse pointer, hot spot top left
