/*
 * Keeps the hooks sorted by falling priority and passes an event through them in turn, each hook
 * after the first receiving what the one before it returned.
 */
#include "platform/Events.h"

#include <algorithm>
#include <vector>

namespace {

struct THookEntry {
    TEventHook Hook = nullptr;
    void* Context = nullptr;
    int Priority = 0;
};

std::vector<THookEntry> Hooks;

} // namespace

void AddEventHook(TEventHook hook, void* context, int priority) {
    // Stable insertion keeps hooks of equal priority in registration order.
    auto place = std::find_if(Hooks.begin(), Hooks.end(), [priority](const THookEntry& entry) {
        return entry.Priority < priority;
    });
    Hooks.insert(place, THookEntry{hook, context, priority});
}

void ClearEventHooks() {
    Hooks.clear();
}

void EmitEvent(TEvent& event) {
    TEvent* data = &event;
    for (const THookEntry& entry : Hooks) {
        // A hook that returns null does not end the chain: the next one gets id 0 and null data.
        data = entry.Hook(data ? data->id : 0, data, entry.Context);
    }
}
