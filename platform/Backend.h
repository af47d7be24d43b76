#pragma once
// What a back end defines: every function below is called by the game or by the shared
// platform code and has its body in exactly one back end (platform/sdl, platform/headless,
// platform/web). A new back end starts here; linking the game without one leaves exactly
// these undefined, which the test `backend_contract` checks against the list below.
// The declarations stay with their callers, in the headers included here.
//
// The list: one function a line, `//   Name  meaning`, grouped by header.
//
// platform/Program.h
//   PlatformInit         brings up what needs no window: events, clock, loaders
//   EndProgram           ends the program at once with an exit status, never returns
// platform/Clock.h
//   MilliSecs            milliseconds since the platform started, a wrapping 32-bit count
//   CalendarSeconds      whole seconds since 1970-01-01 00:00 UTC
//   Delay                sleeps for a number of milliseconds
// platform/TTimer.h
//   TTimer::Create       the frame timer: Wait blocks to the next tick, handling events
// platform/Events.h
//   PollSystem           delivers every pending window event to the hooks (EmitEvent)
// platform/Graphics.h
//   SetGraphicsDriverGL  asks for a back buffer, once before Graphics
//   Graphics             opens the window; 1 on success, 0 with GraphicsError's reason
//   GraphicsError        why the last Graphics failed
//   Flip                 hands the frame drawn to the screen
//   HideMouse            hides the system's pointer over the window
// platform/TDrawCommand.h
//   BackendDraw          draws one quad with its full draw state
// platform/ImageBackend.h
//   BackendImageLoaded   told of each image once loaded, to prepare it ahead of its first draw
// platform/TouchAids.h
//   OfferWayBack         whether Escape leads back now (a touch screen offers a control)
//   OfferTextLine        where the line typed into lies, for the on-screen keyboard
// platform/Audio.h
//   AudioInit            registers the sound outputs, once at start-up
//   AudioDriverExists    whether an output can be opened on this machine
//   SetAudioDriver       selects an output; false when it cannot be opened
//   LoadSound            a sound from a WAV or OGG file, or null
//   AllocChannel         a new free channel
//
// In the browser the web back end also decodes the pictures (platform/PngFile.h,
// platform/TPicturePrefetch.h: stb_image, nothing ahead); on the desktop platform_images does.
// What a back end may build on: TLetterbox (the picture in the window), TTickGrid and
// MonotonicClock.h (a frame timer on the real clock), and with a GL the renderer
// (platform/gl: TGlRenderer, the paths it may offer, GlImageBackend.cpp for BackendImageLoaded).
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Graphics.h"
#include "platform/ImageBackend.h"
#include "platform/Program.h"
#include "platform/TDrawCommand.h"
#include "platform/TTimer.h"
#include "platform/TouchAids.h"
