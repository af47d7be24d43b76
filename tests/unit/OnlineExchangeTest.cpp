/*
 * Puts the platform, the lists and the server settings into a known state around each test, and
 * runs the exchange with its standard output captured.
 */
#include "OnlineExchangeTest.h"

#include "highscores/HighscoreGlobals.h"
#include "platform/TNetwork.h"
#include "platform/headless/Headless.h"

void OnlineExchangeTest::SetUp() {
    Headless::Reset();
    THighscoreList::Init();
    Saved = HighscoreServer();
}

void OnlineExchangeTest::TearDown() {
    SetHighscoreServer(Saved);
    TNetwork::SetHostLookup(nullptr);
    Headless::Reset();
}

void OnlineExchangeTest::UseServer(int port, int32_t connectMillis) {
    SetHighscoreServer({"127.0.0.1", HOST_HEADER, port, connectMillis});
}

std::string OnlineExchangeTest::NetLoad(THighscoreList& list) {
    testing::internal::CaptureStdout();
    list.NetLoad();
    return testing::internal::GetCapturedStdout();
}

bool OnlineExchangeTest::NetLoadAnswered(THighscoreList& list, LoopbackServer& server) {
    bool asked = false;
    bool delivered = false;
    Headless::SetDelayHook([&](int32_t) {
        // Only the first wait calls WaitDelivered; later ones leave its result untouched.
        if (asked) return;
        asked = true;
        delivered = server.WaitDelivered(0);
    });
    NetLoad(list);
    // The hook holds references to this call's locals, so it must go before they do.
    Headless::SetDelayHook(nullptr);
    return delivered;
}
