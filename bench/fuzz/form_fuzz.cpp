// libFuzzer target: the server's reader of the game's form. Any body must give either a
// refusal with nothing read or at most ten whole entries that read back the same when
// written again the way the game writes them; and a name of any bytes, as the game encodes
// it, must come through byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/exchange/Latin1.h"
#include "server/exchange/TEntryRules.h"
#include "server/exchange/TScoreForm.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The game's encoding: letters and digits as they are, every other byte as %XX.
std::string Encode(const std::string& bytes) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z')) {
            encoded.push_back(c);
        } else {
            encoded += '%';
            encoded += HEX[byte >> 4];
            encoded += HEX[byte & 0x0F];
        }
    }
    return encoded;
}

std::string Body(const std::vector<TFormEntry>& entries) {
    std::string body = "game=xmq";
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string n = std::to_string(i);
        const TFormEntry& e = entries[i];
        body += "&score_" + n + "=" + std::to_string(e.Score) + "&name_" + n + "=" +
                Encode(e.Name) + "&checku_" + n + "=" + std::to_string(e.Timestamp) + "&checkv_" +
                n + "=" + std::to_string(e.UID1) + "&checkx_" + n + "=" + std::to_string(e.UID2) +
                "&checky_" + n + "=" + std::to_string(e.Checksum);
    }
    return body;
}

bool Same(const TFormEntry& a, const TFormEntry& b) {
    return a.Score == b.Score && a.Name == b.Name && a.Timestamp == b.Timestamp &&
           a.UID1 == b.UID1 && a.UID2 == b.UID2 && a.Checksum == b.Checksum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The input as a body.
    const TScoreForm form = TScoreForm::Read(input);
    if (form.Ok()) {
        Require(form.Reason.empty());
        Require(form.Entries.size() <= FORM_MAX_ENTRIES);
        const TScoreForm again = TScoreForm::Read(Body(form.Entries));
        Require(again.Ok() && again.Entries.size() == form.Entries.size());
        for (size_t i = 0; i < form.Entries.size(); ++i)
            Require(Same(again.Entries[i], form.Entries[i]));
        const TEntryRules rules(1765800000);
        for (const TFormEntry& entry : form.Entries) {
            if (rules.Refusal(entry).empty())
                Require(Utf8ToLatin1(TEntryRules::ToStored(entry).Name) == entry.Name);
        }
    } else {
        Require(form.Status == 400 || form.Status == 413);
        Require(form.Entries.empty() && !form.Reason.empty());
    }

    // The input as a name, sent the way the game sends it.
    TFormEntry named;
    named.Name = input;
    named.Score = int32_t(size);
    const TScoreForm sent = TScoreForm::Read(Body({named}));
    Require(sent.Ok() && sent.Entries.size() == 1 && Same(sent.Entries[0], named));
    return 0;
}
