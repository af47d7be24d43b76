#include "platform/TNetDeadline.h"

#include <algorithm>

TNetDeadline::TNetDeadline(int32_t millis)
    : At(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(millis, 0))) {}

int32_t TNetDeadline::MillisLeft() const {
    const auto left = At - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    // Rounded up, so that a wait of this length never ends before the deadline.
    return static_cast<int32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}
