#include "flash/swf/swf_sound.h"

#include <algorithm>

#include "flash/adpcm_decoder.h"

namespace flash::swf {

AudioTagFormat SoundFormatOf(uint8_t b) { return {b >> 4, (b >> 2) & 3, (b & 2) != 0, (b & 1) != 0}; }

StreamHead ReadStreamHead(const Tag& t) {
    Reader r(t.data, t.size);
    StreamHead h;
    r.U8();  // the format the player would like to play it at
    h.format = SoundFormatOf(r.U8());
    h.samplesPerFrame = r.U16();
    h.present = r.ok();
    return h;
}

bool ReadDefineSound(const Tag& t, uint16_t& id, EventSound& out) {
    Reader r(t.data, t.size);
    id = r.U16();
    out.format = SoundFormatOf(r.U8());
    out.sampleCount = r.U32();
    if (out.format.soundFormat == kSoundMp3) r.U16();  // seek samples
    if (!r.ok()) return false;
    out.data = {t.code, r.Here(), static_cast<uint32_t>(r.Remaining())};
    return true;
}

bool ReadStartSound(const Tag& t, uint16_t& id, SoundInfo& info) {
    Reader r(t.data, t.size);
    id = r.U16();
    return ReadSoundInfo(r, info);
}

bool ReadSoundInfo(Reader& r, SoundInfo& info) {
    uint8_t flags = r.U8();
    info.stop = flags & 0x20;
    info.noMultiple = flags & 0x10;
    info.hasIn = flags & 0x01;
    info.hasOut = flags & 0x02;
    if (info.hasIn) info.inPoint = r.U32();
    if (info.hasOut) info.outPoint = r.U32();
    if (flags & 0x04) info.loops = r.U16();
    if (flags & 0x08) {
        const int count = r.U8();
        for (int i = 0; i < count && r.ok(); ++i) {
            EnvelopePoint p;
            p.at = r.U32();
            p.left = r.U16();
            p.right = r.U16();
            if (r.ok()) info.envelope.push_back(p);
        }
    }
    return r.ok();
}

namespace {

std::unique_ptr<AudioDecoder> MakeDecoder(const AudioTagFormat& f, const AudioDecoderFactory& factory) {
    std::unique_ptr<AudioDecoder> d = MakeBuiltinAudioDecoder(f);
    if (!d && factory) d = factory(f);
    return d;
}

}  // namespace

StreamDecoder::StreamDecoder(const StreamHead& head, const AudioDecoderFactory& factory) : head_(head) {
    if (head_.present) decoder_ = MakeDecoder(head_.format, factory);
}

bool StreamDecoder::Decode(const Tag& block, std::vector<int16_t>& out) {
    if (!decoder_) return false;
    Reader r(block.data, block.size);
    // MP3 blocks begin with their sample count and the samples to skip
    if (head_.format.soundFormat == kSoundMp3) r.Skip(4);
    if (!r.ok() || !r.Remaining()) return false;
    return decoder_->Decode(r.Here(), r.Remaining(), out);
}

void StreamDecoder::Reset() {
    if (decoder_) decoder_->Reset();
}

bool DecodeEventSound(const EventSound& s, const AudioDecoderFactory& factory, PcmFormat& format,
                      std::vector<int16_t>& out) {
    out.clear();
    std::unique_ptr<AudioDecoder> d = MakeDecoder(s.format, factory);
    if (!d || !s.data.size) return false;
    if (s.format.soundFormat == kSoundAdpcm) {
        // one bit stream (no piece of it begins on a byte): only the bytes that give the most kept
        const int ch = s.format.stereo ? 2 : 1;
        d->Decode(s.data.data, AdpcmBytesFor(s.data.data, s.data.size, ch, kMaxEventSamples / ch), out);
    } else {
        // in pieces, so a sound that says it holds more than the limit stops there
        const size_t piece = 64 * 1024;
        for (size_t at = 0; at < s.data.size && out.size() < kMaxEventSamples; at += piece)
            d->Decode(s.data.data + at, std::min<size_t>(piece, s.data.size - at), out);
    }
    if (out.size() > kMaxEventSamples) out.resize(kMaxEventSamples);
    format = d->Format();
    if (format.channels <= 0 || format.rate <= 0) out.clear();
    out.resize(out.size() - out.size() % static_cast<size_t>(std::max(1, format.channels)));
    return !out.empty();
}

}  // namespace flash::swf
