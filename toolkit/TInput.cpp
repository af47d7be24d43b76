/*
 * Collects platform events in raw fields and gives the frame's queries a steady snapshot of them.
 * The constructor registers the static Hook, which passes events to the object in _Target, where
 * Record first asks Acts whether a pointer event counts. Update latches the raw values, so hits,
 * positions and pointer kinds hold until the next Update unless a flush clears them. Typed
 * characters and the application flags skip the snapshot and are read straight from what Record
 * wrote.
 */
#include "toolkit/TInput.h"

#include <cstddef>

TInput* TInput::_Target = nullptr;
int32_t TInput::_Now = 0;

TInput::TInput() {
    AddEventHook(&TInput::Hook, nullptr, 0);
    _Target = this;
    _Now = 0;
}

int TInput::Update(int32_t now) {
    // Polled before latching, so events delivered here count in this frame rather than the next.
    PollSystem();
    _Now = now;
    for (TInputKey& key : _Key) key.Update(now);
    for (TInputMouseKey& button : _MouseKey) button.Update();
    _MouseCoords.Update();
    Pointer = _Pointer;
    Press = _Press;
    Margin = _Margin;
    return 0;
}

const TInputKey* TInput::KeyState(int code) const {
    return code >= 0 && code < KEY_COUNT ? &_Key[size_t(code)] : nullptr;
}

const TInputMouseKey* TInput::MouseState(int button) const {
    return button >= 0 && button < MOUSE_BUTTON_COUNT ? &_MouseKey[size_t(button)] : nullptr;
}

uint8_t TInput::KeyHit(int code) const {
    const TInputKey* key = KeyState(code);
    return key ? key->Hit : 0;
}

uint8_t TInput::KeyDown(int code) const {
    const TInputKey* key = KeyState(code);
    return key ? key->Down : 0;
}

uint8_t TInput::KeyUp(int code) const {
    const TInputKey* key = KeyState(code);
    return key ? key->Up : 0;
}

uint8_t TInput::KeyTrigger(int code) const {
    const TInputKey* key = KeyState(code);
    if (!key) return 0;
    return key->Hit != 0 ? key->Hit : key->Retrigger;
}

uint8_t TInput::GetChar() {
    if (_CharBuffered == 0) return 0;
    --_CharBuffered;
    const uint8_t character = _CharBuffer[_CharBufferOffset];
    _CharBufferOffset = uint8_t(_CharBufferOffset + 1);
    return character;
}

uint8_t TInput::MouseHit(int button) const {
    const TInputMouseKey* state = MouseState(button);
    return state ? state->Hit : 0;
}

uint8_t TInput::MouseDown(int button) const {
    const TInputMouseKey* state = MouseState(button);
    return state ? state->Down : 0;
}

uint8_t TInput::MouseUp(int button) const {
    const TInputMouseKey* state = MouseState(button);
    return state ? state->Up : 0;
}

// Clears raw and latched values alike, so a key still held reads as up until its next key-down
// event. Characters already typed stay buffered.
int TInput::FlushKeys() {
    for (TInputKey& key : _Key) {
        key._State = key._Hit = key._Up = 0;
        key.Down = key.Hit = key.Up = key.Retrigger = 0;
    }
    return 0;
}

int TInput::FlushMouse() {
    for (TInputMouseKey& button : _MouseKey) {
        button._State = button._Hit = button._Up = 0;
        button.Down = button.Hit = button.Up = 0;
    }
    return 0;
}

TEvent* TInput::Hook(int /*id*/, TEvent* data, void* /*context*/) {
    if (data && _Target) _Target->Record(*data);
    return data;
}

// Counts fingers as it judges, so it must run exactly once per pointer event. Example: finger 5
// lands and acts, finger 7 lands and is refused; once 5 lifts, 7 matches no acting finger and
// stays ignored until the count is back at 0.
bool TInput::Acts(const TEvent& event) {
    if (event.pointer != POINTER_TOUCH) return true;
    switch (event.id) {
    case EVENT_MOUSEDOWN:
        // A second finger, a pinch's or a palm's, presses nothing.
        if (_FingersDown++ > 0) return false;
        _ActingFinger = event.finger;
        return true;
    case EVENT_MOUSEUP: {
        // The count can already be 0 when a finger lifts after a suspend has reset it.
        if (_FingersDown > 0) --_FingersDown;
        const bool acting = event.finger == _ActingFinger;
        // Lifted first, it leaves the others to the end of the touch without a say.
        if (acting) _ActingFinger = NO_FINGER;
        return acting;
    }
    case EVENT_MOUSEMOVE:
        // A finger's way to its press comes before the press.
        return _FingersDown == 0 || event.finger == _ActingFinger;
    default:
        return true;
    }
}

void TInput::Record(const TEvent& event) {
    const bool pointerEvent =
        event.id == EVENT_MOUSEDOWN || event.id == EVENT_MOUSEUP || event.id == EVENT_MOUSEMOVE;
    if (pointerEvent) {
        // A refused event stops here, before it can change the kind, the buttons or the position.
        if (!Acts(event)) return;
        _Pointer = event.pointer;
        if (event.id == EVENT_MOUSEDOWN && event.data == MOUSE_LEFT) {
            _Press = event.pointer;
            _Margin = event.pointer == POINTER_TOUCH ? event.margin : 0;
        }
    }
    // Codes outside the tables find no state and are ignored.
    TInputKey* key =
        event.data >= 0 && event.data < KEY_COUNT ? &_Key[size_t(event.data)] : nullptr;
    TInputMouseKey* button = event.data >= 0 && event.data < MOUSE_BUTTON_COUNT
                                 ? &_MouseKey[size_t(event.data)]
                                 : nullptr;
    switch (event.id) {
    case EVENT_KEYDOWN:
        if (key) {
            key->_State = 1;
            ++key->_Hit;
        }
        break;
    case EVENT_KEYUP:
        if (key) {
            key->_State = 0;
            ++key->_Up;
        }
        break;
    case EVENT_KEYCHAR:
        // At most 255 characters are held, as the 8-bit count would wrap to 0 at 256; further ones
        // are dropped. The index wraps with the 256-byte ring: offset 250 with 10 buffered writes
        // to index 4.
        if (_CharBuffered < 255) {
            _CharBuffer[uint8_t(_CharBufferOffset + _CharBuffered)] = uint8_t(event.data & 0xFF);
            ++_CharBuffered;
        }
        break;
    case EVENT_MOUSEDOWN:
        if (button) {
            button->_State = 1;
            ++button->_Hit;
        }
        break;
    case EVENT_MOUSEUP:
        if (button) {
            button->_State = 0;
            ++button->_Up;
        }
        break;
    case EVENT_MOUSEMOVE:
        _MouseCoords._x = event.x;
        _MouseCoords._y = event.y;
        break;
    case EVENT_MOUSEWHEEL:
        // Added unsigned, since signed overflow would be undefined.
        _MouseCoords._z = int(uint32_t(_MouseCoords._z) + uint32_t(event.data));
        break;
    case EVENT_APPSUSPEND:
        // A release that never arrives during the suspension would otherwise leave a key or finger
        // stuck down.
        FlushKeys();
        FlushMouse();
        _FingersDown = 0;
        _ActingFinger = NO_FINGER;
        _AppSuspended = 1;
        break;
    case EVENT_APPRESUME:
        _AppSuspended = 0;
        break;
    case EVENT_APPTERMINATE:
        _AppTerminate = 1;
        break;
    default:
        break;
    }
}
