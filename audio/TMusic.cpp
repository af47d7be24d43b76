#include "audio/TMusic.h"

#include <algorithm>
#include <cstdint>

#include "audio/TColourHelpFile.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Graphics.h"
#include "toolkit/ToolkitGlobals.h"

namespace {
// The volume bar starts at the single-precision 0.8 the setting has always had.
constexpr double START_VOLUME = double(0.8f);
} // namespace

SoundRef TMusic::JazzMusic;
SoundRef TMusic::HouseMusic;
SoundRef TMusic::DropSound;
SoundRef TMusic::ScoreSound;
SoundRef TMusic::MissSound;
ChannelRef TMusic::MusicChannel;
double TMusic::MasterVolume = START_VOLUME;
int TMusic::EffectsOn = 1;
int TMusic::MusicOn = 1;
int TMusic::VolumeDrag = 0;
int TMusic::ColourHelpOn = 0;
int TMusic::HelpLabelTimed = 0;
int32_t TMusic::HelpToggleMillis = 0;
ImageRef TMusic::SoundIconImage;
ImageRef TMusic::VolumeImage;

namespace {

// The control's areas in window pixels (right and bottom edges exclusive).
constexpr int CONTROL_LEFT = 10, CONTROL_RIGHT = 126, CONTROL_TOP = 10, CONTROL_BOTTOM = 34;
constexpr int EFFECTS_LEFT = 10, EFFECTS_RIGHT = 34;
constexpr int MUSIC_LEFT = 44, MUSIC_RIGHT = 68;
constexpr int BAR_LEFT = 78, BAR_RIGHT = 126, BAR_WIDTH = 48;
constexpr int BAR_PIXELS = 64; // width of the bar picture
// The colour help's switch, right of the bar; hovering it lights the whole control.
constexpr int HELP_LEFT = 136, HELP_RIGHT = 160;
constexpr double CONTROL_SCALE = 0.75;
// The switch's name, right of its icon: small enough to end well before the HUD's orders
// (centred at x 400 in the HUD's half-size letters, 334 at their widest).
constexpr int LABEL_LEFT = 166;
constexpr double LABEL_SCALE = 0.4;
// A tap has no hover: the name stays this long after a toggle.
constexpr int32_t LABEL_MILLIS = 1500;

} // namespace

int TMusic::Load() {
    JazzMusic = LoadSound("sound/Tannenwind - Jingle Bells Jazz version.ogg", 0);
    HouseMusic = LoadSound("sound/Tannenwind - Jingle Bells House version.ogg", 0);
    DropSound = LoadSound("sound/Abwurf.wav", 0);
    ScoreSound = LoadSound("sound/Treffer.wav", 0);
    MissSound = LoadSound("sound/Fehler.wav", 0);
    return 0;
}

