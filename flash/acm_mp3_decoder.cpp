// MP3 audio through the system's ACM codec ("MPEG Layer-3 Codec"), opened from the first frame
// header of the stream.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "flash/win_media.h"

namespace flash {

namespace {

struct Mp3Header {
    int rate = 0, channels = 0, bitrate = 0, frameBytes = 0;
    bool mpeg1 = true;
};

bool ParseMp3Header(const uint8_t* p, size_t n, Mp3Header& h) {
    for (size_t i = 0; i + 4 <= n; ++i) {
        if (p[i] != 0xFF || (p[i + 1] & 0xE0) != 0xE0) continue;
        int version = (p[i + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
        int layer = (p[i + 1] >> 1) & 3;    // 1: layer III
        int brIndex = p[i + 2] >> 4, srIndex = (p[i + 2] >> 2) & 3;
        if (version == 1 || layer != 1 || brIndex == 0 || brIndex == 15 || srIndex == 3) continue;
        static const int kBr1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
        static const int kBr2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
        static const int kSr[] = {44100, 48000, 32000};
        h.mpeg1 = version == 3;
        h.bitrate = (h.mpeg1 ? kBr1 : kBr2)[brIndex] * 1000;
        h.rate = kSr[srIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        h.channels = (p[i + 3] >> 6) == 3 ? 1 : 2;
        h.frameBytes = (h.mpeg1 ? 144 : 72) * h.bitrate / h.rate;
        return true;
    }
    return false;
}

class AcmMp3Decoder : public AudioDecoder {
public:
    ~AcmMp3Decoder() override { CloseStream(); }

    bool Decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override {
        if (!stream_ && !OpenStream(data, size)) return false;
        pending_.insert(pending_.end(), data, data + size);
        bool any = false;
        // convert whole frames; what a frame leaves over waits for the next payload
        while (!pending_.empty()) {
            DWORD dstSize = 0;
            DWORD srcLen = static_cast<DWORD>(pending_.size());
            if (acmStreamSize(stream_, srcLen, &dstSize, ACM_STREAMSIZEF_SOURCE) != 0 || dstSize == 0)
                dstSize = srcLen * 24 + 8192;
            dst_.resize(dstSize + 4608 * 4);
            ACMSTREAMHEADER h{};
            h.cbStruct = sizeof h;
            h.pbSrc = pending_.data();
            h.cbSrcLength = srcLen;
            h.pbDst = dst_.data();
            h.cbDstLength = static_cast<DWORD>(dst_.size());
            if (acmStreamPrepareHeader(stream_, &h, 0) != 0) return any;
            MMRESULT rc = acmStreamConvert(stream_, &h, ACM_STREAMCONVERTF_BLOCKALIGN);
            acmStreamUnprepareHeader(stream_, &h, 0);
            if (rc != 0) {
                pending_.clear();
                return any;
            }
            size_t samples = h.cbDstLengthUsed / 2;
            const int16_t* s = reinterpret_cast<const int16_t*>(dst_.data());
            out.insert(out.end(), s, s + samples);
            any = any || samples > 0;
            pending_.erase(pending_.begin(), pending_.begin() + std::min<size_t>(h.cbSrcLengthUsed, pending_.size()));
            if (h.cbSrcLengthUsed == 0 || samples == 0) break;
        }
        // a payload of rubbish must not pile up
        if (pending_.size() > 64 * 1024) pending_.clear();
        return any;
    }
    void Reset() override {
        CloseStream();  // reopened on the next payload: no bit reservoir from before the seek
        pending_.clear();
    }
    PcmFormat Format() const override { return format_; }

private:
    bool OpenStream(const uint8_t* data, size_t size) {
        Mp3Header mh;
        if (!ParseMp3Header(data, size, mh)) return false;
        MPEGLAYER3WAVEFORMAT mp3{};
        mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
        mp3.wfx.nChannels = static_cast<WORD>(mh.channels);
        mp3.wfx.nSamplesPerSec = static_cast<DWORD>(mh.rate);
        mp3.wfx.nAvgBytesPerSec = static_cast<DWORD>(mh.bitrate / 8);
        mp3.wfx.nBlockAlign = 1;
        mp3.wfx.wBitsPerSample = 0;
        mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
        mp3.wID = MPEGLAYER3_ID_MPEG;
        mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
        mp3.nBlockSize = static_cast<WORD>(mh.frameBytes);
        mp3.nFramesPerBlock = 1;
        mp3.nCodecDelay = 1393;
        WAVEFORMATEX pcm{};
        pcm.wFormatTag = WAVE_FORMAT_PCM;
        pcm.nChannels = mp3.wfx.nChannels;
        pcm.nSamplesPerSec = mp3.wfx.nSamplesPerSec;
        pcm.wBitsPerSample = 16;
        pcm.nBlockAlign = static_cast<WORD>(2 * pcm.nChannels);
        pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
        if (acmStreamOpen(&stream_, nullptr, &mp3.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
            stream_ = nullptr;
            return false;
        }
        format_ = {mh.rate, mh.channels};
        return true;
    }
    void CloseStream() {
        if (stream_) acmStreamClose(stream_, 0);
        stream_ = nullptr;
    }

    HACMSTREAM stream_ = nullptr;
    PcmFormat format_;
    std::vector<uint8_t> pending_;
    std::vector<uint8_t> dst_;
};

}  // namespace

std::unique_ptr<AudioDecoder> MakeAcmDecoder(const AudioTagFormat& format) {
    if (format.soundFormat != 2 && format.soundFormat != 14) return nullptr;
    return std::make_unique<AcmMp3Decoder>();
}

}  // namespace flash
