#include "TCapturedLog.h"

#include <regex>

#include "server/log/ServerLog.h"

TCapturedLog::TCapturedLog() {
    SetLogSink([this](const std::string& line) {
        const std::lock_guard<std::mutex> hold(Lock);
        Lines.push_back(line);
    });
}

TCapturedLog::~TCapturedLog() {
    SetLogSink({});
}

std::vector<std::string> TCapturedLog::Taken() {
    const std::lock_guard<std::mutex> hold(Lock);
    return Lines;
}

std::string TCapturedLog::All() {
    std::string all;
    for (const std::string& line : Taken()) all += line + "\n";
    return all;
}

int TCapturedLog::Containing(const std::string& text) {
    int count = 0;
    for (const std::string& line : Taken()) count += line.find(text) != std::string::npos;
    return count;
}

std::pair<int, int> TCapturedLog::Summed() {
    static const std::regex SUMMARY("^served ([0-9,]+) requests? (.*), ([0-9,]+) refused$");
    std::pair<int, int> sum{0, 0};
    for (const std::string& line : Taken()) {
        std::smatch match;
        if (!std::regex_match(line, match, SUMMARY)) continue;
        sum.first += std::stoi(match[1]);
        sum.second += std::stoi(match[3]);
    }
    return sum;
}
