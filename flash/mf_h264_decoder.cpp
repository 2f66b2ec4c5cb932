#include "flash/mf_h264_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "flash/mf_util.h"
#include "flash/video/flv_video_decoder.h"
#include "flash/video/picture.h"
#include "flash/video/scale.h"

namespace flash {

namespace {

using mf::MakeSample;
using mf::SafeRelease;

constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};
// MF_LOW_LATENCY (Windows 8 and later; older decoders ignore the attribute)
constexpr GUID kLowLatency = {0x9c27891a, 0xed7a, 0x40e1, {0x88, 0xe8, 0xb2, 0x27, 0x27, 0xa0, 0x24, 0xee}};

class MfH264Decoder : public VideoDecoder {
    // the output type a picture came in
    struct Layout {
        bool nv12 = false;
        int codedW = 0, codedH = 0, stride = 0;
        int showX = 0, showY = 0, showW = 0, showH = 0;
    };
    struct Held {
        IMFSample* sample;
        Layout layout;
    };
    static constexpr size_t kMaxHeld = 64;
    static constexpr int kMaxCopies = 32;

public:
    ~MfH264Decoder() override {
        DropHeld();
        Close();
    }

    bool Start() { return session_.Started() && Open(); }

    bool Accepts(int codec) const override { return codec == kCodecAvc; }

    // A new transform: Wine's gives damaged pictures after a flush or a drain.
    void Reset() override {
        DropHeld();
        keyUnit_.clear();
        if (fed_ > 0 || !mft_) Restart();  // a transform given nothing yet is as new
    }

    bool HoldsPictures() const override { return true; }

    void Send(const VideoTag& tag) override {
        if (!mft_ || !tag.data || tag.size < 5 || tag.frameType == kFrameInfo) return;
        const uint8_t* p = tag.data + 5;
        size_t n = tag.size - 5;
        if (tag.data[1] == 0) {
            ReadConfiguration(p, n);
            return;
        }
        if (tag.data[1] == 2) {
            PushOut();  // the end of the sequence
            return;
        }
        if (tag.data[1] != 1 || parameterSets_.empty()) return;
        // length-prefixed NAL units -> start codes; the parameter sets go before every key frame
        annexB_.clear();
        if (tag.frameType == kFrameKey) annexB_ = parameterSets_;
        while (n >= static_cast<size_t>(lengthSize_)) {
            size_t len = 0;
            for (int i = 0; i < lengthSize_; ++i) len = len << 8 | p[i];
            p += lengthSize_;
            n -= lengthSize_;
            if (len > n) break;
            annexB_.insert(annexB_.end(), kStartCode, kStartCode + 4);
            annexB_.insert(annexB_.end(), p, p + len);
            p += len;
            n -= len;
        }
        if (annexB_.empty()) return;
        if (tag.frameType == kFrameKey) keyUnit_ = annexB_;
        int32_t cts = static_cast<int32_t>(static_cast<uint32_t>(tag.data[2]) << 24 | tag.data[3] << 16 | tag.data[4] << 8) >> 8;
        LONGLONG time = (static_cast<LONGLONG>(tag.timestamp) + cts) * 10000;
        if (Input(annexB_, time)) {
            ++fed_;
            latest_ = std::max(latest_, time);
        }
    }

    // Wine's transform answers a drain with nothing: copies of the last key frame push the pictures
    // out instead, and what comes of the copies (times just past the latest sent) is dropped.
    void PushOut() override {
        if (!mft_ || fed_ == 0) return;
        if (fed_ > out_ && SUCCEEDED(mft_->ProcessMessage(MFT_MESSAGE_COMMAND_DRAIN, 0))) Collect();
        copiesFrom_ = latest_ + 1;
        for (int i = 0; fed_ > out_ && i < kMaxCopies && !keyUnit_.empty(); ++i) Input(keyUnit_, copiesFrom_ + i);
        // a new transform: Wine's gives damaged pictures after a drain, and the copies left inside
        Restart();
    }

