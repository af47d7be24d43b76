#pragma once
// Reads a regular file front to back: little-endian 32-bit integers, bytes and byte strings.
// Anything else in the file's place (a pipe, a device, a directory) does not open: reading it
// could wait for ever or never end.
// Every read says whether it got all it asked for; after the first short read, whether at the
// end of the file or from an error, every further read fails too, so a caller reading a record
// field by field needs only to test the last read or each one as it likes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TReadStream {
  public:
    TReadStream() = default;
    TReadStream(const TReadStream&) = delete;
    TReadStream& operator=(const TReadStream&) = delete;
    ~TReadStream() { Close(); }

    // False when the file cannot be opened for reading or is not a regular file.
    bool Open(const std::string& path);
    bool ReadInt(int32_t& value);
    bool ReadByte(uint8_t& value);
    // Exactly count bytes, or false (bytes then holds what was read).
    bool ReadBytes(size_t count, std::string& bytes);
    void Close();

  private:
    bool ReadRaw(void* into, size_t count);
    // Refills the buffer; false at the end of the file or on an error.
    bool Fill();

    int Handle = -1;
    bool Failed = true;
    // Read ahead from the file; the bytes from Next to Buffer's end are not handed out yet.
    std::vector<char> Buffer;
    size_t Next = 0;
};
