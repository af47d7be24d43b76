/*
 * Checks a request's recordings before they are replayed and builds the reply once it is known
 * which ones held. When Judge returns true the answer is complete. Otherwise each item still has
 * to be replayed, put to Verdict and, if it passed, named by its index to Finish.
 */
#include "server/exchange/TRecordingExchange.h"

#include "highscores/Base64.h"
#include "server/exchange/TEntryRules.h"
#include "server/exchange/TScoreForm.h"
#include "server/log/LogText.h"
#include "server/log/ServerLog.h"

const std::string RECORDINGS_PATH = "/xmq/aufzeichnungen.php";
const std::string RECORDINGS_BANNER = "Glitzerpost Aufzeichnungen:";

bool TRecordingExchange::Judge(const TWebRequest& request, int64_t nowSeconds, int64_t nowMillis,
                               TWebAnswer& answer, std::vector<TRecordingItem>& items) {
    answer = TWebAnswer();
    items.clear();
    if (!Limit.Allow(request.Client, nowMillis)) {
        answer.Status = 429;
        answer.Note = "rate limit";
        Finish(answer, {});
        return true;
    }
    const TScoreForm form = TScoreForm::Read(request.Body, TFormKind::RECORDINGS);
    if (!form.Ok()) {
        answer.Status = form.Status;
        answer.Note = form.Reason;
        Finish(answer, {});
        return true;
    }
    answer.Received = int(form.Entries.size());
    const TEntryRules rules(nowSeconds);
    for (size_t at = 0; at < form.Entries.size(); ++at) {
        const TFormEntry& entry = form.Entries[at];
        // Filled in before the entry is judged, since LogRefusal needs the index, score and name
        // of a refused one too.
        TRecordingItem item;
        // The place in the form, not in items: if entry 1 of three is refused, items hold 0 and 2,
        // and the reply names those numbers.
        item.Index = int(at);
        item.Entry = TEntryRules::ToStored(entry);
        std::string refusal = rules.Refusal(entry);
        if (refusal.empty() && !Base64Decode(entry.Recording, TBase64::URL, item.Entry.Recording))
            refusal = "a recording that is not base64url";
        if (refusal.empty() && item.Entry.Recording.empty()) refusal = "an empty recording";
        if (!refusal.empty()) {
            LogRefusal(request.Client, item, refusal);
            ++answer.Refused;
            if (answer.Note.empty()) answer.Note = refusal;
            continue;
        }
        // Set before any replay has run, so an item may be stored only after Verdict returned an
        // empty string for it.
        item.Entry.Replayed = true;
        items.push_back(std::move(item));
    }
    return false;
}

// A replay that failed is reported first, without a look at its score or UIDs. Equal points are
// not enough: both UIDs must match too.
std::string TRecordingExchange::Verdict(const TStoredEntry& entry, const TReplayAnswer& replay) {
    if (!replay.Ok) return "the replay refused it: " + replay.Refusal;
    if (replay.Score != entry.Score)
        return "the replay scored " + std::to_string(replay.Score) + ", the entry says " +
               std::to_string(entry.Score);
    if (replay.UID1 != entry.UID1 || replay.UID2 != entry.UID2)
        return "the replay's game ran from " + std::to_string(replay.UID1) + " to " +
               std::to_string(replay.UID2) + ", the entry's from " + std::to_string(entry.UID1) +
               " to " + std::to_string(entry.UID2);
    return "";
}

void TRecordingExchange::LogRefusal(const std::string& client, const TRecordingItem& item,
                                    const std::string& why) {
    LogLine(LogText(client) + " " + RECORDINGS_PATH + " recording " + std::to_string(item.Index) +
            " (" + std::to_string(item.Entry.Score) + " points, " + LogText(item.Entry.Name) +
            ") refused: " + why);
}

// Overwrites the body, so with nothing accepted the reply is the banner line alone and Stored is
// 0.
void TRecordingExchange::Finish(TWebAnswer& answer, const std::vector<int>& accepted) {
    answer.Body = RECORDINGS_BANNER + "\n";
    for (const int index : accepted) answer.Body += std::to_string(index) + "\tok\n";
    answer.Stored = int(accepted.size());
}
