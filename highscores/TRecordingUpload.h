#pragma once
// "Online" sends the recordings the server has not confirmed yet before the list: each with
// its entry, so that the server can play the game again and take the score from its own
// replay. A request of its own, to a path beside the list's, so the list's request stays as
// it was; an older server that does not know the path answers 404, which confirms nothing.
#include <memory>
#include <string>
#include <vector>

#include "highscores/THighscore.h"
#include "highscores/TRecordingsFile.h"
#include "platform/TNetDeadline.h"
#include "platform/TReceiveBuffer.h"

class THighscoreList;

extern const std::string RECORDINGS_REPLY_BANNER; // "Glitzerpost Aufzeichnungen:"

// One recording to send: the entry it made and its bytes.
struct TRecordingToSend {
    std::shared_ptr<THighscore> Entry;
    std::string Recording;
};

class TRecordingUpload {
  public:
    // The most recordings one request carries: the local list's ten.
    static constexpr size_t MOST = 10;

    // "game=xmq", then per recording i the entry's six pairs as the list's request writes
    // them and rec_i, the recording in base64url without padding.
    static std::string Body(const std::vector<TRecordingToSend>& recordings);
    // The indices the server confirmed: after the banner, the lines "i", TAB, "ok". Lines
    // before the banner (the status line and the headers: a 404's too) and every other line
    // are skipped.
    static std::vector<size_t> Confirmed(TReceiveBuffer& received, size_t count);
    // Posts the first MOST recordings and gives the indices the server confirmed; none when
    // there is nothing to send (no request is made then), no answer or a refusal.
    static std::vector<size_t> Send(const std::vector<TRecordingToSend>& recordings,
                                    const TNetDeadline& connectBy, bool& connected);
    // Sends the recordings `file` holds that the server has not confirmed, marks those it
    // confirms and saves the file (with the recordings of `list`) when any were. `connected`
    // as for Send.
    static void SendUnconfirmed(TRecordingsFile& file, const THighscoreList& list,
                                const TNetDeadline& connectBy, bool& connected);
};
