#pragma once
// The game's recordings (POST /xmq/aufzeichnungen.php), sent before its list: each entry with
// the recording of its game. The server plays each game again (TReplayQueue) and stores the
// entry marked replayed, with its recording, only when the replay reached the entry's score
// at the entry's start and end; what it refuses, it logs with the reason. The reply names the
// recordings accepted:
//
//     Glitzerpost Aufzeichnungen:
//     0<TAB>ok
//
// Judge and Verdict are the parts without waiting; the session drives the replays and the
// store between them.
#include <cstdint>
#include <string>
#include <vector>

#include "server/exchange/TRateLimit.h"
#include "server/replay/TReplayAnswer.h"
#include "server/request/TWebAnswer.h"
#include "server/store/TScoreStore.h"

// Where the game posts its recordings, and the reply's first line.
extern const std::string RECORDINGS_PATH;   // "/xmq/aufzeichnungen.php"
extern const std::string RECORDINGS_BANNER; // "Glitzerpost Aufzeichnungen:"
// The largest body of that request: ten recordings of the longest a form takes, their
// entries' pairs.
constexpr size_t RECORDINGS_BODY_LIMIT = 10 * (64 * 1024 + 512);
// How long the recordings' request waits for its replays and their storing before it is
// answered anyway, without the recordings not done: the game waits 2 s after sending, as for
// its list. A recording that waited this long for a worker is not replayed any more.
constexpr int RECORDINGS_WAIT_MILLIS = 1500;

// One recording of a request, to be replayed.
struct TRecordingItem {
    int Index = 0;      // its i in the form
    TStoredEntry Entry; // the entry, its Recording the bytes
};

class TRecordingExchange {
  public:
    explicit TRecordingExchange(TRateLimit& rateLimit) : Limit(rateLimit) {}

    // True when the answer is whole already (rate limit, a malformed form); else `items` holds
    // the recordings to replay, those refused by the entry rules or a recording that is not
    // base64url logged and counted in `answer`.
    bool Judge(const TWebRequest& request, int64_t nowSeconds, int64_t nowMillis,
               TWebAnswer& answer, std::vector<TRecordingItem>& items);
    // Why the replay does not bear the entry out, in a few words; "" when it does.
    static std::string Verdict(const TStoredEntry& entry, const TReplayAnswer& replay);
    // Logs a recording refused, with the client and the entry it came with.
    static void LogRefusal(const std::string& client, const TRecordingItem& item,
                           const std::string& why);
    // The reply: the banner and one line per index accepted.
    static void Finish(TWebAnswer& answer, const std::vector<int>& accepted);

  private:
    TRateLimit& Limit;
};
