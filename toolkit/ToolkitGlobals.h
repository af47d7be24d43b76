#pragma once
// Shared objects of the interface toolkit, created once at start-up.
#include <memory>

#include "platform/TImage.h"
#include "platform/TList.h"
#include "toolkit/TBitmapFont.h"
#include "toolkit/TInputEx.h"
#include "toolkit/TSlide.h"

extern std::unique_ptr<TInputEx> UserInput;      // the only input object; its hook gets every event
extern ImageRef ButtonImage;                     // background of every button ("grafiken/Ast.png")
extern std::unique_ptr<TList<TSlide>> SlideList; // every slide ever created, in creation order
extern std::unique_ptr<TBitmapFont> GoldFont;    // gold lettering: highlights, scores
extern std::unique_ptr<TBitmapFont> SilverFont;  // silver lettering: plain text
