#pragma once
// The reasons the exchange refuses, as the metrics name them: each rule of TEntryRules by a
// short label, and the ways a whole submission is refused or left unacknowledged. A new rule
// gets its line in ENTRY_REFUSALS (EntryRulesTest fails on a refusal without one; until then
// it counts as "other").
#include <string>
#include <vector>

struct TEntryRefusal {
    const char* Text;  // what TEntryRules::Refusal says
    const char* Label; // the metrics' `reason`
};

extern const std::vector<TEntryRefusal> ENTRY_REFUSALS;

// The label of a refusal of TEntryRules, "other" for one not listed.
std::string EntryRefusalLabel(const std::string& refusal);
// Every entry label, in the order listed.
std::vector<std::string> EntryRefusalLabels();

// Whole submissions: over the rate limit, a malformed form, more entries than the game
// sends, and entries not stored within the time a player waits (or the writer full).
extern const char* const SUBMISSION_RATE_LIMIT;
extern const char* const SUBMISSION_MALFORMED;
extern const char* const SUBMISSION_TOO_MANY_ENTRIES;
extern const char* const SUBMISSION_NOT_STORED;
std::vector<std::string> SubmissionRefusalLabels();
