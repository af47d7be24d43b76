#pragma once
// Writes a file so that it is replaced whole or not at all. The bytes go to a new temporary
// file beside it; Commit pushes that file to the disk and renames it over the target in one
// step. Until then the target keeps its old content, whatever happens: a full disk, a size
// limit, a crash or a kill half-way through leaves it exactly as it was. A stream that fails
// or is dropped without Commit removes its temporary file.
//
// Writes of little-endian 32-bit integers, bytes and byte strings. A failed write is
// remembered: the later ones do nothing and Commit reports the failure.
#include <cstddef>
#include <cstdint>
#include <string>

class TWriteStream {
  public:
    TWriteStream() = default;
    TWriteStream(const TWriteStream&) = delete;
    TWriteStream& operator=(const TWriteStream&) = delete;
    // Discards the temporary file unless Commit succeeded.
    ~TWriteStream() { Discard(); }

    // Creates the temporary file for the file at path; false when it cannot be created.
    bool Open(const std::string& path);
    bool WriteInt(int32_t value);
    bool WriteByte(uint8_t value);
    bool WriteBytes(const std::string& bytes);
    // Puts the written bytes in place of the file at path; false, with the file untouched
    // and the temporary file gone, when anything since Open failed.
    bool Commit();

  private:
    bool Append(const void* bytes, size_t count);
    bool Flush();
    void Discard();

    std::string TargetPath;
    std::string TemporaryPath;
    std::string Pending; // written but not yet handed to the system
    int Handle = -1;
    bool Failed = true;
};
