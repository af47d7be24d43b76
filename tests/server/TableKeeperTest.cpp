// The tables the server keeps: a change made elsewhere (another server, the operator) shows
// by the keeper's next read, and a read that began before the writer's newer table does not
// replace it.
#include <gtest/gtest.h>

#include <future>

#include "ScratchSqlite.h"
#include "TForwardingStore.h"
#include "TGate.h"
#include "TestEntries.h"
#include "WaitFor.h"
#include "server/exchange/TEntryWriter.h"
#include "server/exchange/TGameReply.h"
#include "server/exchange/TTableKeeper.h"

namespace {

// A connection whose reads of the game's table wait at `gate` once they have read: what they
// give back is then older than what was stored meanwhile.
class TLateStore : public TForwardingStore {
  public:
    TLateStore(std::unique_ptr<TScoreStore> inner, TGate& gate)
        : TForwardingStore(std::move(inner)), Gate(gate) {}
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override {
        const bool read = TForwardingStore::Best(count, from, until, rows);
        if (count == GAME_REPLY_ROWS) Gate.PassOrWait();
        return read;
    }

  private:
    TGate& Gate;
};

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
    TGate gate;
    TTableKeeper tables(std::make_unique<TLateStore>(std::move(reading), gate));
    // Whatever fails, the keeper's thread is let go before the keeper waits for it to end.
    const struct TOpenAtTheEnd {
        TGate& Gate;
        ~TOpenAtTheEnd() { Gate.Open(); }
    } openAtTheEnd{gate};
    std::string error;
    ASSERT_TRUE(tables.Start(error)) << error;
    TEntryWriter writer(Open(), &tables);

    // The keeper's next read has read the empty table; meanwhile a player's entry is stored.
    gate.Close();
    ASSERT_TRUE(gate.WaitUntilHeld(1));
    std::promise<bool> outcome;
    writer.Submit({Entry("Neu", 200)},
                  [&](bool ok, int, const std::string&) { outcome.set_value(ok); });
    ASSERT_TRUE(outcome.get_future().get());
    EXPECT_EQ(Names(tables.GameRows()), std::vector<std::string>{"Neu"});

    // The old read comes back; once the keeper is on to its next one, it has taken it in.
    gate.LetOneThrough();
    ASSERT_TRUE(gate.WaitUntilHeld(2));
    EXPECT_EQ(Names(tables.GameRows()), std::vector<std::string>{"Neu"})
        << "a table read before the write replaced the writer's";
}
