#pragma once
// The headless back end, seen from a test: an injected clock, injected window events, and
// a record of every quad drawn and every sound played. No window, no GL, no audio device.
//
// A whole game runs as a replay: Reset, set a frame script that queues input for coming
// frames, then RunProgram with the game's entry. Each wait of the frame timer advances the
// clock by FrameStep milliseconds and calls the script, which stops the run by returning false.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/TDrawCommand.h"
#include "platform/TLetterbox.h"

class TChannel;

namespace Headless {

// RunProgram's result when the frame script stopped the run.
constexpr int STOPPED_BY_SCRIPT = -1000;

struct TSoundPlay {
    std::string Path;
    double Volume = 0;
    int Channel = 0; // serial number of the channel it was played on
    int32_t Millis = 0;
};

// A fresh platform: clock at startMillis, no hooks, no queued events, no records, start
// draw state, graphics able to open.
void Reset(int32_t startMillis = 1000);

void SetClock(int32_t millis);
void AdvanceClock(int32_t millis);
void SetCalendarSeconds(int32_t seconds);
// Called by every Delay after it has advanced the clock, with the milliseconds asked for.
// Delay takes no real time here; a test whose program waits for something real (an answer
// on a socket) lets it happen in the hook.
void SetDelayHook(std::function<void(int32_t millis)> hook);

// Delivered to the hooks at the next PollSystem.
void QueueEvent(const TEvent& event);
void QueueMouseMove(int x, int y);
void QueueMouseDown(int button);
void QueueMouseUp(int button);
void QueueKeyDown(int code);
void QueueKeyUp(int code);
void QueueKeyChar(int code);
void QueueClose();
// A finger, as a touch screen reports it: put down (a move there, then the left button's
// press), moved, lifted. Fingers are numbered as the system numbers those touching at once;
// the margin is the window's at delivery (TLetterbox::TouchMargin).
void QueueTouchDown(int finger, int x, int y);
void QueueTouchMove(int finger, int x, int y);
void QueueTouchUp(int finger, int x, int y);
// A finger's tap as a recording keeps it: put down and lifted by the first finger, at a place
// of the picture, with the margin it had then (whatever the window is now).
void QueueRecordedTouch(int x, int y, int margin);

// The window as the player has sized it: in window units, and its drawable in pixels (0: the
// same). From then on, pointer positions of queued events are window positions, which reach
// the game on its picture, as the real window maps them. Until set, the window is just the
// size the game opened.
void SetWindowSize(int width, int height, int drawableWidth = 0, int drawableHeight = 0);
const TLetterbox& Letterbox();

// Milliseconds each timer wait advances the clock (10 at 100 Hz).
void SetFrameStep(int32_t millis);
// Called after every timer wait with the number of frames flipped so far.
void SetFrameScript(std::function<bool(int frame)> script);
// Runs the program until it ends; its exit status, or STOPPED_BY_SCRIPT.
int RunProgram(const std::function<void()>& program);

// Quiet: no quad is worked out or kept and no sound is noted, for a replay that needs only
// the world of a game (Reset ends it).
void SetQuiet(bool quiet);

// Makes the next Graphics call fail, as when no window can be opened.
void FailGraphics(const std::string& reason);

int FramesFlipped();
// The quads of the last presented frame, and those drawn since.
const std::vector<TDrawCommand>& LastFrame();
const std::vector<TDrawCommand>& CurrentFrame();
bool MouseHidden();
// What the game offers a touch screen in the latest frame: a way back, the line typed into.
bool WayBackOffered();
TPixelRect TextLineOffered();
std::string WindowTitle();

// Sounds played since Reset, in order.
const std::vector<TSoundPlay>& SoundsPlayed();
// Empties that record: a long run (an hour of play) would otherwise grow it without end.
void ForgetSoundsPlayed();
std::string SelectedAudioOutput();
// Ends every sound that is playing, as if each had reached its end.
void FinishPlaying();
// The volume a channel of this back end is set to.
double ChannelVolume(const TChannel& channel);

} // namespace Headless
