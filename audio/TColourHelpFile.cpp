#include "audio/TColourHelpFile.h"

#include <cstdint>
#include <string>

#include "platform/TReadStream.h"
#include "platform/TWriteStream.h"

namespace {

const std::string FILE_NAME = "farbhilfe.dat";
// The file's whole content, one line: easy to read for a player who looks.
const std::string ON_TEXT = "Farbhilfe=1\n";
const std::string OFF_TEXT = "Farbhilfe=0\n";

} // namespace

int TColourHelpFile::Load() {
    TReadStream stream;
    if (!stream.Open(FILE_NAME)) return 0;
    std::string text;
    if (!stream.ReadBytes(ON_TEXT.size(), text)) return 0;
    uint8_t more = 0;
    if (stream.ReadByte(more)) return 0; // longer than the game writes: not its file
    return text == ON_TEXT ? 1 : 0;
}

int TColourHelpFile::Save(int on) {
    TWriteStream stream;
    if (!stream.Open(FILE_NAME)) return 0;
    stream.WriteBytes(on == 1 ? ON_TEXT : OFF_TEXT);
    stream.Commit();
    return 0;
}
