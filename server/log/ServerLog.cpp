/*
 * Hands a line to standard error or to the sink, under one mutex that also guards replacing the
 * sink.
 */
#include "server/log/ServerLog.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

} // namespace

void LogLine(const std::string& line) {
    const std::lock_guard<std::mutex> lock(LogMutex());
    if (Sink()) {
        // The sink runs with the mutex held, so it must not call LogLine or SetLogSink itself.
        Sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void SetLogSink(std::function<void(const std::string&)> sink) {
    const std::lock_guard<std::mutex> lock(LogMutex());
    Sink() = std::move(sink);
}
