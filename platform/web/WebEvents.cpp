#include "platform/web/WebEvents.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <vector>

#include "platform/Events.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebKeyMap.h"

namespace {

// An event as the page gave it; a pointer's position is in the canvas's CSS pixels until
// PollSystem maps it onto the picture through the letterbox of that moment.
struct TPageEvent {
    int Id = 0;
    int Data = 0;
    bool Pointer = false;
    int X = 0, Y = 0;
    bool Touch = false;
    int Finger = 0;
};

std::vector<TPageEvent> Pending;
// The key whose press switched fullscreen: its release is the page's too.
int FullscreenKeyDown = 0;

void Queue(int id, int data) {
    Pending.push_back({id, data, false, 0, 0});
}

void QueuePointer(int id, int data, long x, long y) {
    Pending.push_back({id, data, true, int(x), int(y)});
}

void QueueTouch(int id, int data, int finger, long x, long y) {
    Pending.push_back({id, data, true, int(x), int(y), true, finger});
}

// F11 and Alt+Enter belong to the page, not the game.
bool SwitchesFullscreen(int code, const EmscriptenKeyboardEvent& event) {
    return code == 122 || (code == 13 && event.altKey);
}

void ToggleFullscreen() {
    // In the key's own handler, where the browser allows it; the whole page goes
    // fullscreen, and the canvas, which fills it, with it.
    // clang-format off
    EM_ASM({
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else if (document.documentElement.requestFullscreen) {
            document.documentElement.requestFullscreen().catch(function() {});
        }
    });
    // clang-format on
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* /*user*/) {
    // An on-screen keyboard's keys, and an IME's while it composes, come as 229 and name no
    // key: their text follows as input events (keyboard.js) unless the key is refused here.
    if (event->keyCode == 229) return EM_FALSE;
    const int code = WindowsKeyCode(event->keyCode, event->location, event->code);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down && SwitchesFullscreen(code, *event)) {
        if (!event->repeat) ToggleFullscreen();
        FullscreenKeyDown = code;
        return EM_TRUE;
    }
    if (!down && code != 0 && code == FullscreenKeyDown) {
        FullscreenKeyDown = 0;
        return EM_TRUE;
    }
    if (code != 0)
        Queue(down ? (event->repeat ? EVENT_KEYREPEAT : EVENT_KEYDOWN) : EVENT_KEYUP, code);
    if (down) {
        const int control = ControlCharacter(code);
        if (control != 0) {
            Queue(EVENT_KEYCHAR, control);
        } else if (!event->metaKey && !(event->ctrlKey && !event->altKey)) {
            // What the key types ("ä", "ß", "@" with AltGr), whatever the layout.
            const char32_t character = TypedCharacter(event->key);
            if (character != 0) Queue(EVENT_KEYCHAR, int(character));
        }
    }
    // The browser keeps its own shortcuts (with Ctrl or the Meta key, and the function keys);
    // the keys the game reads do not also scroll the page or leave it.
    const bool functionKey = code >= 112 && code <= 123;
    return !event->ctrlKey && !event->metaKey && !functionKey ? EM_TRUE : EM_FALSE;
}

// The browser numbers the buttons 0 left, 1 middle, 2 right.
int GameButton(unsigned short button) {
    switch (button) {
    case 0:
        return MOUSE_LEFT;
    case 1:
        return MOUSE_MIDDLE;
    case 2:
        return MOUSE_RIGHT;
    default:
        return 0;
    }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* /*user*/) {
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        QueuePointer(EVENT_MOUSEMOVE, 0, event->targetX, event->targetY);
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP: {
        const int button = GameButton(event->button);
        if (button == 0) return EM_FALSE;
        QueuePointer(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EVENT_MOUSEDOWN : EVENT_MOUSEUP, button,
                     event->targetX, event->targetY);
        return EM_TRUE;
    }
    default:
        return EM_FALSE;
    }
}

