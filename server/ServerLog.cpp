/*
 * Writes the text and its newline under one process-wide lock, then flushes at once.
 */
#include "server/ServerLog.h"

#include <cstdio>
#include <mutex>

void LogLine(const std::string& line) {
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
