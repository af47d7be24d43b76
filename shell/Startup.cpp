#include "shell/Startup.h"

#include <string>
#include <vector>

#include "audio/TMusic.h"
#include "field/FieldGlobals.h"
#include "platform/Audio.h"
#include "platform/FrameClock.h"
#include "platform/Program.h"
#include "platform/TPicturePrefetch.h"
#include "shell/ShellGlobals.h"
#include "shell/TGame.h"
#include "shell/recording/TGameRecorder.h"
#include "toolkit/ToolkitGlobals.h"

namespace {

// Every picture of the game, the largest first: they decode while the platform starts.
const std::vector<std::string> Pictures = {
    "grafiken/Schrift-Gold.png", "grafiken/Schrift-Silber.png", "grafiken/Hintergrund.png",
    "grafiken/Front.png",        "grafiken/Lichter.png",        "grafiken/Ast.png",
    "grafiken/Schlitten.png",    "grafiken/Rauch.png",          "grafiken/Zeiger.png",
    "grafiken/Ton.png",          "grafiken/Eindruck.png",       "grafiken/Geschenk.png",
    "grafiken/Lautstaerke.png",  "grafiken/Symbole.png",
};

ImageRef Picture(const std::string& path) {
    ImageRef image = LoadImage(path, IMAGE_DEFAULT_FLAGS);
    if (!image) FatalError("cannot load the picture " + path);
    return image;
}

ImageRef Strip(const std::string& path, int cellWidth, int cellHeight, int cellCount) {
    ImageRef image = LoadAnimImage(path, cellWidth, cellHeight, 0, cellCount, IMAGE_DEFAULT_FLAGS);
    if (!image) {
        FatalError("cannot load the picture " + path + " as " + std::to_string(cellCount) +
                   " cells of " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight));
    }
    return image;
}

std::unique_ptr<TBitmapFont> Font(const std::string& path) {
    std::unique_ptr<TBitmapFont> font = TBitmapFont::Load(path);
    if (!font) FatalError("cannot load the font picture " + path);
    return font;
}

} // namespace

void Startup() {
    // Decoding on worker threads while the platform starts and the objects below are made.
    PrefetchPictures(Pictures);
    PlatformInit();
    AudioInit();

    // The shared objects, in this order; lists start empty and live until the end.
    ButtonImage = Picture("grafiken/Ast.png");
    Palette = {};
    CraterImage = Picture("grafiken/Eindruck.png");
    CraterList = std::make_unique<TList<TCrater>>();
    BackgroundImage = Picture("grafiken/Hintergrund.png");
    FrontImage = Picture("grafiken/Front.png");
    PointerImage = Picture("grafiken/Zeiger.png");
    GoldFont = Font("grafiken/Schrift-Gold.png");
    SilverFont = Font("grafiken/Schrift-Silber.png");
    FrameTimer = TTimer::Create(FRAME_HERTZ);
    UserInput = std::make_unique<TInputEx>();
    GiftImage = Picture("grafiken/Geschenk.png");
    GiftList = std::make_unique<TList<TGift>>();
    LightImage = Strip("grafiken/Lichter.png", 160, 100, 5);
    LightBonusY = {446, 442, 475, 445, 446};
    Lights = {};
    SymbolImage = Strip("grafiken/Symbole.png", 24, 24, 6);
    MidHandleImage(SymbolImage);
    TMusic::SoundIconImage = Strip("grafiken/Ton.png", 32, 32, 6);
    TMusic::VolumeImage = Picture("grafiken/Lautstaerke.png");
    ScoreList = std::make_unique<TList<TScore>>();
    SledImage = Strip("grafiken/Schlitten.png", 64, 32, 6);
    TrackUsed = {};
    SledList = std::make_unique<TList<TSled>>();
    SlideList = std::make_unique<TList<TSlide>>();
    SmokeImage = Strip("grafiken/Rauch.png", 32, 32, 4);
    SmokeList = std::make_unique<TList<TSmoke>>();
    SmokeNextMillis = {};

    // What the frames keep from one to the next starts as in a fresh program, so a run never
    // sees what an earlier one left (the new input object starts the line editor afresh).
    CurrentMillis = 0;
    PreviousMillis = 0;
    FrameMillis = 0;
    GameScore = 0;
    OrdersLeft = 0;
    GiftsLoaded = 0;
    GameStartMillis = 0;
    GameEndMillis = 0;
    PlayerName.clear();
    HighlightedEntry = nullptr;
    SledCount = 0;
    SledNextMillis = 0;
    TMusic::Reset();
    ReleaseFrameClock();
    TGameRecorder::Reset();

    SetAppTitle("Glitzerpost");
}
