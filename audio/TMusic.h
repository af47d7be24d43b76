#pragma once
// Music, sound effects and the sound control in the top left corner of every screen.
#include <cstdint>

#include "platform/Audio.h"
#include "platform/TImage.h"

class TMusic {
  public:
    TMusic() = delete;

    static int Load();
    // Back to the state a run starts in: no sounds, no music playing, effects and music on,
    // the volume bar at its start, no drag, the colour help off (until its file is read).
    static int Reset();
    // Once a frame, after all screens: the control's input and drawing, then the music. The
    // shell says how dark the picture is (0 to 1, 1 is black) and how far the play field is
    // shown (0 to 1): the control fades with the picture, the track follows the screen.
    static int Control(double blackout, double fieldShown);
    static int _Play(const SoundRef& sound);
    static int Drop();
    static int Score();
    static int Miss();
    static int ControlMusic(double blackout, double fieldShown);
    // The switch's name beside it while pointed at and for a moment after each toggle, in the
    // control's colour and alpha.
    static int HelpLabel(bool overHelp);

    static SoundRef JazzMusic;
    static SoundRef HouseMusic;
    static SoundRef DropSound;
    static SoundRef ScoreSound;
    static SoundRef MissSound;
    static ChannelRef MusicChannel;
    static double MasterVolume;
    static int EffectsOn;
    static int MusicOn;
    static int VolumeDrag;
    static int ColourHelpOn;        // a symbol beside every colour of gift and light; kept
                                    // between runs (TColourHelpFile)
    static ImageRef SoundIconImage; // music on/off, effects on/off, colour help on/off
    static ImageRef VolumeImage;    // the volume bar

    static int HelpLabelTimed;       // 1 from a toggle of the colour help until its name has
                                     // shown long enough
    static int32_t HelpToggleMillis; // frame clock at the last toggle
};
