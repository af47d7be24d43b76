// The server's writer: the submissions waiting together go to the database in one go, each
// told its own outcome; the memory learns what was stored; a failed write is tried again
// until it stores, and only then told; what may wait is bounded; what waits at the end is
// still written.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "ScratchSqlite.h"
#include "TForwardingStore.h"
#include "TGate.h"
#include "TestEntries.h"
#include "server/exchange/TEntryWriter.h"
#include "server/exchange/TTableKeeper.h"
#include "server/store/sqlite/TSqliteStore.h"

namespace {

// An SQLite connection that holds each write until the test lets it go, and records the
// lists it was given each time.
class THeldStore : public TForwardingStore {
  public:
    explicit THeldStore(std::unique_ptr<TScoreStore> inner) : TForwardingStore(std::move(inner)) {}
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override {
        std::unique_lock<std::mutex> hold(Lock);
        Batches.push_back(lists.size());
        Changed.notify_all();
        Changed.wait(hold, [this] { return Released > 0; });
        --Released;
        if (Failing) {
            ++Failed;
            Changed.notify_all();
            stored.assign(lists.size(), -1);
            return false;
        }
        return TForwardingStore::StoreLists(lists, stored);
    }
    std::string LastError() const override {
        return Failing ? "disk on fire" : TForwardingStore::LastError();
    }
    int GatherMillis() const override { return Gather; }
    // The table's read after a write waits at the gate, when one is given.
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override {
        if (BestGate) BestGate->PassOrWait();
        return TForwardingStore::Best(count, from, until, rows);
    }

    void Fail(bool failing) {
        const std::lock_guard<std::mutex> hold(Lock);
        Failing = failing;
    }
    void WaitForFailures(int count) {
        std::unique_lock<std::mutex> hold(Lock);
        Changed.wait(hold, [&] { return Failed >= count; });
    }

    void Release(int writes) {
        const std::lock_guard<std::mutex> hold(Lock);
        Released += writes;
        Changed.notify_all();
    }
    void WaitForBatches(size_t count) {
        std::unique_lock<std::mutex> hold(Lock);
        Changed.wait(hold, [&] { return Batches.size() >= count; });
    }

    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<size_t> Batches;
    int Released = 0;
    int Failed = 0;
    std::atomic<bool> Failing{false};
    std::atomic<int> Gather{0};
    TGate* BestGate = nullptr;
};

struct TOutcome {
    bool Ok = false;
    int Stored = -1;
    std::string Error;
    bool Done = false;
};

class EntryWriter : public ScratchSqlite {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScratchSqlite::SetUp());
        auto inner = Open();
        ASSERT_TRUE(inner);
        auto held = std::make_unique<THeldStore>(std::move(inner));
        Held = held.get();
        Writer = std::make_unique<TEntryWriter>(std::move(held));
    }
    void TearDown() override {
        if (Held) Held->Release(1000);
        Writer.reset();
        ScratchSqlite::TearDown();
    }
    void Submit(const std::vector<TStoredEntry>& entries, TOutcome& outcome) {
        Writer->Submit(entries, [this, &outcome](bool ok, int stored, const std::string& error) {
            const std::lock_guard<std::mutex> hold(OutcomeLock);
            outcome = {ok, stored, error, true};
            OutcomeChanged.notify_all();
        });
    }
    void WaitFor(const TOutcome& outcome) {
        std::unique_lock<std::mutex> hold(OutcomeLock);
        OutcomeChanged.wait(hold, [&] { return outcome.Done; });
    }

    THeldStore* Held = nullptr;
    std::unique_ptr<TEntryWriter> Writer;
    std::mutex OutcomeLock;
    std::condition_variable OutcomeChanged;
};

TEST_F(EntryWriter, WritesTheSubmissionsThatWaitedTogetherAndTellsEachItsOwn) {
    TOutcome first, second, third;
    Submit({Entry("Anna", 500)}, first);
    Held->WaitForBatches(1); // the writer is busy with the first...
    Submit({Entry("Bob", 400), Entry("Anna", 500)}, second);
    Submit({Entry("Bob", 400), Entry("Cleo", 300)}, third);
    Held->Release(2); // ...while the others wait, then go in one write
    WaitFor(first);
    WaitFor(second);
    WaitFor(third);
    EXPECT_EQ(Held->Batches, (std::vector<size_t>{1, 2}));
    EXPECT_TRUE(first.Ok && second.Ok && third.Ok);
    EXPECT_EQ(first.Stored, 1);
    EXPECT_EQ(second.Stored, 1); // Anna was the first's
    EXPECT_EQ(third.Stored, 1);  // Bob was the second's

    // Known now: a list sent again is done at once, without the database.
    TOutcome again;
    Submit({Entry("Anna", 500), Entry("Bob", 400), Entry("Cleo", 300)}, again);
    EXPECT_TRUE(again.Done) << "a known list waited for the writer";
    EXPECT_TRUE(again.Ok);
    EXPECT_EQ(again.Stored, 0);
    EXPECT_EQ(Held->Batches.size(), 2u);
}

