#pragma once
// One drawn quad with everything that decided it: what the common drawing code hands to
// the back end (the GL renderer batches it, the headless recorder keeps it).
#include "platform/TImage.h"

struct TDrawCommand {
    TImage* Image = nullptr;
    int Frame = 0;
    double X = 0, Y = 0;                           // the position the caller gave
    bool SubRect = false;                          // drawn with DrawSubImageRect
    double W = 0, H = 0;                           // quad size before scaling
    double SrcX = 0, SrcY = 0, SrcW = 0, SrcH = 0; // source rectangle in frame pixels
    double HandleX = 0, HandleY = 0;               // point of the quad placed at (X, Y)
    int Red = 255, Green = 255, Blue = 255;
    double Alpha = 1;
    int Blend = 3;
    double Rotation = 0;
    double ScaleX = 1, ScaleY = 1;
    double OriginX = 0, OriginY = 0;
    // Window positions of the quad's corners: top left, top right, bottom right, bottom left.
    float CornerX[4] = {0, 0, 0, 0};
    float CornerY[4] = {0, 0, 0, 0};
};

// Implemented by each back end.
void BackendDraw(const TDrawCommand& command);
