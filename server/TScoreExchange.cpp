/*
 * Takes one POST through the rate limit, the form reader and the entry rules to the store, and
 * ends every path by reading the best rows back for the body. Answer runs both halves on one
 * thread. A caller that stores elsewhere calls Judge, stores `accepted` itself and then hands the
 * same answer to Finish. Status and note travel in that answer, and a failed read of the table
 * replaces both.
 */
#include "server/TScoreExchange.h"

#include <limits>

#include "server/TEntryRules.h"
#include "server/TGameReply.h"
#include "server/TScoreForm.h"

namespace {

// What the status line and the headers may take of the reply's one segment; the rest is the
// table's. A status line and three header lines need less than half of it.
constexpr size_t REPLY_HEAD_BUDGET = 200;

} // namespace

std::string TScoreExchange::Table(TWebAnswer& answer) {
    std::vector<TStoredEntry> rows;
    if (!Store.Best(GAME_REPLY_ROWS, std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max(), rows)) {
        // The banner alone: the game shows an empty table rather than an error page.
        answer.Status = 500;
        // Overwrites an earlier note, just as the status above does: a 429 whose table cannot be
        // read goes out as 500.
        answer.Note = Store.LastError();
        rows.clear();
    }
    return TGameReply::Body(rows, GAME_REPLY_MAX_BYTES - REPLY_HEAD_BUDGET);
}

TWebAnswer TScoreExchange::Answer(const TWebRequest& request, int64_t nowSeconds,
                                  int64_t nowMillis) {
    TWebAnswer answer;
    std::vector<TStoredEntry> accepted;
    if (Judge(request, nowSeconds, nowMillis, answer, accepted)) return answer;
    int stored = 0;
    const bool ok = Store.Store(accepted, stored);
    Finish(answer, ok, stored, ok ? "" : Store.LastError());
    return answer;
}

bool TScoreExchange::Judge(const TWebRequest& request, int64_t nowSeconds, int64_t nowMillis,
                           TWebAnswer& answer, std::vector<TStoredEntry>& accepted) {
    answer = TWebAnswer();
    accepted.clear();
    // Asked before the body is parsed, so a flood costs little; a malformed form uses up a
    // submission too.
    if (!Limit.Allow(request.Client, nowMillis)) {
        answer.Status = 429;
        answer.Note = "rate limit";
        answer.Body = Table(answer);
        return true;
    }
    const TScoreForm form = TScoreForm::Read(request.Body);
    if (!form.Ok()) {
        answer.Status = form.Status;
        answer.Note = form.Reason;
        answer.Body = Table(answer);
        return true;
    }
    const TEntryRules rules(nowSeconds);
    for (const TFormEntry& entry : form.Entries) {
        const std::string refusal = rules.Refusal(entry);
        if (refusal.empty()) {
            accepted.push_back(TEntryRules::ToStored(entry));
        } else {
            // One refused entry does not hold back the others: of three with one refused, two
            // reach `accepted`. The note keeps the first refusal.
            ++answer.Refused;
            if (answer.Note.empty()) answer.Note = refusal;
        }
    }
    answer.Received = int(form.Entries.size());
    return false;
}

void TScoreExchange::Finish(TWebAnswer& answer, bool stored, int storedCount,
                            const std::string& error) {
    answer.Stored = stored ? storedCount : 0;
    if (!stored) {
        answer.Status = 500;
        answer.Note = error;
    }
    // Read only after the storing, so the table can already show the new entries.
    answer.Body = Table(answer);
}
