#pragma once
// Bytes received and not yet read, taken out line by line. A line ends at a LF byte, at a
// NUL byte or where the bytes end; CR bytes are dropped wherever they stand. Each byte is
// one character of that code (0 to 255), so a line comes out as UTF-8: the byte 0xE4 is "ä".
#include <cstddef>
#include <string>

class TReceiveBuffer {
  public:
    void Append(const char* bytes, size_t count);
    // 1 when every byte has been read, else 0.
    int Eof() const;
    // The next line without its end; empty at the end of the bytes.
    std::string ReadLine();

  private:
    std::string Bytes;
    size_t Next = 0; // the first byte not yet read
};
