// libFuzzer target: reading the highscore server's reply, as the online exchange reads the
// one buffer it receives: lines split at LF and NUL with CR dropped, the banner, and the
// entry lines after it. Any input must give well-formed entries, and valid entry lines
// before and after it must come through, whatever it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "highscores/HighscoreReply.h"
#include "platform/TReceiveBuffer.h"
#include "platform/Utf8.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void Read(const std::string& bytes, TList<THighscore>& entries) {
    TReceiveBuffer received;
    received.Append(bytes.data(), bytes.size());
    ReadHighscoreReply(received, entries);
    Require(received.Eof() == 1); // the whole buffer is read
}

// What any entry must look like: a score, a name of whole characters of one byte each that
// holds no line end, and nothing else set.
void CheckEntry(const THighscore& entry) {
    Require(entry.Score != 0);
    Require(!entry.Name.empty());
    const std::u32string characters = DecodeUtf8(entry.Name);
    Require(EncodeUtf8(characters) == entry.Name);
    for (char32_t character : characters) {
        Require(character <= 0xFF);
        Require(character != '\n' && character != '\r' && character != '\0');
    }
    Require(entry.Timestamp == 0 && entry.UID1 == 0 && entry.UID2 == 0 && entry.Checksum == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The input as a whole reply.
    TList<THighscore> alone;
    Read(input, alone);
    alone.ForEach(CheckEntry);

    // The input between valid entries: the line before it is whole, and the LF after it ends
    // whatever line it left open.
    TList<THighscore> around;
    Read("HTTP/1.1 200 OK\r\n\r\nGlitzerpost Highscore:\r\n123\tVorher\r\n" + input +
             "\n456\tNachher\r\n",
         around);
    around.ForEach(CheckEntry);
    Require(around.Count() >= 2);
    Require(around.First()->Score == 123 && around.First()->Name == "Vorher");
    Require(around.Last()->Score == 456 && around.Last()->Name == "Nachher");
    // Every entry of the input alone is there again, between the two.
    Require(around.Count() >= alone.Count() + 2);
    return 0;
}
