#pragma once
// Polls another thread's doing: true once `condition` holds, false when it has not within 30 s.
#include <functional>

bool WaitFor(const std::function<bool()>& condition);
