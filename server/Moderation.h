#pragma once
// The operator's commands on the database, without a network surface: list every entry,
// hide one from every table, show it again.
#include <ostream>

#include "server/settings/TServerSettings.h"
#include "server/store/TScoreStore.h"

// Runs settings.Command on the store; the exit status (0, or 1 with a line on `errors`).
int RunModeration(const TServerSettings& settings, TScoreStore& store, std::ostream& out,
                  std::ostream& errors);