TEST_F(EntryWriter, WaitsForMoreSubmissionsAsLongAsTheStoreAsksThenWritesThemTogether) {
    // A minute: the write starts when enough have come.
    Held->Gather = 60000;
    const size_t enough = TEntryWriter::GATHER_ENOUGH;
    std::vector<TOutcome> outcomes(enough);
    for (size_t i = 0; i < enough; ++i) {
        Submit({Entry("Spieler " + std::to_string(i), 100)}, outcomes[i]);
        // Time for the writer to take the first on its own, were it not to wait.
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Held->Release(static_cast<int>(enough));
    for (const TOutcome& outcome : outcomes) WaitFor(outcome);
    EXPECT_EQ(Held->Batches, (std::vector<size_t>{enough}));
    for (const TOutcome& outcome : outcomes) EXPECT_TRUE(outcome.Ok && outcome.Stored == 1);
}

TEST_F(EntryWriter, AFailedWriteIsTriedAgainUntilItStoresAndTheSubmissionIsToldOnlyThen) {
    Held->Fail(true);
    TOutcome outcome;
    Submit({Entry("Anna", 500)}, outcome);
    Held->Release(2);
    Held->WaitForFailures(2); // tried, and tried again
    {
        const std::lock_guard<std::mutex> hold(OutcomeLock);
        EXPECT_FALSE(outcome.Done) << "told before its entries were stored";
    }
    EXPECT_FALSE(Writer->Knows(Entry("Anna", 500)));
    EXPECT_EQ(Writer->Trouble(), "disk on fire");

    // The database works again: the same submission is stored, without being sent again.
    Held->Fail(false);
    Held->Release(1);
    WaitFor(outcome);
    EXPECT_TRUE(outcome.Ok);
    EXPECT_EQ(outcome.Stored, 1);
    EXPECT_TRUE(Writer->Knows(Entry("Anna", 500)));
    EXPECT_EQ(Writer->Trouble(), "");
}

TEST_F(EntryWriter, RefusesASubmissionAtOnceWhenTooManyWaitForTheDatabase) {
    std::vector<TOutcome> outcomes(TEntryWriter::MAX_WAITING + 1);
    Submit({Entry("Erster", 1)}, outcomes[0]);
    Held->WaitForBatches(1); // the database holds the first...
    for (size_t i = 1; i < outcomes.size(); ++i)
        Submit({Entry("Spieler " + std::to_string(i), int32_t(i))}, outcomes[i]);
    // ...and the one past the bound is told at once, while the others wait.
    {
        const std::lock_guard<std::mutex> hold(OutcomeLock);
        EXPECT_TRUE(outcomes.back().Done);
        EXPECT_FALSE(outcomes.back().Ok);
        EXPECT_FALSE(outcomes[outcomes.size() - 2].Done);
    }
    Held->Release(2);
    WaitFor(outcomes[outcomes.size() - 2]);
    EXPECT_TRUE(outcomes[outcomes.size() - 2].Ok);
}

TEST_F(EntryWriter, FailsWhatStillCannotBeWrittenWhenItEnds) {
    Held->Fail(true);
    TOutcome outcome;
    Submit({Entry("Anna", 500)}, outcome);
    Held->Release(1000);
    Held->WaitForFailures(1);
    Writer.reset(); // the server stops while the database still fails
    Held = nullptr;
    EXPECT_TRUE(outcome.Done);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(outcome.Error, "disk on fire");
}

TEST_F(EntryWriter, WritesWhatIsWaitingBeforeItEnds) {
    TOutcome first, waiting;
    Submit({Entry("Anna", 500)}, first);
    Held->WaitForBatches(1);
    Submit({Entry("Bob", 400)}, waiting);
    Held->Release(2);
    Writer.reset(); // the server stops with a submission still waiting
    Held = nullptr; // it went with the writer
    EXPECT_TRUE(waiting.Done);
    EXPECT_EQ(waiting.Stored, 1);
    auto store = Open();
    ASSERT_TRUE(store);
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(store->All(rows));
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(EntryWriter, AnEntryIsKnownStoredOnlyOnceTheGamesTableHasIt) {
    // A list answered as known gets the kept table at once: while the writer still reads the
    // table after storing an entry, the same entry sent again must wait for that table.
    auto keeperStore = Open();
    ASSERT_TRUE(keeperStore);
    TTableKeeper tables(std::move(keeperStore));
    std::string error;
    ASSERT_TRUE(tables.Start(error)) << error;
    TGate gate;
    auto inner = Open();
    ASSERT_TRUE(inner);
    auto held = std::make_unique<THeldStore>(std::move(inner));
    held->BestGate = &gate;
    Held->Release(1000);
    Writer.reset();
    Held = held.get();
    Writer = std::make_unique<TEntryWriter>(std::move(held), &tables);
    Held->Release(1000);

    gate.Close();
    TOutcome first, again;
    Submit({Entry("Anna", 500)}, first);
    ASSERT_TRUE(gate.WaitUntilHeld()) << "the writer did not read the table after its write";
    Submit({Entry("Anna", 500)}, again);
    EXPECT_FALSE(again.Done) << "told stored before the game's table holds the entry";
    gate.Open();
    WaitFor(first);
    WaitFor(again);
    EXPECT_TRUE(first.Ok && again.Ok);
    const std::string body = tables.GameBody();
    EXPECT_NE(body.find("Anna"), std::string::npos) << body;
    Writer.reset();
    Held = nullptr;
}

} // namespace
