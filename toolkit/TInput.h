#pragma once
// The input state: a hook records every key, mouse and application event in raw counters;
// once per frame Update turns them into the snapshot that every query of that frame reads.
#include <array>
#include <cstdint>

#include "platform/Events.h"
#include "toolkit/TInputKey.h"
#include "toolkit/TInputMouseCoords.h"
#include "toolkit/TInputMouseKey.h"

class TInput {
  public:
    // Key states exist for codes 0 to 254; mouse buttons are numbered 0 to 3.
    static constexpr int KEY_COUNT = 255;
    static constexpr int MOUSE_BUTTON_COUNT = 4;
    static constexpr int NO_FINGER = -1;

    // Registers the hook and makes this object the one the hook writes into.
    TInput();
    virtual ~TInput() = default;
    TInput(const TInput&) = delete;
    TInput& operator=(const TInput&) = delete;

    // Lets the platform deliver pending events, then latches the snapshot for time now.
    int Update(int32_t now);
    uint8_t KeyHit(int code) const;
    uint8_t KeyDown(int code) const;
    uint8_t KeyUp(int code) const;
    // The presses of this frame, or else the auto-repeats that fell due.
    uint8_t KeyTrigger(int code) const;
    // Removes and returns the oldest typed character; 0 when none is buffered.
    uint8_t GetChar();
    int MouseX() const { return _MouseCoords.x; }
    int MouseY() const { return _MouseCoords.y; }
    int MouseZ() const { return _MouseCoords.z; }
    int MouseXSpeed() const { return _MouseCoords.SpeedX; }
    int MouseYSpeed() const { return _MouseCoords.SpeedY; }
    int MouseZSpeed() const { return _MouseCoords.SpeedZ; }
    uint8_t MouseHit(int button) const;
    uint8_t MouseDown(int button) const;
    uint8_t MouseUp(int button) const;
    // What made the pointer's latest event (POINTER_MOUSE, POINTER_TOUCH), and of the latest
    // left press: what made it and its margin in the picture's pixels (0 for a mouse).
    int PointerKind() const { return Pointer; }
    int PressKind() const { return Press; }
    int PressMargin() const { return Margin; }
    int FlushKeys();
    int FlushMouse();
    uint8_t AppSuspended() const { return _AppSuspended; }
    uint8_t AppTerminate() const { return _AppTerminate; }

    static TEvent* Hook(int id, TEvent* data, void* context);

    std::array<TInputKey, KEY_COUNT> _Key{};
    std::array<TInputMouseKey, MOUSE_BUTTON_COUNT> _MouseKey{};
    TInputMouseCoords _MouseCoords{};
    std::array<uint8_t, 256> _CharBuffer{};
    uint8_t _CharBufferOffset = 0;
    uint8_t _CharBuffered = 0;
    uint8_t _AppSuspended = 0;
    uint8_t _AppTerminate = 0;
    // The pointer's raw kind and press, and the fingers on the screen: of a touch, from its
    // first finger down until the last is lifted, only the first finger acts.
    int _Pointer = POINTER_MOUSE;
    int _Press = POINTER_MOUSE;
    int _Margin = 0;
    int _FingersDown = 0;
    int _ActingFinger = NO_FINGER;
    // Their snapshot.
    int Pointer = POINTER_MOUSE;
    int Press = POINTER_MOUSE;
    int Margin = 0;

    static TInput* _Target; // the object the hook writes into: the latest constructed
    static int32_t _Now;    // the time given to the latest Update

  private:
    const TInputKey* KeyState(int code) const;
    const TInputMouseKey* MouseState(int button) const;
    void Record(const TEvent& event);
    // Whether a pointer event acts: a mouse's always, a finger's if it is the touch's first.
    bool Acts(const TEvent& event);
};