    const std::vector<int64_t>& HeldTimes() const override { return heldTimes_; }

    bool Take(size_t index, VideoFrame& frame) override {
        if (index >= held_.size()) return false;
        bool ok = Convert(held_[index], frame);
        for (size_t i = 0; i <= index; ++i) SafeRelease(held_[i].sample);
        held_.erase(held_.begin(), held_.begin() + static_cast<ptrdiff_t>(index) + 1);
        heldTimes_.erase(heldTimes_.begin(), heldTimes_.begin() + static_cast<ptrdiff_t>(index) + 1);
        return ok;
    }

    // One tag in, the latest picture out (tools and tests; the stage sends and takes).
    bool Decode(const VideoTag& tag, VideoFrame& frame) override {
        Send(tag);
        return !held_.empty() && Take(held_.size() - 1, frame) && tag.shown;
    }

private:
    bool Open() {
        mft_ = mf::FirstTransform(MFT_CATEGORY_VIDEO_DECODER, MFMediaType_Video, MFVideoFormat_H264);
        if (!mft_) return false;
        // pictures out as soon as they are decoded, where the platform honours it (Wine does not)
        IMFAttributes* attributes = nullptr;
        if (SUCCEEDED(mft_->GetAttributes(&attributes))) {
            attributes->SetUINT32(kLowLatency, TRUE);
            SafeRelease(attributes);
        }
        IMFMediaType* type = nullptr;
        if (FAILED(MFCreateMediaType(&type))) return false;
        type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
        type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_H264);
        HRESULT hr = mft_->SetInputType(0, type, 0);
        SafeRelease(type);
        if (FAILED(hr) || !ChooseOutputType()) return false;
        mft_->ProcessMessage(MFT_MESSAGE_NOTIFY_BEGIN_STREAMING, 0);
        mft_->ProcessMessage(MFT_MESSAGE_NOTIFY_START_OF_STREAM, 0);
        return true;
    }


    void Close() {
        if (mft_) mft_->ProcessMessage(MFT_MESSAGE_NOTIFY_END_STREAMING, 0);
        SafeRelease(mft_);
    }

    void Restart() {
        Close();
        Open();
        fed_ = out_ = 0;
        latest_ = 0;
        copiesFrom_ = -1;
    }

    void DropHeld() {
        for (Held& h : held_) SafeRelease(h.sample);
        held_.clear();
        heldTimes_.clear();
    }

    bool Input(const std::vector<uint8_t>& unit, LONGLONG time) {
        IMFSample* sample = MakeSample(unit.data(), unit.size(), time);
        if (!sample) return false;
        HRESULT hr = mft_->ProcessInput(0, sample, 0);
        if (hr == MF_E_NOTACCEPTING) {
            Collect();
            hr = mft_->ProcessInput(0, sample, 0);
        }
        SafeRelease(sample);
        if (SUCCEEDED(hr)) Collect();
        return SUCCEEDED(hr);
    }

    // AVCDecoderConfigurationRecord: the NAL length size and the SPS and PPS units.
    void ReadConfiguration(const uint8_t* p, size_t n) {
        if (n < 6) return;
        std::vector<uint8_t> sets;
        int lengthSize = (p[4] & 3) + 1;
        size_t at = 5;
        for (int kind = 0; kind < 2; ++kind) {
            if (at >= n) return;
            int count = kind == 0 ? (p[at] & 0x1F) : p[at];
            ++at;
            for (int i = 0; i < count; ++i) {
                if (n - at < 2) return;
                size_t len = static_cast<size_t>(p[at]) << 8 | p[at + 1];
                at += 2;
                if (len > n - at) return;
                sets.insert(sets.end(), kStartCode, kStartCode + 4);
                sets.insert(sets.end(), p + at, p + at + len);
                at += len;
            }
        }
        if (lengthSize == 3) return;  // not a valid length size
        lengthSize_ = lengthSize;
        parameterSets_ = std::move(sets);
    }

