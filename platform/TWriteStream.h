#pragma once
// Writes a file so that it is replaced whole or not at all. The bytes go to a new temporary
// file beside it; Commit pushes that file to the disk and renames it over the target in one
// step. Until then the target keeps its old content, whatever happens: a full disk, a size
// limit, a crash or a kill half-way through leaves it exactly as it was. A stream that fails
// or is dropped without Commit removes its temporary file.
//
// What is replaced is what the path names once its links are followed: the links stay and
// go on pointing at the new content; a link to nothing gets its file made where it points.
// Nothing is written at all when that file exists but this process could not open it for
// writing (a read-only file stays read-only; the superuser writes anything), or when it is
// not a regular file (a device or a pipe keeps its place). The new file takes the old one's
// permissions and, where the system allows, its owner.
//
// A temporary file is named after the process that writes it. One that a kill left behind is
// removed by the next Open for the same target once its process is gone, so such files never
// pile up; one whose process still runs is left alone, so two processes saving the same file
// at once each finish their own, and the file is the one or the other, whole.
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

    // Creates the temporary file for the file at path; false, with nothing made, when the file
    // may not be replaced or the temporary file cannot be created.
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
    // Takes the temporary file off the process's list of files being written.
    void Unlist();

    std::string TargetPath;
    std::string TemporaryPath;
    std::string Pending; // written but not yet handed to the system
    int Handle = -1;
    bool Failed = true;
    // The temporary file's device and inode while it is on the list of files being written.
    uint64_t TemporaryDevice = 0;
    uint64_t TemporaryInode = 0;
    bool Listed = false;
};
