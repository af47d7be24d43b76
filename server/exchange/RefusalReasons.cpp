/*
 * Turns the refusal texts of TEntryRules into short labels through one table, and lists the labels
 * for entries and for whole submissions.
 */
#include "server/exchange/RefusalReasons.h"

// The lookup compares whole strings, so a text here must match what TEntryRules::Refusal returns
// character for character.
const std::vector<TEntryRefusal> ENTRY_REFUSALS = {
    {"empty name", "empty_name"},
    {"name longer than 20 characters", "name_too_long"},
    {"control character in the name", "control_character"},
    {"nothing visible in the name", "invisible_name"},
    {"score not above 0", "score_not_positive"},
    {"made in the future", "made_in_future"},
    {"made before 2000", "made_before_2000"},
    {"game ends before it starts", "game_ends_before_start"},
    {"more points than the game's length allows", "too_many_points"},
    {"checksum does not match", "checksum"},
};

const char* const SUBMISSION_RATE_LIMIT = "rate_limit";
const char* const SUBMISSION_MALFORMED = "malformed";
const char* const SUBMISSION_TOO_MANY_ENTRIES = "too_many_entries";
const char* const SUBMISSION_NOT_STORED = "not_stored";

// An empty refusal matches no line and gives "other" too, so ask only about a refused entry.
std::string EntryRefusalLabel(const std::string& refusal) {
    for (const TEntryRefusal& reason : ENTRY_REFUSALS)
        if (refusal == reason.Text) return reason.Label;
    return "other";
}

// "other" is not in this list, since it has no line in the table.
std::vector<std::string> EntryRefusalLabels() {
    std::vector<std::string> labels;
    for (const TEntryRefusal& reason : ENTRY_REFUSALS) labels.emplace_back(reason.Label);
    return labels;
}

std::vector<std::string> SubmissionRefusalLabels() {
    return {SUBMISSION_RATE_LIMIT, SUBMISSION_MALFORMED, SUBMISSION_TOO_MANY_ENTRIES,
            SUBMISSION_NOT_STORED};
}
