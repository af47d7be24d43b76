#pragma once
// One POST of a form to the highscore server (HighscoreServer()), the way the online exchange
// talks to it: resolving and connecting by a deadline on the machine's clock, the request sent
// as far as the system takes it at once, then a wait of at most HIGHSCORE_REPLY_MILLIS on the
// game's clock for the first data to arrive, which alone is read; what the system did not take
// at once is sent on during that wait.
#include <functional>
#include <string>

#include "platform/TNetDeadline.h"
#include "platform/TReceiveBuffer.h"

// `sent` runs once the request has gone, `received` with the first data that arrived (not at
// all when none came in time). False when no connection could be made.
bool PostHighscoreForm(const std::string& path, const std::string& body,
                       const TNetDeadline& connectBy, const std::function<void()>& sent,
                       const std::function<void(TReceiveBuffer&)>& received);