EM_BOOL OnWheel(int /*type*/, const EmscriptenWheelEvent* event, void* /*user*/) {
    // Away from the player (up) is a positive notch, as on the desktop.
    if (event->deltaY < 0) Queue(EVENT_MOUSEWHEEL, 1);
    if (event->deltaY > 0) Queue(EVENT_MOUSEWHEEL, -1);
    return EM_TRUE;
}

// A finger is the left button where it touches: a tap is a click where it lands. Every
// finger goes to the game, which lets only a touch's first one act.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* /*user*/) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        const int finger = touch.identifier;
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            QueueTouch(EVENT_MOUSEMOVE, 0, finger, touch.targetX, touch.targetY);
            QueueTouch(EVENT_MOUSEDOWN, MOUSE_LEFT, finger, touch.targetX, touch.targetY);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            QueueTouch(EVENT_MOUSEMOVE, 0, finger, touch.targetX, touch.targetY);
            break;
        default: // end, cancel
            QueueTouch(EVENT_MOUSEUP, MOUSE_LEFT, finger, touch.targetX, touch.targetY);
            break;
        }
    }
    // No mouse events made up from the touch, no scrolling or zooming of the page.
    return EM_TRUE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* event, void* /*user*/) {
    // The window hears the focus moving between its elements too (the canvas, any control
    // of the page): only its own focus is the game's.
    if (std::strcmp(event->nodeName, "#window") != 0) return EM_FALSE;
    Queue(type == EMSCRIPTEN_EVENT_BLUR ? EVENT_APPSUSPEND : EVENT_APPRESUME, 0);
    return EM_FALSE;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void GlitzerWayBack() {
    Queue(EVENT_KEYDOWN, 27);
    Queue(EVENT_KEYUP, 27);
}

extern "C" EMSCRIPTEN_KEEPALIVE void GlitzerKeyboardTyped(int character) {
    const int control = character == '\n' ? 13 : character;
    if (control == 8 || control == 13) {
        // As the key's own press and release would queue it.
        Queue(EVENT_KEYDOWN, control);
        Queue(EVENT_KEYCHAR, ControlCharacter(control));
        Queue(EVENT_KEYUP, control);
        return;
    }
    const char32_t printable = PrintableCharacter(char32_t(character));
    if (printable != 0) Queue(EVENT_KEYCHAR, int(printable));
}

void ListenToPage() {
    const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(document, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(document, nullptr, EM_TRUE, OnKey);
    emscripten_set_mousemove_callback(CANVAS, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(CANVAS, nullptr, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(CANVAS, nullptr, EM_TRUE, OnWheel);
    emscripten_set_touchstart_callback(CANVAS, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(CANVAS, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(CANVAS, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(CANVAS, nullptr, EM_TRUE, OnTouch);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, OnFocus);
    // The menu of the right button would cover the game.
    // clang-format off
    EM_ASM({
        var canvas = document.querySelector(UTF8ToString($0));
        if (canvas) canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    }, CANVAS);
    // clang-format on
    // A phone's or tablet's on-screen keyboard, on a button of the page's own; the page's
    // controls for a touch screen (touch.js).
    EM_ASM({ Module['glitzerKeyboard'].listen(UTF8ToString($0)); }, CANVAS);
    EM_ASM({ Module['glitzerTouch'].listen(UTF8ToString($0)); }, CANVAS);
}

void PollSystem() {
    // The canvas may have changed its size since the events came: they are mapped through
    // the letterbox the next frame draws in.
    MeasureCanvas();
    std::vector<TPageEvent> events;
    events.swap(Pending);
    for (const TPageEvent& page : events) {
        TEvent event;
        event.id = page.Id;
        event.data = page.Data;
        if (page.Pointer) CanvasLetterbox().ToPicture(page.X, page.Y, event.x, event.y);
        if (page.Touch) {
            event.pointer = POINTER_TOUCH;
            event.finger = page.Finger;
            event.margin = CanvasLetterbox().TouchMargin();
        }
        EmitEvent(event);
    }
}
