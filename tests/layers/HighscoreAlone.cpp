// The highscore entries linked with the shared platform code alone, as the highscore server
// links them: no back end, no window, no pictures, no sound. The checksum must come out as
// the game's own build computes it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "highscores/THighscore.h"

namespace {

int Failures = 0;

void Expect(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++Failures;
}

} // namespace

int main() {
    // Worked by hand (see tests/unit/HighscoreChecksumTest.cpp): the score XOR the bytes,
    // byte i shifted by (7 i) mod 25 bits. The euro sign counts as its low byte (i = 2); UID1's
    // low byte comes after the name and the timestamp (i = 7, shift 49 mod 25 = 24).
    auto entry = THighscore::Create(6, "AB\u20AC", 0, 1, 0, 0);
    const int32_t expected = 6 ^ 65 ^ (66 << 7) ^ (0xAC << 14) ^ (1 << 24);
    Expect(entry->CreateChecksum() == expected, "the checksum is the hand-worked value");
    Expect(entry->Check() == 0, "an entry with a wrong checksum fails the check");
    entry->Checksum = expected;
    Expect(entry->Check() == 1, "an entry with its checksum passes the check");
    entry->Name = "AC\u20AC";
    Expect(entry->Check() == 0, "an edited name fails the check");
    if (Failures == 0) std::puts("highscore entries work linked alone");
    return Failures == 0 ? 0 : 1;
}
