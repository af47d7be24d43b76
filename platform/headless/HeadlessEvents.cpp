/*
 * Queues injected input and delivers it in order when PollSystem runs. Each entry pairs an event
 * with a flag saying whether its position is already on the picture; positions without it are
 * taken as window positions and mapped at delivery, so a window resized after queueing still
 * counts.
 */
#include "platform/headless/HeadlessState.h"

namespace Headless {

void QueueEvent(const TEvent& event) {
    State().Events.push_back({event, false});
}

void QueueMouseMove(int x, int y) {
    TEvent event;
    event.id = EVENT_MOUSEMOVE;
    event.x = x;
    event.y = y;
    QueueEvent(event);
}

namespace {
void QueueWithData(int id, int data) {
    TEvent event;
    event.id = id;
    event.data = data;
    QueueEvent(event);
}
} // namespace

void QueueMouseDown(int button) {
    QueueWithData(EVENT_MOUSEDOWN, button);
}
void QueueMouseUp(int button) {
    QueueWithData(EVENT_MOUSEUP, button);
}
void QueueKeyDown(int code) {
    QueueWithData(EVENT_KEYDOWN, code);
}
void QueueKeyUp(int code) {
    QueueWithData(EVENT_KEYUP, code);
}
void QueueKeyChar(int code) {
    QueueWithData(EVENT_KEYCHAR, code);
}
void QueueClose() {
    QueueWithData(EVENT_APPTERMINATE, 0);
}

namespace {
void QueueTouch(int id, int finger, int x, int y) {
    TEvent event;
    event.id = id;
    // As with the mouse, a move carries no button; press and lift carry the left one.
    event.data = id == EVENT_MOUSEMOVE ? 0 : MOUSE_LEFT;
    event.x = x;
    event.y = y;
    event.pointer = POINTER_TOUCH;
    event.finger = finger;
    QueueEvent(event);
}
} // namespace

void QueueRecordedTouch(int x, int y, int margin) {
    TEvent event;
    event.x = x;
    event.y = y;
    event.pointer = POINTER_TOUCH;
    event.margin = margin;
    for (int id : {EVENT_MOUSEMOVE, EVENT_MOUSEDOWN, EVENT_MOUSEUP}) {
        event.id = id;
        event.data = id == EVENT_MOUSEMOVE ? 0 : MOUSE_LEFT;
        // The flag true keeps PollSystem from mapping the position again and from replacing the
        // recorded margin with the window's present one.
        State().Events.push_back({event, true});
    }
}

void QueueTouchDown(int finger, int x, int y) {
    QueueTouch(EVENT_MOUSEMOVE, finger, x, y);
    QueueTouch(EVENT_MOUSEDOWN, finger, x, y);
}
void QueueTouchMove(int finger, int x, int y) {
    QueueTouch(EVENT_MOUSEMOVE, finger, x, y);
}
void QueueTouchUp(int finger, int x, int y) {
    QueueTouch(EVENT_MOUSEUP, finger, x, y);
}

} // namespace Headless

void PollSystem() {
    auto& events = Headless::State().Events;
    // Runs until the queue is empty, so events that a hook queues during delivery go out in this
    // same call.
    while (!events.empty()) {
        // Event and flag are copied out because pop_front destroys the entry; it is gone before
        // the hooks run.
        TEvent event = events.front().Event;
        const bool onPicture = events.front().OnPicture;
        events.pop_front();
        // Key and close events have no position to map and pass through unchanged.
        if (!onPicture && (event.id == EVENT_MOUSEMOVE || event.id == EVENT_MOUSEDOWN ||
                           event.id == EVENT_MOUSEUP)) {
            const TLetterbox& letterbox = Headless::State().Letterbox;
            letterbox.ToPicture(event.x, event.y, event.x, event.y);
            if (event.pointer == POINTER_TOUCH) event.margin = letterbox.TouchMargin();
        }
        EmitEvent(event);
    }
}
