// Every GL test program closes its window and the platform before it ends: the software
// GL's worker threads are then gone when the leak checker stops the process to look at it
// (under load it once caught a thread on its way out, and crashed).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/SdlShutdown.h"

namespace {

class TGlTestEnvironment : public testing::Environment {
  public:
    void TearDown() override {
        ShutdownAudio();
        ShutdownWindow();
        SDL_Quit();
    }
};

[[maybe_unused]] testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TGlTestEnvironment);

} // namespace
