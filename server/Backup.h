#pragma once
// The operator's backup of the SQLite store while the server serves, and its restore.
#include <ostream>
#include <string>

#include "server/settings/TServerSettings.h"

bool IsBackupCommand(const std::string& command);
// "backup FILE", "restore FILE": the exit status (0, or 1 with a line on `errors`).
int RunBackupCommand(const TServerSettings& settings, std::ostream& out, std::ostream& errors);
