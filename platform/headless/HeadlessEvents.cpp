/*
 * Holds injected events in a queue until PollSystem hands them to the hooks, oldest first. The
 * Queue functions only append, so a test sees no effect before the program polls.
 */
#include "platform/headless/HeadlessState.h"

namespace Headless {

void QueueEvent(const TEvent& event) {
    State().Events.push_back(event);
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

} // namespace Headless

void PollSystem() {
    auto& events = Headless::State().Events;
    while (!events.empty()) {
        TEvent event = events.front();
        // Removed before it is emitted, so a hook may queue further events; this same loop
        // delivers them too.
        events.pop_front();
        // Pointer positions are queued in window units and mapped only now, with the letterbox in
        // force at delivery. Other events pass unchanged.
        if (event.id == EVENT_MOUSEMOVE || event.id == EVENT_MOUSEDOWN ||
            event.id == EVENT_MOUSEUP) {
            Headless::State().Letterbox.ToPicture(event.x, event.y, event.x, event.y);
        }
        EmitEvent(event);
    }
}
