#pragma once
// A store that hands every call to another one: the base of the tests' stores that hold,
// count or fail some calls and leave the rest to a real connection.
#include <memory>
#include <string>
#include <vector>

#include "server/store/TScoreStore.h"

class TForwardingStore : public TScoreStore {
  public:
    explicit TForwardingStore(std::unique_ptr<TScoreStore> inner) : Connection(std::move(inner)) {}

    bool StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                    std::vector<int>& stored) override;
    bool Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) override;
    bool SetHidden(int64_t id, bool hidden, bool& found) override;
    bool All(std::vector<TStoredEntry>& rows) override;
    bool RemoveEntries(const std::vector<TEntryKey>& keys, int& removed) override;
    bool RecordingOf(int64_t id, std::string& recording, bool& found) override;
    void ShowOnlyReplayed(bool only) override;
    std::string LastError() const override;
    bool CheckWritable(std::string& error) override;
    bool HasUpkeep() const override;
    bool LeaveUpkeepToOthers() override;
    void Upkeep() override;
    std::string Trouble() const override;

  private:
    std::unique_ptr<TScoreStore> Connection;
};