    bool ChooseOutputType() {
        static const GUID* kWanted[] = {&MFVideoFormat_I420, &MFVideoFormat_IYUV, &MFVideoFormat_NV12};
        for (const GUID* want : kWanted)
            for (DWORD i = 0;; ++i) {
                IMFMediaType* t = nullptr;
                if (FAILED(mft_->GetOutputAvailableType(0, i, &t))) break;
                GUID sub{};
                t->GetGUID(MF_MT_SUBTYPE, &sub);
                bool ok = sub == *want && SUCCEEDED(mft_->SetOutputType(0, t, 0));
                if (ok) ReadOutputType(t, sub);
                SafeRelease(t);
                if (ok) return true;
            }
        return false;
    }

    void ReadOutputType(IMFMediaType* t, const GUID& sub) {
        Layout& l = layout_;
        l.nv12 = sub == MFVideoFormat_NV12;
        UINT32 w = 0, h = 0;
        MFGetAttributeSize(t, MF_MT_FRAME_SIZE, &w, &h);
        l.codedW = static_cast<int>(w);
        l.codedH = static_cast<int>(h);
        UINT32 stride = 0;
        l.stride = SUCCEEDED(t->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride)) ? std::abs(static_cast<int32_t>(stride)) : l.codedW;
        MFVideoArea area{};
        l.showX = l.showY = 0;
        l.showW = l.codedW;
        l.showH = l.codedH;
        if (SUCCEEDED(t->GetBlob(MF_MT_MINIMUM_DISPLAY_APERTURE, reinterpret_cast<UINT8*>(&area), sizeof area, nullptr))) {
            l.showX = area.OffsetX.value;
            l.showY = area.OffsetY.value;
            l.showW = static_cast<int>(area.Area.cx);
            l.showH = static_cast<int>(area.Area.cy);
        }
    }

    // Takes every picture the transform has ready and holds it with its time.
    void Collect() {
        for (int guard = 0; guard < 64; ++guard) {
            MFT_OUTPUT_DATA_BUFFER out{};
            bool ours = false;
            HRESULT hr = mf::TakeOutput(mft_, out, ours);
            if (hr == MF_E_TRANSFORM_STREAM_CHANGE) {
                if (!ChooseOutputType()) break;
                continue;
            }
            if (FAILED(hr)) break;
            if (out.pSample) Hold(out.pSample, ours);
            SafeRelease(out.pSample);
        }
    }

    void Hold(IMFSample* sample, bool ours) {
        LONGLONG time = 0;
        if (FAILED(sample->GetSampleTime(&time))) time = heldTimes_.empty() ? 0 : heldTimes_.back() * 10000;
        if (copiesFrom_ >= 0 && time >= copiesFrom_ && time < copiesFrom_ + kMaxCopies) return;  // a copy's picture
        ++out_;
        // the transform's own samples go back to it: their pictures are copied
        IMFSample* kept = ours ? sample : CopySample(sample);
        if (!kept) return;
        if (ours) kept->AddRef();
        const int64_t ms = time / 10000;
        auto at = std::upper_bound(heldTimes_.begin(), heldTimes_.end(), ms);
        held_.insert(held_.begin() + (at - heldTimes_.begin()), Held{kept, layout_});
        heldTimes_.insert(at, ms);
        if (held_.size() > kMaxHeld) {
            SafeRelease(held_.front().sample);
            held_.erase(held_.begin());
            heldTimes_.erase(heldTimes_.begin());
        }
    }

    static IMFSample* CopySample(IMFSample* sample) {
        IMFMediaBuffer* from = nullptr;
        if (FAILED(sample->ConvertToContiguousBuffer(&from))) return nullptr;
        IMFSample* copy = nullptr;
        BYTE* data = nullptr;
        DWORD length = 0;
        if (SUCCEEDED(from->Lock(&data, nullptr, &length))) {
            copy = MakeSample(data, length, 0);
            from->Unlock();
        }
        SafeRelease(from);
        return copy;
    }

    bool Convert(const Held& held, VideoFrame& frame) {
        IMFSample* sample = held.sample;
        const auto [nv12, codedW, codedH, typeStride, showX, showY, showW, showH] = held.layout;
        if (codedW <= 0 || codedH <= 0 || codedW > video::kMaxPictureSide || codedH > video::kMaxPictureSide) return false;
        if (showW <= 0 || showH <= 0 || showX < 0 || showY < 0 || showX + showW > codedW || showY + showH > codedH)
            return false;
        IMFMediaBuffer* buffer = nullptr;
        if (FAILED(sample->ConvertToContiguousBuffer(&buffer))) return false;
        BYTE* data = nullptr;
        DWORD length = 0;
        bool ok = false;
        if (SUCCEEDED(buffer->Lock(&data, nullptr, &length))) {
            const size_t stride = static_cast<size_t>(std::max(typeStride, codedW));
            const size_t ySize = stride * codedH;
            const size_t cStride = nv12 ? stride : stride / 2;
            const size_t cSize = cStride * ((codedH + 1) / 2);
            if (length >= ySize + (nv12 ? cSize : 2 * cSize)) {
                video::YuvPicture pic;
                pic.width = showW & ~1;
                pic.height = showH & ~1;
                const size_t yOff = static_cast<size_t>(showY) * stride + showX;
                const size_t cOff = static_cast<size_t>(showY / 2) * cStride + (nv12 ? showX & ~1 : showX / 2);
                pic.y = data + yOff;
                pic.yStride = static_cast<ptrdiff_t>(stride);
                if (nv12) {
                    // split the interleaved chroma for the converter
                    int cw = (pic.width + 1) / 2, ch = (pic.height + 1) / 2;
                    planes_.resize(2 * static_cast<size_t>(cw) * ch);
                    const uint8_t* uv = data + ySize + cOff;
                    for (int y = 0; y < ch; ++y)
                        for (int x = 0; x < cw; ++x) {
                            planes_[static_cast<size_t>(y) * cw + x] = uv[y * cStride + 2 * x];
                            planes_[static_cast<size_t>(cw) * ch + static_cast<size_t>(y) * cw + x] = uv[y * cStride + 2 * x + 1];
                        }
                    pic.u = planes_.data();
                    pic.v = planes_.data() + static_cast<size_t>(cw) * ch;
                    pic.cStride = cw;
                } else {
                    pic.u = data + ySize + cOff;
                    pic.v = data + ySize + cSize + cOff;
                    pic.cStride = static_cast<ptrdiff_t>(cStride);
                }
                ok = pic.width > 0 && pic.height > 0;
                if (ok) video::ToFrame(pic, frame, scaler_);
            }
            buffer->Unlock();
        }
        SafeRelease(buffer);
        return ok;
    }

    mf::Session session_;  // first made, last ended
    IMFTransform* mft_ = nullptr;
    std::vector<uint8_t> parameterSets_, annexB_, planes_;
    video::PictureScaler scaler_;
    std::vector<uint8_t> keyUnit_;  // the last key frame sent, parameter sets included
    int lengthSize_ = 4;
    Layout layout_;
    std::vector<Held> held_;
    std::vector<int64_t> heldTimes_;
    int64_t fed_ = 0, out_ = 0;  // pictures sent to and come out of this transform
    LONGLONG latest_ = 0, copiesFrom_ = -1;
};

}  // namespace

std::unique_ptr<VideoDecoder> MakeMfH264Decoder() {
    auto d = std::make_unique<MfH264Decoder>();
    if (!d->Start()) return nullptr;
    return d;
}

std::unique_ptr<VideoDecoder> MakeProgramVideoDecoder(int codec) {
    if (codec == kCodecAvc) return MakeMfH264Decoder();
    return video::MakeFlvVideoDecoder(codec);
}

}  // namespace flash
