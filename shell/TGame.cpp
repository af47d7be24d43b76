#include "shell/TGame.h"

#include "audio/TColourHelpFile.h"
#include "audio/TMusic.h"
#include "field/FieldGlobals.h"
#include "field/Street.h"
#include "highscores/HighscoreGlobals.h"
#include "highscores/THighscoreList.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/FrameClock.h"
#include "platform/Graphics.h"
#include "platform/Program.h"
#include "platform/Random.h"
#include "platform/TSaveLock.h"
#include "platform/TouchAids.h"
#include "shell/ShellGlobals.h"
#include "shell/recording/TGameRecorder.h"
#include "toolkit/ToolkitGlobals.h"

namespace {

void ChooseAudioOutput() {
    // In order of preference; the first driver that exists wins.
    for (const char* output : {AUDIO_OUTPUT_SOUND_SERVER, AUDIO_OUTPUT_DEVICE, AUDIO_OUTPUT_DEFAULT,
                               AUDIO_OUTPUT_NULL}) {
        if (AudioDriverExists(output)) {
            SetAudioDriver(output);
            return;
        }
    }
}

void CreateSlides() {
    BlackoutSlide = TSlide::New();
    MenuSlide = TSlide::New();
    GameSlide = TSlide::New();
    PracticeSlide = TSlide::New();
    GameOverSlide = TSlide::New();
    GameOverHSSlide = TSlide::New();
    LocalHighscoreSlide = TSlide::New();
    OnlineHighscoreSlide = TSlide::New();
    HUDSlide = TSlide::New();
    OrdersSlide = TSlide::New();
}

} // namespace

int TGame::Main() {
    Open();
    while (!UserInput->AppTerminate()) {
        Frame();
        FrameTimer->Wait();
    }
    EndProgram(0);
}

int TGame::Open() {
    SetGraphicsDriverGL(2);
    if (!Graphics(SCREEN_WIDTH, SCREEN_HEIGHT, 0, FRAME_HERTZ, 0)) {
        FatalError(std::string("cannot open the window: ") + GraphicsError());
    }
    SetBlend(BLEND_ALPHA);
    HideMouse();
    ChooseAudioOutput();
    TMusic::Load();
    CreateSlides();
    BlackoutSlide->Value = 1;
    BlackoutSlide->Off(EaseLinear);
    MenuSlide->On(EaseLinear);
    SeedRnd(MilliSecs());
    TColor::Init();
    TLight::Init();
    TSmoke::Init();
    THighscoreList::Init();
    LocalHighscores->Load();
    LocalRecordings->Load();
    TMusic::ColourHelpOn = TColourHelpFile::Load();
    CurrentMillis = MilliSecs();
    return 0;
}

int TGame::Frame() {
    Draw();
    Flip(0);
    // Between frames (the timer's wait, its events) the clock is read as it is.
    ReleaseFrameClock();
    return 0;
}

int TGame::Draw() {
    PreviousMillis = CurrentMillis;
    CurrentMillis = SampleFrameClock();
    FrameMillis = ClockDiff(CurrentMillis, PreviousMillis);
    // Another copy of the game (a browser's other tab) saved its list: this one shows it too.
    if (TSaveLock::ChangedElsewhere()) LocalHighscores->Merge();
    UserInput->Update(CurrentMillis);
    TGameRecorder::Frame(CurrentMillis);
    SetScale(1, 1);
    SetAlpha(1);

    // Call order is drawing order, back to front.
    AppMapping();
    Background();
    HUD();
    Game();
    GameOver();
    GameOverHS();
    Menu();
    Highscore();
    TMusic::Control(BlackoutSlide->Value, FieldVisibility());
    Pointer();
    TouchAids();
    return 0;
}

int TGame::Reset() {
    GameScore = 0;
    OrdersLeft = 10;
    GiftsLoaded = 0;
    GameStartMillis = FrameClock();
    // Before anything draws a random number for the new game.
    // A practice game's slide is on before it starts; a scored game's may follow it.
    TGameRecorder::Start(GameStartMillis, PracticeSlide->NewValue == 1);
    // Sleds before gifts: each points at the other.
    TSled::Reset();
    TGift::Reset();
    TLight::Reset();
    TCrater::Reset();
    TScore::Reset();
    return 0;
}

int TGame::AppMapping() {
    // Runs before the screens, so all of them see the same slide values within a frame.
    SlideList->ForEach([](TSlide& slide) { slide.Control(); });
    return 0;
}

int TGame::Background() {
    // Black alone is not enough: Open() starts at 1 as well, but already on the way to 0. The
    // program ends only when black is also the target.
    if (BlackoutSlide->Value == 1 && BlackoutSlide->NewValue == 1) EndProgram(0);
    const int grey = FadeGrey();
    SetColor(grey, grey, grey);
    DrawImage(BackgroundImage, 0, 0, 0);
    return 0;
}

int TGame::FadeGrey() {
    // The fraction is cut off: a blackout of 0.25 gives 191.
    return int((1 - BlackoutSlide->Value) * 255);
}

int TGame::TouchAids() {
    // Where Escape leads back: in a game, while it runs, and at the end of one that missed
    // the list; not while a game that made the list sinks towards the name entry. The name
    // entry's line, while it shows.
    const bool playing = GameSlide->NewValue == 1 || PracticeSlide->NewValue == 1;
    OfferWayBack(playing || GameOverSlide->Value > 0);
    if (GameOverHSSlide->Value > 0) {
        OfferTextLine(NAME_LINE_LEFT, NAME_LINE_TOP, NAME_LINE_WIDTH, NAME_LINE_HEIGHT);
    } else {
        OfferTextLine(0, 0, 0, 0);
    }
    return 0;
}

int TGame::Pointer() {
    // A finger needs no arrow where it was; the mouse's next move brings it back.
    if (UserInput->PointerKind() == POINTER_TOUCH) return 0;
    SetScale(1, 1);
    SetAlpha(1 - BlackoutSlide->Value);
    SetColor(255, 255, 255);
    DrawImage(PointerImage, UserInput->MouseX(), UserInput->MouseY(), 0);
    return 0;
}
