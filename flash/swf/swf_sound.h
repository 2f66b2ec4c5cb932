// Sound in a movie: stream sound (SoundStreamHead 1-2 and a SoundStreamBlock a frame, of the root
// or of a sprite) and event sounds (DefineSound, started by StartSound or a button's state change),
// decoded by the stand-in's audio decoders (linear PCM and ADPCM everywhere, MP3 by the platform's
// codec under Windows; other formats stay silent). Portable.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "flash/media_io.h"
#include "flash/swf/swf_file.h"

namespace flash::swf {

// Sound formats as the tags store them (the FLV numbering).
inline constexpr int kSoundPcmNative = 0, kSoundAdpcm = 1, kSoundMp3 = 2, kSoundPcmLittle = 3;

// A format byte: format (4 bits), rate code (2), 16-bit (1), stereo (1).
AudioTagFormat SoundFormatOf(uint8_t b);

struct StreamHead {
    bool present = false;
    AudioTagFormat format;
    int samplesPerFrame = 0;  // as the head says (frames of sound a movie frame)
};
StreamHead ReadStreamHead(const Tag& t);

struct EventSound {
    AudioTagFormat format;
    uint32_t sampleCount = 0;  // frames of sound, as the definition says
    Tag data;                  // the codec's bytes (MP3: after the seek samples)
};
bool ReadDefineSound(const Tag& t, uint16_t& id, EventSound& out);

struct EnvelopePoint {
    uint32_t at = 0;                  // frames heard since the sound began, at 44.1 kHz
    uint16_t left = 0, right = 0;     // 32768 is the sound as it is
};

struct SoundInfo {
    bool stop = false, noMultiple = false;
    int loops = 1;
    bool hasIn = false, hasOut = false;
    uint32_t inPoint = 0, outPoint = 0;  // frames of sound at 44.1 kHz
    std::vector<EnvelopePoint> envelope;
};
// A sound info record from the reader's place (StartSound's, or a button's).
bool ReadSoundInfo(Reader& r, SoundInfo& info);
bool ReadStartSound(const Tag& t, uint16_t& id, SoundInfo& info);

// Decodes a stream's blocks in their order: by our own decoders, else by `factory`'s.
class StreamDecoder {
public:
    StreamDecoder(const StreamHead& head, const AudioDecoderFactory& factory);
    // Appends the block's sound to `out`; false when it gives none (no decoder, nothing in it).
    bool Decode(const Tag& block, std::vector<int16_t>& out);
    // The next block does not follow the last one.
    void Reset();
    bool CanDecode() const { return decoder_ != nullptr; }
    // Valid after a Decode that gave sound.
    PcmFormat Format() const { return decoder_ ? decoder_->Format() : PcmFormat{}; }

private:
    StreamHead head_;
    std::unique_ptr<AudioDecoder> decoder_;
};

// Largest event sound decoded (samples, all channels).
inline constexpr size_t kMaxEventSamples = 32u << 20;

// The whole of an event sound (our own decoders first, then `factory`'s); false when it gives none.
bool DecodeEventSound(const EventSound& s, const AudioDecoderFactory& factory, PcmFormat& format,
                      std::vector<int16_t>& out);

}  // namespace flash::swf
