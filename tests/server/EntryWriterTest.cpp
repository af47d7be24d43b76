// The server's writer: the submissions waiting together go to the database in one go, each
// told its own outcome; the memory learns what was stored; a failed write fails each
// submission with the reason; what waits at the end is still written.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "server/TEntryWriter.h"
#include "server/TSqliteStore.h"

namespace {

TStoredEntry Entry(const std::string& name, int32_t score) {
    TStoredEntry entry;
    entry.Name = name;
    entry.Score = score;
    entry.Timestamp = 1765800000;
    entry.UID1 = 1;
    entry.UID2 = 2;
    entry.Checksum = 3;
    return entry;
}

// An SQLite connection that holds each write until the test lets it go, and records the
// lists it was given each time.
class THeldStore : public TScoreStore {
  public:
    explicit THeldStore(std::unique_ptr<TScoreStore> inner) : Inner(std::move(inner)) {}
    bool Store(const std::vector<TStoredEntry>& entries, int& stored) override {
        return Inner->Store(entries, stored);
    }
    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override {
        std::unique_lock<std::mutex> hold(Lock);
        Batches.push_back(lists.size());
        Changed.notify_all();
        Changed.wait(hold, [this] { return Released > 0; });
        --Released;
        if (Failing) {
            stored.assign(lists.size(), -1);
            return false;
        }
        return Inner->StoreLists(lists, stored);
    }
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override {
        return Inner->Best(count, from, until, rows);
    }
    bool SetHidden(int64_t id, bool hidden, bool& found) override {
        return Inner->SetHidden(id, hidden, found);
    }
    bool All(std::vector<TStoredEntry>& rows) override { return Inner->All(rows); }
    std::string LastError() const override { return Failing ? "disk on fire" : Inner->LastError(); }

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
    bool Failing = false;

  private:
    std::unique_ptr<TScoreStore> Inner;
};

struct TOutcome {
    bool Ok = false;
    int Stored = -1;
    std::string Error;
    bool Done = false;
};

class EntryWriter : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/glitzerpost-writer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Directory = pattern;
        std::string error;
        auto inner = OpenSqliteStore(Directory + "/scores.sqlite", error);
        ASSERT_TRUE(inner) << error;
        auto held = std::make_unique<THeldStore>(std::move(inner));
        Held = held.get();
        Writer = std::make_unique<TEntryWriter>(std::move(held), Memory);
    }
    void TearDown() override {
        if (Held) Held->Release(1000);
        Writer.reset();
        std::filesystem::remove_all(Directory);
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

    std::string Directory;
    TStoreMemory Memory;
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

TEST_F(EntryWriter, AFailedWriteFailsEverySubmissionInItAndTeachesTheMemoryNothing) {
    Held->Failing = true;
    TOutcome outcome;
    Submit({Entry("Anna", 500)}, outcome);
    Held->Release(1);
    WaitFor(outcome);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(outcome.Stored, 0);
    EXPECT_EQ(outcome.Error, "disk on fire");
    EXPECT_FALSE(Memory.Known.Knows(Entry("Anna", 500)));

    // The next write works again, and the entry is stored then.
    Held->Failing = false;
    TOutcome retried;
    Submit({Entry("Anna", 500)}, retried);
    Held->Release(1);
    WaitFor(retried);
    EXPECT_TRUE(retried.Ok);
    EXPECT_EQ(retried.Stored, 1);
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
    std::string error;
    auto store = OpenSqliteStore(Directory + "/scores.sqlite", error);
    ASSERT_TRUE(store) << error;
    std::vector<TStoredEntry> rows;
    ASSERT_TRUE(store->All(rows));
    EXPECT_EQ(rows.size(), 2u);
}

} // namespace
