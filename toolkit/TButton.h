#pragma once
// An immediate-mode menu button: drawn, highlighted and asked for a click in one call.
#include <string>

class TButton {
  public:
    static constexpr int WIDTH = 256;
    static constexpr int HEIGHT = 64;
    // Draws the button with its top edge at y and its centre line at x, in the caller's
    // colour and alpha; 1 in the frame of a left-button press over it. Leaves the scale at
    // the caption's.
    static int Draw(int x, int y, const std::string& caption);
};
