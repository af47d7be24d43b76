#include "TForwardingStore.h"

bool TForwardingStore::StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                                  std::vector<int>& stored) {
    return Connection->StoreLists(lists, stored);
}

bool TForwardingStore::Best(int count, int64_t from, int64_t until,
                            std::vector<TStoredEntry>& rows) {
    return Connection->Best(count, from, until, rows);
}

bool TForwardingStore::SetHidden(int64_t id, bool hidden, bool& found) {
    return Connection->SetHidden(id, hidden, found);
}

bool TForwardingStore::All(std::vector<TStoredEntry>& rows) {
    return Connection->All(rows);
}

bool TForwardingStore::RemoveEntries(const std::vector<TEntryKey>& keys, int& removed) {
    return Connection->RemoveEntries(keys, removed);
}

std::string TForwardingStore::LastError() const {
    return Connection->LastError();
}

bool TForwardingStore::CheckWritable(std::string& error) {
    return Connection->CheckWritable(error);
}

bool TForwardingStore::HasUpkeep() const {
    return Connection->HasUpkeep();
}

bool TForwardingStore::LeaveUpkeepToOthers() {
    return Connection->LeaveUpkeepToOthers();
}

void TForwardingStore::Upkeep() {
    Connection->Upkeep();
}

std::string TForwardingStore::Trouble() const {
    return Connection->Trouble();
}

bool TForwardingStore::RecordingOf(int64_t id, std::string& recording, bool& found) {
    return Connection->RecordingOf(id, recording, found);
}

void TForwardingStore::ShowOnlyReplayed(bool only) {
    Connection->ShowOnlyReplayed(only);
}
