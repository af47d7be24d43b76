/*
 * Judges a posted list of scores and fills in the answer, whose body is the kept table whether the
 * list was taken or refused. Judge either completes the answer with a refusal, or hands out the
 * entries to store and leaves the body to Finish or NotYet. Those two fetch the table only when
 * they are called, so it can already show entries stored since Judge.
 */
#include "server/exchange/TScoreExchange.h"

#include "server/exchange/RefusalReasons.h"
#include "server/exchange/TEntryRules.h"
#include "server/exchange/TScoreForm.h"

bool TScoreExchange::Judge(const TWebRequest& request, int64_t nowSeconds, int64_t nowMillis,
                           TWebAnswer& answer, std::vector<TStoredEntry>& accepted) {
    answer = TWebAnswer();
    accepted.clear();
    if (!Limit.Allow(request.Client, nowMillis)) {
        answer.Status = 429;
        answer.Note = "rate limit";
        answer.Body = Table();
        if (Metrics) Metrics->SubmissionsRefused.Add(SUBMISSION_RATE_LIMIT);
        return true;
    }
    const TScoreForm form = TScoreForm::Read(request.Body);
    if (!form.Ok()) {
        answer.Status = form.Status;
        answer.Note = form.Reason;
        answer.Body = Table();
        if (Metrics) {
            // A list gets 413 just for its entry count: a rec pair is turned away as unknown
            // before its length is looked at.
            Metrics->SubmissionsRefused.Add(form.Status == 413 ? SUBMISSION_TOO_MANY_ENTRIES
                                                               : SUBMISSION_MALFORMED);
        }
        return true;
    }
    const TEntryRules rules(nowSeconds);
    for (const TFormEntry& entry : form.Entries) {
        const std::string refusal = rules.Refusal(entry);
        if (refusal.empty()) {
            accepted.push_back(TEntryRules::ToStored(entry));
        } else {
            // One bad entry does not fail the request: of three with one refused, two go on to be
            // stored. Note keeps the first reason.
            ++answer.Refused;
            if (answer.Note.empty()) answer.Note = refusal;
            if (Metrics) Metrics->EntriesRefused.Add(EntryRefusalLabel(refusal));
        }
    }
    answer.Received = int(form.Entries.size());
    if (Metrics) Metrics->EntriesReceived.Add(form.Entries.size());
    return false;
}

void TScoreExchange::Finish(TWebAnswer& answer, int storedCount) {
    answer.Stored = storedCount;
    answer.Body = Table();
}

void TScoreExchange::NotYet(TWebAnswer& answer, const std::string& why) {
    // Not acknowledged: the entries wait in the writer and are stored when the database
    // answers again, and the game sends its whole list again next time anyway.
    answer.Status = 503;
    answer.Stored = 0;
    if (Metrics) Metrics->SubmissionsRefused.Add(SUBMISSION_NOT_STORED);
    answer.Note = why;
    answer.Body = Table();
}
