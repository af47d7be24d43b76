#pragma once
// Removal for a player who asks: their entries deleted from the store and recorded in the
// removals file, which the server applies again at every start, so that a backup from before
// the removal, restored, does not bring them back.
#include <ostream>
#include <string>

#include "server/settings/TServerSettings.h"

// The removals file the settings name: --removals, else the SQLite file's name with
// ".removals", else (PostgreSQL) "glitzerpost-removals" in the working directory.
std::string RemovalFileFor(const TServerSettings& settings);

bool IsRemovalCommand(const std::string& command);
// "remove ID", "remove-name NAME [--yes]": the exit status (0, or 1 with a line on `errors`).
int RunRemovalCommand(const TServerSettings& settings, std::ostream& out, std::ostream& errors);

// Deletes again every entry the removals file names, saying on `log` how many it found; a
// server does this before it serves. False, with `error` in one line, when the file cannot be
// read or the store not opened or written.
bool ReapplyRemovals(const TServerSettings& settings, std::ostream& log, std::string& error);
