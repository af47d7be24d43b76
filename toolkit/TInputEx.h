#pragma once
// The input state with a one-line text editor. The editor state is kept once for the whole
// run, so a second entry starts with the cursor where the first one left it; a run's input
// object starts it afresh.
#include <string>

#include "toolkit/TInput.h"

class TInputEx : public TInput {
  public:
    TInputEx();

    // Applies this frame's typing and editing keys to text (at most maxLength characters;
    // 0 means no limit); 1 when Enter was triggered in this frame. Call once per frame.
    uint8_t Input(std::string& text, int maxLength);
    std::string Text() const { return _Text; }
    std::string LeftPart() const { return _LeftPart; }
    std::string RightPart() const { return _RightPart; }

    static std::string _Text;
    static int _Cursor;
    static std::string _LeftPart;
    static std::string _RightPart;
};
