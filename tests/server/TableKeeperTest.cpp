// The tables the server keeps: a change made elsewhere (another server, the operator) shows
// by the keeper's next read, and a read that began before the writer's newer table does not
// replace it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "ScratchSqlite.h"
#include "TForwardingStore.h"
#include "TestEntries.h"
#include "server/exchange/TEntryWriter.h"
#include "server/exchange/TGameReply.h"
#include "server/exchange/TTableKeeper.h"

namespace {

// A connection whose reads of the game's table can be held once they have read: what they
// give back is then older than what was stored meanwhile.
class TLateStore : public TForwardingStore {
  public:
    using TForwardingStore::TForwardingStore;
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override {
        const bool read = TForwardingStore::Best(count, from, until, rows);
        std::unique_lock<std::mutex> hold(Lock);
        if (count != GAME_REPLY_ROWS || !Holding) return read;
        ++Held;
        Changed.notify_all();
        Changed.wait(hold, [this] { return Released > 0 || !Holding; });
        if (Released > 0) --Released;
        return read;
    }
    void Hold() {
        const std::lock_guard<std::mutex> hold(Lock);
        Holding = true;
    }
    bool WaitUntilHeld(int reads) {
        std::unique_lock<std::mutex> hold(Lock);
        return Changed.wait_for(hold, std::chrono::seconds(30), [&] { return Held >= reads; });
    }
    void ReleaseOne() {
        const std::lock_guard<std::mutex> hold(Lock);
        ++Released;
        Changed.notify_all();
    }
    void LetGo() {
        const std::lock_guard<std::mutex> hold(Lock);
        Holding = false;
        Changed.notify_all();
    }

  private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool Holding = false;
    int Held = 0;
    int Released = 0;
};

// Polls: the keeper's reads are its own thread's.
bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

using TableKeeper = ScratchSqlite;

} // namespace

TEST_F(TableKeeper, ChangesMadeElsewhereShowByItsNextRead) {
    const std::unique_ptr<TScoreStore> elsewhere = Open();
    ASSERT_TRUE(elsewhere);
    int stored = 0;
    ASSERT_TRUE(StoreList(*elsewhere, {Entry("Anna", 500)}, stored));
    TTableKeeper tables(Open());
    std::string error;
    ASSERT_TRUE(tables.Start(error)) << error;
    ASSERT_EQ(Names(tables.GameRows()), std::vector<std::string>{"Anna"});

    // Another server stores a better entry, and the operator hides Anna.
    ASSERT_TRUE(StoreList(*elsewhere, {Entry("Bob", 900)}, stored));
    std::vector<TStoredEntry> all;
    ASSERT_TRUE(elsewhere->All(all));
    bool found = false;
    ASSERT_TRUE(elsewhere->SetHidden(all.front().Id, true, found));
    ASSERT_TRUE(found);
    EXPECT_TRUE(
        WaitFor([&] { return Names(tables.GameRows()) == std::vector<std::string>{"Bob"}; }));
    ASSERT_TRUE(elsewhere->SetHidden(all.front().Id, false, found));
    EXPECT_TRUE(WaitFor([&] {
        return Names(tables.GameRows()) == std::vector<std::string>{"Bob", "Anna"};
    }));
}

TEST_F(TableKeeper, ATableReadBeforeAWriteDoesNotReplaceTheWritersNewerOne) {
    std::unique_ptr<TScoreStore> reading = Open();
    ASSERT_TRUE(reading);
    auto late = std::make_unique<TLateStore>(std::move(reading));
    TLateStore& held = *late;
    TTableKeeper tables(std::move(late));
    // Whatever fails, the keeper's thread is let go before the keeper waits for it to end.
    const struct TLetGo {
        TLateStore& Store;
        ~TLetGo() { Store.LetGo(); }
    } letGo{held};
    std::string error;
    ASSERT_TRUE(tables.Start(error)) << error;
    TEntryWriter writer(Open(), &tables);

    // The keeper's next read has read the empty table; meanwhile a player's entry is stored.
    held.Hold();
    ASSERT_TRUE(held.WaitUntilHeld(1));
    std::promise<bool> outcome;
    writer.Submit({Entry("Neu", 200)},
                  [&](bool ok, int, const std::string&) { outcome.set_value(ok); });
    ASSERT_TRUE(outcome.get_future().get());
    EXPECT_EQ(Names(tables.GameRows()), std::vector<std::string>{"Neu"});

    // The old read comes back; once the keeper is on to its next one, it has taken it in.
    held.ReleaseOne();
    const bool next = held.WaitUntilHeld(2);
    EXPECT_EQ(Names(tables.GameRows()), std::vector<std::string>{"Neu"})
        << "a table read before the write replaced the writer's";
    EXPECT_TRUE(next);
}
