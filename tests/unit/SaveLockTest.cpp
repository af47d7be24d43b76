// The save lock on the desktop: held by one save at a time, for the directory where the file
// lives, so that a game linking the file from another directory waits for it too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "ScratchDirectory.h"
#include "platform/TSaveLock.h"

namespace {

// Takes the lock for path on a thread of its own; Held once it has it.
class TLockTaker {
  public:
    explicit TLockTaker(const std::string& path)
        : Thread([this, path] {
              TSaveLock lock(path);
              Held = lock.Held();
              while (!Done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }) {}
    ~TLockTaker() {
        Done = true;
        Thread.join();
    }
    std::atomic<bool> Held{false};

  private:
    std::atomic<bool> Done{false};
    std::thread Thread;
};

TEST(SaveLock, OneSaveAtATimeAlsoThroughALinkFromAnotherDirectory) {
    ScratchDirectory scratch;
    std::filesystem::create_directory("saves");
    std::filesystem::create_directory("other");
    { std::ofstream("saves/highscore.dat") << ""; }
    std::filesystem::create_symlink("../saves/highscore.dat", "other/highscore.dat");
    auto first = std::make_unique<TSaveLock>("saves/highscore.dat");
    ASSERT_TRUE(first->Held());
    TLockTaker second("other/highscore.dat");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(second.Held) << "two saves held the lock at once";
    first.reset();
    for (int i = 0; i < 100 && !second.Held; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(second.Held) << "the lock was not had once the first save let go";
}

} // namespace
