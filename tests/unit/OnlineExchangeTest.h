#pragma once
// The fixture of the online exchange's tests: a fresh headless platform and fresh lists, the
// highscore server pointed at a test's own loopback port, and the system's resolver and the
// build's server settings back in place afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LoopbackServer.h"
#include "highscores/THighscoreList.h"
#include "highscores/THighscoreServer.h"

class OnlineExchangeTest : public testing::Test {
  protected:
    static constexpr const char* HOST_HEADER = "highscores.example";

    void SetUp() override;
    void TearDown() override;

    // Connects to 127.0.0.1 at this port from now on.
    void UseServer(int port, int32_t connectMillis = 3000);
    // Runs list.NetLoad and gives what it wrote to standard output.
    std::string NetLoad(THighscoreList& list);
    // The same against a server that answers: every wait of the exchange (which takes no real
    // time here) first lets the server's first part arrive. False when it never did.
    bool NetLoadAnswered(THighscoreList& list, LoopbackServer& server);

  private:
    THighscoreServer Saved;
};
