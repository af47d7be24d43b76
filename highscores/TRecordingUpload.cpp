/*
 * Runs one upload as a chain: SendUnconfirmed copies waiting records out of the file object, Send
 * posts them through PostHighscoreForm, and Confirmed turns the reply into positions. A position
 * is the only link between a reply line and a record: Body numbers the pairs by it, and
 * SendUnconfirmed indexes its own vector with it. Marks are set in memory first and reach the disk
 * through the Save that follows.
 */
#include "highscores/TRecordingUpload.h"

#include <algorithm>

#include "highscores/Base64.h"
#include "highscores/HighscorePost.h"
#include "highscores/THighscoreList.h"

const std::string RECORDINGS_REPLY_BANNER = "Glitzerpost Aufzeichnungen:";

std::string TRecordingUpload::Body(const std::vector<TRecordingToSend>& recordings) {
    std::string body = "game=xmq";
    for (size_t i = 0; i < recordings.size(); ++i) {
        body += THighscoreList::EntryPairs(*recordings[i].Entry, int(i));
        body +=
            "&rec_" + std::to_string(i) + "=" + Base64Encode(recordings[i].Recording, TBase64::URL);
    }
    return body;
}

std::vector<size_t> TRecordingUpload::Confirmed(TReceiveBuffer& received, size_t count) {
    std::vector<size_t> confirmed;
    bool banner = false;
    while (!received.Eof()) {
        const std::string line = received.ReadLine();
        if (!banner) {
            banner = line == RECORDINGS_REPLY_BANNER;
            continue;
        }
        const size_t tab = line.find('\t');
        // One or two characters may stand before the TAB. With "7", TAB, "ok" the loop below gives
        // 7; with "x" it clears digits, so the meaningless index is dropped.
        if (tab == std::string::npos || tab == 0 || tab > 2 || line.substr(tab + 1) != "ok")
            continue;
        size_t index = 0;
        bool digits = true;
        for (size_t at = 0; at < tab; ++at) {
            digits = digits && line[at] >= '0' && line[at] <= '9';
            index = index * 10 + size_t(line[at] - '0');
        }
        if (!digits || index >= count) continue;
        // "7" and "07" name the same position, which is listed once.
        if (std::find(confirmed.begin(), confirmed.end(), index) == confirmed.end())
            confirmed.push_back(index);
    }
    return confirmed;
}

void TRecordingUpload::SendUnconfirmed(TRecordingsFile& file, const THighscoreList& list,
                                       const TNetDeadline& connectBy, bool& connected) {
    connected = false;
    std::vector<TRecordingToSend> sends;
    for (const TEntryRecording* record : file.Unconfirmed()) {
        if (sends.size() == MOST) break;
        // Entry and bytes are copied, so marking and saving later do not lean on the pointers from
        // Unconfirmed.
        sends.push_back({std::make_shared<THighscore>(record->Entry),
                         std::string(record->Bytes.begin(), record->Bytes.end())});
    }
    const std::vector<size_t> confirmed = Send(sends, connectBy, connected);
    for (const size_t index : confirmed) file.MarkConfirmed(*sends[index].Entry);
    if (!confirmed.empty()) file.Save(list);
}

std::vector<size_t> TRecordingUpload::Send(const std::vector<TRecordingToSend>& recordings,
                                           const TNetDeadline& connectBy, bool& connected) {
    connected = false;
    if (recordings.empty()) return {};
    // A prefix keeps position i the same in the caller's vector; with 3 sent, a reply naming 3 is
    // refused.
    const std::vector<TRecordingToSend> sent(
        recordings.begin(), recordings.begin() + long(std::min(recordings.size(), MOST)));
    std::vector<size_t> confirmed;
    connected = PostHighscoreForm(
        "/xmq/aufzeichnungen.php", Body(sent), connectBy, [] {},
        [&](TReceiveBuffer& received) { confirmed = Confirmed(received, sent.size()); });
    return confirmed;
}
