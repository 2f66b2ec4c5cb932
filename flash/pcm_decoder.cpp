// Linear PCM needs no codec: 8-bit unsigned or 16-bit little-endian samples, widened to 16 bits.
#include <cstring>

#include "flash/media_io.h"

namespace flash {

int FlvSoundRate(int rateCode) {
    static const int kRates[] = {5512, 11025, 22050, 44100};
    return kRates[rateCode & 3];
}

namespace {

class PcmDecoder : public AudioDecoder {
public:
    explicit PcmDecoder(const AudioTagFormat& f)
        : format_{FlvSoundRate(f.rateCode), f.stereo ? 2 : 1}, sixteen_(f.sixteenBit) {}

    bool Decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override {
        size_t frameBytes = static_cast<size_t>(format_.channels) * (sixteen_ ? 2 : 1);
        size_t frames = size / frameBytes;
        size_t samples = frames * static_cast<size_t>(format_.channels);
        size_t at = out.size();
        out.resize(at + samples);
        for (size_t i = 0; i < samples; ++i) {
            if (sixteen_)
                out[at + i] = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
            else
                out[at + i] = static_cast<int16_t>((data[i] - 128) << 8);
        }
        return samples > 0;
    }
    void Reset() override {}
    PcmFormat Format() const override { return format_; }

private:
    PcmFormat format_;
    bool sixteen_;
};

}  // namespace

std::unique_ptr<AudioDecoder> MakePcmDecoder(const AudioTagFormat& format) {
    // 0: linear PCM in the platform's order (little-endian on every machine this runs on); 3: LE
    if (format.soundFormat != 0 && format.soundFormat != 3) return nullptr;
    return std::make_unique<PcmDecoder>(format);
}

}  // namespace flash
