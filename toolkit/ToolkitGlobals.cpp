/*
 * Defines the shared toolkit objects; TSlide::New creates SlideList on first use.
 */
#include "toolkit/ToolkitGlobals.h"

std::unique_ptr<TInputEx> UserInput;
ImageRef ButtonImage;
std::unique_ptr<TList<TSlide>> SlideList;
std::unique_ptr<TBitmapFont> GoldFont;
std::unique_ptr<TBitmapFont> SilverFont;
