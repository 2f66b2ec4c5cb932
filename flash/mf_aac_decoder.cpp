// AAC (FLV sound format 10) through the platform's Media Foundation audio decoder: the stream's
// decoder configuration opens it, raw frames go in, 16-bit samples come out.
#include <vector>

#include "flash/mf_util.h"
#include "flash/win_media.h"
#include "flv/flv_format.h"

namespace flash {

namespace {

using mf::SafeRelease;

class MfAacDecoder : public AudioDecoder {
public:
    ~MfAacDecoder() override { Close(); }

    bool Start() const { return session_.Started(); }

    bool Decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override {
        if (!data || size < 2) return false;
        if (data[0] == 0) {
            flv::AacConfig c;
            if (!flv::ReadAacConfig(data + 1, size - 1, c)) return false;
            std::vector<uint8_t> config(data + 1, data + size);
            if (config != config_ || !mft_) {
                config_ = std::move(config);
                core_ = c;
                Close();
                Open();
            }
            return false;
        }
        if (data[0] != 1 || !mft_) return false;
        IMFSample* sample = mf::MakeSample(data + 1, size - 1, time_);
        if (!sample) return false;
        time_ += 10000000LL * 1024 / std::max(core_.sampleRate, 1);
        HRESULT hr = mft_->ProcessInput(0, sample, 0);
        if (hr == MF_E_NOTACCEPTING) {
            Collect(out);
            hr = mft_->ProcessInput(0, sample, 0);
        }
        SafeRelease(sample);
        const size_t before = out.size();
        if (SUCCEEDED(hr)) Collect(out);
        return out.size() > before;
    }

    // A new transform: what the old one held belongs to the place before the seek.
    void Reset() override {
        if (!mft_) return;
        Close();
        Open();
    }

    PcmFormat Format() const override { return format_; }

private:
    void Open() {
        time_ = 0;
        mft_ = mf::FirstTransform(MFT_CATEGORY_AUDIO_DECODER, MFMediaType_Audio, MFAudioFormat_AAC);
        if (!mft_) return;
        const UINT32 channels = core_.channels > 0 && core_.channels <= 7 ? static_cast<UINT32>(core_.channels) : 2;
        IMFMediaType* type = nullptr;
        if (FAILED(MFCreateMediaType(&type))) return Close();
        type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
        type->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_AAC);
        type->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
        type->SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, static_cast<UINT32>(core_.sampleRate));
        type->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, channels);
        type->SetUINT32(MF_MT_AAC_PAYLOAD_TYPE, 0);  // raw frames
        // the wave format's AAC part (payload type, profile, structure, reserved), then the configuration
        std::vector<UINT8> user(12, 0);
        user[2] = 0xFE;  // no profile named
        user.insert(user.end(), config_.begin(), config_.end());
        type->SetBlob(MF_MT_USER_DATA, user.data(), static_cast<UINT32>(user.size()));
        HRESULT hr = mft_->SetInputType(0, type, 0);
        SafeRelease(type);
        if (FAILED(hr) || !ChooseOutputType(channels)) return Close();
        mft_->ProcessMessage(MFT_MESSAGE_NOTIFY_BEGIN_STREAMING, 0);
        mft_->ProcessMessage(MFT_MESSAGE_NOTIFY_START_OF_STREAM, 0);
    }

    void Close() {
        if (mft_) mft_->ProcessMessage(MFT_MESSAGE_NOTIFY_END_STREAMING, 0);
        SafeRelease(mft_);
    }

    // 16-bit integer samples, as the transform offers them (its rate: SBR doubles the core's).
    bool ChooseOutputType(UINT32 channels) {
        for (DWORD i = 0;; ++i) {
            IMFMediaType* t = nullptr;
            if (FAILED(mft_->GetOutputAvailableType(0, i, &t))) break;
            GUID sub{};
            UINT32 bits = 0, rate = 0, count = 0;
            t->GetGUID(MF_MT_SUBTYPE, &sub);
            t->GetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, &bits);
            t->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate);
            t->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &count);
            bool ok = sub == MFAudioFormat_PCM && bits == 16 && rate > 0 && count > 0 &&
                      SUCCEEDED(mft_->SetOutputType(0, t, 0));
            SafeRelease(t);
            if (ok) {
                format_ = {static_cast<int>(rate), static_cast<int>(count)};
                return true;
            }
        }
        // a transform that lists no such type may still take it
        IMFMediaType* t = nullptr;
        if (FAILED(MFCreateMediaType(&t))) return false;
        const UINT32 rate = static_cast<UINT32>(core_.sampleRate);
        t->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
        t->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
        t->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
        t->SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, rate);
        t->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, channels);
        t->SetUINT32(MF_MT_AUDIO_BLOCK_ALIGNMENT, 2 * channels);
        t->SetUINT32(MF_MT_AUDIO_AVG_BYTES_PER_SECOND, 2 * channels * rate);
        bool ok = SUCCEEDED(mft_->SetOutputType(0, t, 0));
        SafeRelease(t);
        if (ok) format_ = {static_cast<int>(rate), static_cast<int>(channels)};
        return ok;
    }

    void Collect(std::vector<int16_t>& out) {
        for (int guard = 0; guard < 64; ++guard) {
            MFT_OUTPUT_DATA_BUFFER taken{};
            bool ours = false;
            HRESULT hr = mf::TakeOutput(mft_, taken, ours);
            if (hr == MF_E_TRANSFORM_STREAM_CHANGE) {
                if (!ChooseOutputType(static_cast<UINT32>(format_.channels > 0 ? format_.channels : 2))) break;
                continue;
            }
            if (FAILED(hr)) break;
            IMFMediaBuffer* buffer = nullptr;
            if (taken.pSample && SUCCEEDED(taken.pSample->ConvertToContiguousBuffer(&buffer))) {
                BYTE* bytes = nullptr;
                DWORD length = 0;
                if (SUCCEEDED(buffer->Lock(&bytes, nullptr, &length))) {
                    // whole frames only
                    const size_t frameBytes = 2 * static_cast<size_t>(std::max(format_.channels, 1));
                    const size_t n = length / frameBytes * frameBytes / 2;
                    const int16_t* s = reinterpret_cast<const int16_t*>(bytes);
                    out.insert(out.end(), s, s + n);
                    buffer->Unlock();
                }
                SafeRelease(buffer);
            }
            SafeRelease(taken.pSample);
        }
    }

    mf::Session session_;  // first made, last ended
    IMFTransform* mft_ = nullptr;
    std::vector<uint8_t> config_;
    flv::AacConfig core_;
    PcmFormat format_;
    LONGLONG time_ = 0;
};

}  // namespace

std::unique_ptr<AudioDecoder> MakeMfAacDecoder(const AudioTagFormat& format) {
    if (format.soundFormat != flv::kSoundFormatAac) return nullptr;
    auto d = std::make_unique<MfAacDecoder>();
    if (!d->Start()) return nullptr;
    return d;
}

std::unique_ptr<AudioDecoder> MakePlatformAudioDecoder(const AudioTagFormat& format) {
    if (auto d = MakeAcmDecoder(format)) return d;
    return MakeMfAacDecoder(format);
}

}  // namespace flash
