// What the player-movie emulation needs from the outside world: a monotonic clock, a sound device,
// sources of stream bytes and audio decoders. The Windows control gives the real ones
// (QueryPerformanceCounter, waveOut, files and WinINet, ACM); tests give fakes.
// Portable: no <windows.h>.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace flash {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds from an arbitrary start; never goes back.
    virtual int64_t NowMicros() = 0;
};

// 16-bit signed interleaved samples.
struct PcmFormat {
    int rate = 0;
    int channels = 0;
    bool operator==(const PcmFormat&) const = default;
};

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Opens the device for `format` (closing what was open); false when it cannot.
    virtual bool Open(const PcmFormat& format) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Queues frames behind what is queued.
    virtual void Write(const int16_t* samples, size_t frames) = 0;
    // Frames played since Open or the last Flush.
    virtual int64_t PlayedFrames() = 0;
    virtual void Pause(bool paused) = 0;
    // Drops what is queued; the played count starts again at 0. Leaves the pause state alone.
    virtual void Flush() = 0;
};

// The bytes of one stream, from offset 0, as far as they have arrived.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t Available() = 0;  // bytes readable from offset 0
    virtual int64_t Total() = 0;      // the whole size when known, else -1
    virtual bool Complete() = 0;      // no more bytes will come (loaded, failed or cut)
    // The stream could not be opened, or its bytes stopped coming for longer than the source
    // waits (what came before stays readable).
    virtual bool Failed() = 0;
    // The reader needs the bytes up to `offset` now. A source that fetches may stop short of more
    // until asked (the sender is then slowed by its connection); others ignore it.
    virtual void Want(int64_t offset) { (void)offset; }
    // Copies up to `n` bytes from `offset` (only below Available()); returns the count copied.
    virtual size_t Read(int64_t offset, uint8_t* dst, size_t n) = 0;
};
using ByteSourceFactory = std::function<std::unique_ptr<ByteSource>(const std::wstring& url)>;

// Decodes the payloads of one stream's audio tags (the bytes after the tag's first byte).
class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    // Appends interleaved 16-bit samples of Format() to `out`; false when nothing came out.
    virtual bool Decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) = 0;
    // Forget state carried from earlier payloads (a seek).
    virtual void Reset() = 0;
    // Valid after the first successful Decode.
    virtual PcmFormat Format() const = 0;
};

// The first audio tag's fields: FLV sound format, rate code (0-3), 16-bit flag, stereo flag.
struct AudioTagFormat {
    int soundFormat = 0;
    int rateCode = 0;
    bool sixteenBit = false;
    bool stereo = false;
};
using AudioDecoderFactory = std::function<std::unique_ptr<AudioDecoder>(const AudioTagFormat& format)>;

// Linear PCM (FLV sound formats 0 and 3), which needs no codec. Null for other formats.
std::unique_ptr<AudioDecoder> MakePcmDecoder(const AudioTagFormat& format);

// ADPCM (FLV sound format 1), which needs no codec either (adpcm_decoder.h). Null for other formats.
std::unique_ptr<AudioDecoder> MakeAdpcmDecoder(const AudioTagFormat& format);
// The decoders of our own, tried before the platform's codecs: linear PCM and ADPCM.
std::unique_ptr<AudioDecoder> MakeBuiltinAudioDecoder(const AudioTagFormat& format);

// Sample rate of an FLV rate code, as linear PCM and ADPCM use it.
int FlvSoundRate(int rateCode);

}  // namespace flash
