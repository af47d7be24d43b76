#pragma once
// The game's screens and its frame loop. Every screen is called in every frame and decides
// from its slides whether it draws and whether it takes input.

class TGame {
  public:
    TGame() = delete;

    // Opens the window and runs the frame loop; ends the program when the loop ends.
    static int Main();
    // Prepares a new game, scored or practice.
    static int Reset();
    // Advances every slide by one step.
    static int AppMapping();
    // Draws the sky; ends the program once the picture is fully black.
    static int Background();
    static int Menu();
    static int Highscore();
    static int Game();
    static int HUD();
    // The end test of a scored game: chooses the game-over screen once the orders run out.
    static int EndOfGame();
    static int GameOver();
    static int GameOverHS();
    // Draws the mouse pointer, unless a finger moved it last.
    static int Pointer();
    // Tells the platform what a touch screen needs offered this frame: a way back, the line
    // typed into.
    static int TouchAids();
    // Brightness of the picture while it fades from or to black, 0 to 255.
    static int FadeGrey();
    // Everything Main does before its loop: window, sound, slides, random seed, clock.
    static int Open();
    // One pass of the frame loop (everything but the wait for the timer).
    static int Frame();
    // The frame's clock, input and drawing, up to presenting it: a render test reads it back.
    static int Draw();
};

// Window size and frame rate.
constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;
constexpr int FRAME_HERTZ = 100;
// The name entry's line, where the name is typed and a tap opens an on-screen keyboard.
constexpr int NAME_LINE_LEFT = 100;
constexpr int NAME_LINE_TOP = 262;
constexpr int NAME_LINE_WIDTH = 600;
constexpr int NAME_LINE_HEIGHT = 50;
