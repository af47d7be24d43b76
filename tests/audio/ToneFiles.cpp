/*
 * Builds a sine tone in memory and writes it to disk, either as a WAV assembled byte by byte or as
 * Ogg Vorbis through libvorbis and libogg. Both writers start from the same float samples. The WAV
 * writer has the whole file in a byte vector before it opens the target, while the Ogg writer
 * opens the target first and streams pages as the encoder yields them. A false return can
 * therefore leave a partly written file behind.
 */
#include "ToneFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

FilePtr OpenForWriting(const std::string& path) {
    // unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
    return {std::fopen(path.c_str(), "wb"), &std::fclose};
}

std::vector<float> ToneSamples(const TTone& tone) {
    // Rounded to whole samples: 0.25 s gives 11025.
    const size_t count = size_t(std::lround(tone.Seconds * RATE));
    std::vector<float> samples(count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        // The phase comes from the index, not from a running sum, so rounding errors do not build
        // up over a long tone.
        samples[i] = float(tone.Amplitude * std::sin(TWO_PI * tone.Hertz * double(i) / RATE));
    }
    return samples;
}

// Shifting makes the result independent of the host's byte order: 44100 (0xAC44) in four bytes
// becomes 44 AC 00 00.
void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& bytes, const char* text) {
    for (const char* c = text; *c; ++c) bytes.push_back(uint8_t(*c));
}

// Without flush, libogg hands out a page only once enough data has gathered; with flush it gives
// up everything still held back.
bool WritePages(FILE* file, ogg_stream_state& stream, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (std::fwrite(page.header, 1, size_t(page.header_len), file) != size_t(page.header_len) ||
            std::fwrite(page.body, 1, size_t(page.body_len), file) != size_t(page.body_len)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool WriteToneWav(const std::string& path, const TTone& tone) {
    const std::vector<float> samples = ToneSamples(tone);
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> bytes;
    PutText(bytes, "RIFF");
    // The RIFF size leaves out its own first eight bytes: a 44-byte header less 8 is 36.
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    PutText(bytes, "WAVEfmt ");
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // PCM
    PutLittleEndian(bytes, 1, 2); // mono
    PutLittleEndian(bytes, RATE, 4);
    PutLittleEndian(bytes, RATE * 2, 4);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, 16, 2);
    PutText(bytes, "data");
    PutLittleEndian(bytes, dataBytes, 4);
    for (float sample : samples) {
        // Going through int16_t and uint16_t keeps the two's complement bits: -0.5 becomes -16384,
        // stored as 00 C0.
        PutLittleEndian(bytes, uint32_t(uint16_t(int16_t(std::lround(sample * 32767.0f)))), 2);
    }
    FilePtr file = OpenForWriting(path);
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

bool WriteToneOgg(const std::string& path, const TTone& tone) {
    FilePtr file = OpenForWriting(path);
    if (!file) return false;
    const std::vector<float> samples = ToneSamples(tone);

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, RATE, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1); // a fixed serial keeps the file the same from run to run

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Vorbis audio has to begin on a fresh page, so the three header packets are flushed out
    // first.
    bool ok = WritePages(file.get(), stream, true);

    constexpr size_t BLOCK = 1024;
    size_t done = 0;
    bool ended = false;
    while (ok && !ended) {
        // 11025 samples make ten blocks of 1024 and one of 785; the next pass finds 0 and ends the
        // stream.
        const size_t count = std::min(BLOCK, samples.size() - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i) buffer[0][i] = buffer[1][i] = samples[done + i];
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
            ended = true;
        }
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ok = WritePages(file.get(), stream, false);
            }
        }
    }
    ok = ok && WritePages(file.get(), stream, true);

    // The encoder state refers to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}
