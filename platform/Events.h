#pragma once
// Window events and the hook they are delivered to, synchronously on the game thread.

// Event ids as the input state expects them.
enum TEventId : int {
    EVENT_APPSUSPEND = 0x101,
    EVENT_APPRESUME = 0x102,
    EVENT_APPTERMINATE = 0x103,
    EVENT_KEYDOWN = 0x201,
    EVENT_KEYUP = 0x202,
    EVENT_KEYCHAR = 0x203,
    EVENT_KEYREPEAT = 0x204,
    EVENT_MOUSEDOWN = 0x401,
    EVENT_MOUSEUP = 0x402,
    EVENT_MOUSEMOVE = 0x403,
    EVENT_MOUSEWHEEL = 0x404,
};

// Mouse buttons as the events number them.
enum TMouseButton : int { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 3 };

// What moved or pressed the pointer: a finger's press counts for what it lands near, a
// mouse's only for what it is over.
enum TPointerKind : int { POINTER_MOUSE = 0, POINTER_TOUCH = 1 };

// How far around a target a finger's press still counts for it, in the window's units (CSS
// pixels in the browser): about 7 mm on a phone's screen.
constexpr int TOUCH_MARGIN_WINDOW_UNITS = 44;

struct TEvent {
    int id = 0;
    void* source = nullptr;
    int data = 0; // key code, character code, mouse button or wheel notches
    int mods = 0;
    int x = 0;
    int y = 0;
    void* extra = nullptr;
    // Of a pointer event: what made it and, for a finger, which one (as the system numbers
    // the fingers touching at once) and its margin in the picture's pixels at the scale the
    // picture had then.
    int pointer = POINTER_MOUSE;
    int finger = 0;
    int margin = 0;
};

// A hook receives every emitted event and returns it (or another object) for the next hook.
using TEventHook = TEvent* (*)(int id, TEvent* data, void* context);

// Registers a hook; hooks with a higher priority run first, equal ones in registration order.
void AddEventHook(TEventHook hook, void* context, int priority);
// Removes every hook (used when a test starts the game anew).
void ClearEventHooks();
// Hands one event to the hooks.
void EmitEvent(TEvent& event);
// Lets the platform deliver all pending window events to the hooks.
void PollSystem();
