#pragma once
// One line per request on standard error, whole even when threads log at once.
#include <functional>
#include <string>

void LogLine(const std::string& line);

// For tests: the lines go to `sink` instead of standard error; an empty one sends them back.
void SetLogSink(std::function<void(const std::string&)> sink);
