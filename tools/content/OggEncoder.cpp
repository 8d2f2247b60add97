/*
 * Encodes mono float samples with libvorbis into an Ogg Vorbis stream held in a byte vector, and
 * decodes such a stream back with vorbisfile to find its loudest sample. EncodeOggVorbis runs
 * _Encode, measures the result with DecodedPeak, and when the decoded peak is above the input's,
 * it scales a working copy of the samples down and encodes again, at most four times. MemoryFile
 * and _Read let vorbisfile read from the vector without seeking. The out vector always holds the
 * bytes of the last attempt.
 */
#include "tools/content/OggEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace braxGame {

namespace {

// An Ogg page is its header followed by its body; both are copied in that order, so appended pages
// form a continuous stream.
void _Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// An encoded file read back from memory.
struct MemoryFile {
    // A reference, not a copy: the vector must outlive the MemoryFile. In DecodedPeak it is the
    // caller's argument, so it does.
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

// fread-style callback: copies up to size*count bytes from the cursor and returns whole items. A
// return of 0 marks the end of the data. With size 1 and count 4096 when 100 bytes remain, it
// copies 100 and returns 100.
size_t _Read(void* to, size_t size, size_t count, void* source)
{
    auto* file = static_cast<MemoryFile*>(source);
    const size_t n = std::min(size * count, file->bytes.size() - file->at);
    std::memcpy(to, file->bytes.data() + file->at, n);
    file->at += n;
    return size ? n / size : 0;
}

// Single-channel variable-bitrate encode. The three header packets go out on their own pages
// first. The samples then follow in slices of 4096, and a final write of zero samples closes the
// stream.
bool _Encode(const std::vector<float>& samples, int rate, float quality, std::vector<uint8_t>& out)
{
    out.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "zindrel contentbuilder");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5A1D);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing here puts the headers on pages before any audio page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        _Append(out, page);

    const size_t chunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // n becomes 0 once every sample is written. The zero-length write tells the encoder the
        // input has ended, so the remaining blocks and the end-of-stream page come out in the same
        // pass.
        const size_t n = std::min(chunk, samples.size() - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = samples[done + i];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    _Append(out, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // The zero write is the last one, so the loop stops after draining it whether or not the
        // end-of-stream flag was seen; the flush below sends out any page still held.
        if (n == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        _Append(out, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

} // namespace

// Decodes the whole stream and returns the largest absolute value on channel 0, the only channel
// _Encode writes. Each ov_read_float call returns up to 4096 samples per channel.
float DecodedPeak(const std::vector<uint8_t>& bytes)
{
    MemoryFile file{bytes};
    const ov_callbacks callbacks = {_Read, nullptr, nullptr, nullptr}; // read only, no seeking
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0)
        return 0;
    float peak = 0;
    float** channels = nullptr;
    int section = 0;
    for (long count; (count = ov_read_float(&vorbis, &channels, 4096, &section)) > 0;)
        for (long i = 0; i < count; ++i)
            peak = std::max(peak, std::fabs(channels[0][i]));
    ov_clear(&vorbis);
    return peak;
}

bool EncodeOggVorbis(const std::vector<float>& samples, int rate, float quality, std::vector<uint8_t>& out)
{
    // Lossy coding rings around steep edges (square waves most) and can decode well above the
    // samples' own peak: the samples are scaled down until the file keeps that peak.
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    std::vector<float> scaled = samples;
    // The scaling compounds, because scaled is reused. Each retry multiplies by peak/decoded and
    // then by 0.99 for margin: a peak of 0.8 that decodes to 1.0 scales every sample by 0.792.
    // Silence, or a file that decodes to 0, stops after the first attempt.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!_Encode(scaled, rate, quality, out))
            return false;
        const float decoded = DecodedPeak(out);
        if (decoded <= peak || decoded <= 0)
            break;
        for (float& s : scaled)
            s *= peak / decoded * 0.99f;
    }
    return true;
}

} // namespace braxGame
