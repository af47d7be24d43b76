#pragma once
// The server's log lines while it lives: every line LogLine writes, kept for the test instead
// of standard error.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TCapturedLog {
  public:
    TCapturedLog();
    ~TCapturedLog();
    TCapturedLog(const TCapturedLog&) = delete;
    TCapturedLog& operator=(const TCapturedLog&) = delete;

    std::vector<std::string> Taken();
    // Every line so far, each ended by a line break.
    std::string All();
    // How many lines hold `text`.
    int Containing(const std::string& text);
    // The requests and refusals of every summary line so far.
    std::pair<int, int> Summed();

  private:
    std::mutex Lock;
    std::vector<std::string> Lines;
};
