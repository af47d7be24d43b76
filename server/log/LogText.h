#pragma once
// A value as it may enter a log line: a client's path or method can be kilobytes long and
// hold any byte, and one line per request must stay one short line.
#include <cstddef>
#include <string>
#include <string_view>

// How many bytes of one value a log line takes at most, before the marker of the cut.
constexpr size_t LOG_VALUE_MAX_BYTES = 200;

// `value` with every control byte (C0, DEL) written as \xNN and a backslash as \\, cut to
// LOG_VALUE_MAX_BYTES with "...(N bytes)" saying how long it was.
std::string LogText(std::string_view value);
