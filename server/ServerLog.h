#pragma once
// One line per request on standard error, whole even when threads log at once.
#include <string>

void LogLine(const std::string& line);
