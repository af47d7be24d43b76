/*
 * Turns SDL events into the game's own and emits them to its hooks. PollSystem drains the SDL
 * queue and Translate handles one event at a time: pointer positions go through the window's
 * letterbox, keys and buttons through code tables. Fullscreen keys are kept back, both press and
 * release, and the key to keep back is remembered between polls.
 */
#include <SDL.h>

#include "platform/Events.h"
#include "platform/Utf8.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/SdlWindowSize.h"

namespace {

// The key whose press switched fullscreen: its release is the window's too.
SDL_Keycode FullscreenKeyDown = SDLK_UNKNOWN;

void Emit(int id, int data, int x = 0, int y = 0) {
    TEvent event;
    event.id = id;
    event.data = data;
    event.x = x;
    event.y = y;
    EmitEvent(event);
}

// The pointer in window units, on the game's picture.
void EmitPointer(int id, int data, int windowX, int windowY) {
    int x = 0, y = 0;
    WindowLetterbox().ToPicture(windowX, windowY, x, y);
    Emit(id, data, x, y);
}

// The picture has moved under the pointer (fullscreen moves and grows the window at once):
// the game's own pointer stays with the real one.
void FollowPointer() {
    int x = 0, y = 0;
    // With the pointer outside the window nothing is sent, and the game keeps its last position.
    if (PointerOverWindow(x, y)) EmitPointer(EVENT_MOUSEMOVE, 0, x, y);
}

// F11 and Alt+Enter belong to the window, not the game.
bool SwitchesFullscreen(const SDL_Keysym& key) {
    return key.sym == SDLK_F11 ||
           ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT));
}

// SDL numbers the middle button 2 and the right one 3; the game the other way round.
int GameButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT:
        return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_MIDDLE;
    // Zero marks a button the game has no number for; Translate drops the event.
    default:
        return 0;
    }
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        Emit(EVENT_APPTERMINATE, 0);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Emit(EVENT_APPSUSPEND, 0);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Emit(EVENT_APPRESUME, 0);
        // By default SDL follows the closing of the last window with SDL_QUIT, so the game may be
        // told to end twice.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Emit(EVENT_APPTERMINATE, 0);
        // The size has to be taken in before FollowPointer, which maps the pointer through the
        // window's letterbox.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) WindowSizeChanged();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_MOVED) {
            FollowPointer();
        }
        break;
    case SDL_SYSWMEVENT:
        if (WindowSystemEvent(*event.syswm.msg)) FollowPointer();
        break;
    case SDL_KEYDOWN: {
        if (SwitchesFullscreen(event.key.keysym)) {
            // Holding the key down must not flip the window back and forth, but its repeats are
            // still kept from the game.
            if (!event.key.repeat) ToggleFullscreen();
            FullscreenKeyDown = event.key.keysym.sym;
            break;
        }
        const int code = WindowsKeyCode(event.key.keysym.sym);
        if (code != 0) Emit(event.key.repeat ? EVENT_KEYREPEAT : EVENT_KEYDOWN, code);
        // SDL sends no text input for keys such as Enter or Backspace, so their characters are
        // made here. They come with repeats as well as first presses.
        const int character = ControlCharacter(event.key.keysym.sym);
        if (character != 0) Emit(EVENT_KEYCHAR, character);
        break;
    }
    case SDL_KEYUP: {
        // Only the key is compared, not Alt: if Alt is let go before Enter, the release of Enter
        // is still held back. Otherwise the game would see a release without a press.
        if (event.key.keysym.sym == FullscreenKeyDown) {
            FullscreenKeyDown = SDLK_UNKNOWN;
            break;
        }
        const int code = WindowsKeyCode(event.key.keysym.sym);
        if (code != 0) Emit(EVENT_KEYUP, code);
        break;
    }
    case SDL_TEXTINPUT:
        // One text event may carry several characters, as from an input method; each becomes its
        // own event.
        for (char32_t character : DecodeUtf8(event.text.text)) Emit(EVENT_KEYCHAR, int(character));
        break;
    case SDL_MOUSEMOTION:
        EmitPointer(EVENT_MOUSEMOVE, 0, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = GameButton(event.button.button);
        if (button == 0) break;
        EmitPointer(event.type == SDL_MOUSEBUTTONDOWN ? EVENT_MOUSEDOWN : EVENT_MOUSEUP, button,
                    event.button.x, event.button.y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // SDL marks a reversed wheel instead of correcting it, so the sign is turned here: a
        // flipped 2 becomes -2. Sideways scrolling is not read.
        const int notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        Emit(EVENT_MOUSEWHEEL, notches);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Loops until the queue is empty, so events that arrive while a hook runs are handled in the same
// call. SDL wants this on the thread that set up video.
void PollSystem() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
}
