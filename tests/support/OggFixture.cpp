/*
 * Makes and reads Ogg Vorbis files for tests through libvorbis. Write encodes a sine tone in
 * chunks of up to 4096 frames. Each block of encoder output is packed into Ogg pages and appended
 * to the file by _WritePages, and the encoder state is released in reverse order of setup. Decode
 * reads a file back to 16-bit signed little-endian PCM, which tests compare with what the game's
 * own decoder produces.
 */
#include "tests/support/OggFixture.h"

#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>

namespace OggFixture {

namespace {

// With flush set, every pending packet is forced out, including a partly filled page; without it,
// only full pages are written.
void _WritePages(FILE* file, ogg_stream_state& stream, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
    }
}

} // namespace

bool Write(const std::string& path, int channels, int sampleRate, long frames)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.1 VBR. On failure the info is cleared and the file closed, but the empty file
    // stays on disk.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // The three header packets are flushed onto their own pages before any audio, as the Vorbis
    // stream layout requires.
    _WritePages(file, stream, true);

    const long chunk = 4096;
    long written = 0;
    for (;;) {
        // For 10000 frames the rounds write 4096, 4096 and 1808 frames, then a final round of 0.
        const long count = frames - written < chunk ? frames - written : chunk;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = 0.25f * std::sin(0.05f * static_cast<float>(written + i) * static_cast<float>(c + 1));
            written += count;
        }
        // A count of 0 tells the encoder the stream has ended, so the blocks it still holds are
        // drained in this same round.
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                _WritePages(file, stream, false);
            }
        }
        // The loop ends only after the end-of-stream round has run, so no buffered audio is lost.
        if (count == 0)
            break;
    }
    // The last page is usually partly filled, so it must be flushed.
    _WritePages(file, stream, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Success also depends on closing the file, which writes out anything still buffered.
    return std::fclose(file) == 0;
}

std::vector<unsigned char> Decode(const std::string& path)
{
    std::vector<unsigned char> pcm;
    OggVorbis_File ogg;
    // A file that fails to open as Ogg Vorbis gives an empty result.
    if (ov_fopen(path.c_str(), &ogg) != 0)
        return pcm;
    char block[4096];
    int bitstream = 0;
    long got;
    // Arguments 0, 2 and 1 ask for little-endian, 2-byte, signed samples. ov_read returns a byte
    // count, so reading stops at end of file (0) or on an error (negative), and keeps whatever was
    // decoded before the stop.
    while ((got = ov_read(&ogg, block, sizeof(block), 0, 2, 1, &bitstream)) > 0)
        pcm.insert(pcm.end(), block, block + got);
    ov_clear(&ogg);
    return pcm;
}

} // namespace OggFixture