int TMusic::Control(double blackout, double fieldShown) {
    const int x = UserInput->MouseX();
    const int y = UserInput->MouseY();
    const bool inRow = y >= CONTROL_TOP && y < CONTROL_BOTTOM;
    const bool overHelp = inRow && x >= HELP_LEFT && x < HELP_RIGHT;
    const bool over = (inRow && x >= CONTROL_LEFT && x < CONTROL_RIGHT) || overHelp;

    if (over && UserInput->MouseHit(MOUSE_LEFT)) {
        if (x >= EFFECTS_LEFT && x < EFFECTS_RIGHT) {
            EffectsOn = 1 - EffectsOn;
        } else if (x >= MUSIC_LEFT && x < MUSIC_RIGHT) {
            MusicOn = 1 - MusicOn;
            if (MusicOn == 0 && MusicChannel && MusicChannel->Playing()) MusicChannel->Stop();
        } else if (overHelp) {
            ColourHelpOn = 1 - ColourHelpOn;
            TColourHelpFile::Save(ColourHelpOn);
            HelpLabelTimed = 1;
            HelpToggleMillis = TInput::_Now;
        }
    }

    const bool overBar = x >= BAR_LEFT && x < BAR_RIGHT && y >= CONTROL_TOP && y < CONTROL_BOTTOM;
    // Holding the button on the bar starts a drag; the drag lasts while it is held.
    const bool dragging = UserInput->MouseDown(MOUSE_LEFT) && (overBar || VolumeDrag == 1);
    // A quick click or a tap is pressed and released between two frames: no frame sees the
    // button held, but the hit on the bar sets the volume all the same.
    if (dragging || (overBar && UserInput->MouseHit(MOUSE_LEFT))) {
        MasterVolume = std::clamp(double(x - BAR_LEFT) / BAR_WIDTH, 0.0, 1.0);
    }
    VolumeDrag = dragging ? 1 : 0;

    const double fade = 1 - blackout;
    const bool active = over || VolumeDrag == 1;
    SetColor(66, 71, 170);
    SetScale(CONTROL_SCALE, CONTROL_SCALE);
    const double iconAlpha = (active ? 1.0 : 0.8) * fade;
    SetAlpha(iconAlpha);
    DrawImage(SoundIconImage, EFFECTS_LEFT, CONTROL_TOP, 3 - EffectsOn);
    DrawImage(SoundIconImage, MUSIC_LEFT, CONTROL_TOP, 1 - MusicOn);
    DrawImage(SoundIconImage, HELP_LEFT, CONTROL_TOP, 5 - ColourHelpOn);

    const int v = int(MasterVolume * BAR_PIXELS);
    const int height = ImageHeight(VolumeImage);
    if (v > 0) DrawSubImageRect(VolumeImage, BAR_LEFT, CONTROL_TOP, v, height, 0, 0, v, height);
    SetAlpha((active ? 0.4 : 0.3) * fade);
    if (v < BAR_PIXELS) {
        DrawSubImageRect(VolumeImage, BAR_LEFT + CONTROL_SCALE * v, CONTROL_TOP, BAR_PIXELS - v,
                         height, v, 0, BAR_PIXELS - v, height);
    }

    // The switch's name as bright as the icons.
    SetAlpha(iconAlpha);
    HelpLabel(overHelp);
    ControlMusic(blackout, fieldShown);
    return 0;
}

int TMusic::HelpLabel(bool overHelp) {
    if (HelpLabelTimed == 1 && ClockDiff(TInput::_Now, HelpToggleMillis) >= LABEL_MILLIS) {
        HelpLabelTimed = 0;
    }
    if ((!overHelp && HelpLabelTimed == 0) || !SilverFont) return 0;
    SetScale(LABEL_SCALE, LABEL_SCALE);
    const int top =
        (CONTROL_TOP + CONTROL_BOTTOM) / 2 - int(SilverFont->_CharSize * LABEL_SCALE / 2);
    SilverFont->Draw(ColourHelpOn == 1 ? "Farbhilfe an" : "Farbhilfe aus", LABEL_LEFT, top,
                     ALIGN_LEFT);
    return 0;
}

int TMusic::_Play(const SoundRef& sound) {
    if (EffectsOn != 1) return 0;
    ChannelRef channel = AllocChannel();
    channel->SetVolume(MasterVolume);
    if (sound) sound->Play(channel);
    return 0;
}

int TMusic::Drop() {
    return _Play(DropSound);
}
int TMusic::Score() {
    return _Play(ScoreSound);
}
int TMusic::Miss() {
    return _Play(MissSound);
}

int TMusic::ControlMusic(double blackout, double fieldShown) {
    const double fade = 1 - blackout;
    // A track is chosen only when none is playing, so a change of screen doesn't cut off the
    // current one.
    if (MusicOn == 1 && (!MusicChannel || !MusicChannel->Playing())) {
        MusicChannel = AllocChannel();
        MusicChannel->SetVolume(MasterVolume * fade);
        // With no field shown and blackout at 0.5 or more neither track starts; the choice comes
        // up again next frame.
        if (fieldShown > 0) {
            if (HouseMusic) HouseMusic->Play(MusicChannel);
        } else if (blackout < 0.5) {
            if (JazzMusic) JazzMusic->Play(MusicChannel);
        }
    }
    // Set on every call, so a playing track follows the volume bar and the fade.
    if (MusicChannel) MusicChannel->SetVolume(MasterVolume * fade);
    return 0;
}

int TMusic::Reset() {
    for (SoundRef* sound : {&JazzMusic, &HouseMusic, &DropSound, &ScoreSound, &MissSound}) {
        *sound = nullptr;
    }
    MusicChannel = nullptr;
    MasterVolume = START_VOLUME;
    EffectsOn = 1;
    MusicOn = 1;
    VolumeDrag = 0;
    ColourHelpOn = 0;
    HelpLabelTimed = 0;
    HelpToggleMillis = 0;
    return 0;
}
