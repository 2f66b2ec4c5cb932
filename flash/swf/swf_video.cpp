#include "flash/swf/swf_video.h"

#include <algorithm>
#include <iterator>

#include "flash/video/flv_video_decoder.h"
#include "flash/video/h263_decoder.h"
#include "flash/video/screen_video.h"

namespace flash::swf {

bool ReadVideoStream(const Tag& t, uint16_t& id, VideoStream& out) {
    Reader r(t.data, t.size);
    id = r.U16();
    out.frameCount = r.U16();
    out.width = r.U16();
    out.height = r.U16();
    uint8_t flags = r.U8();
    out.codec = r.U8();
    out.deblocking = (flags >> 1) & 7;
    out.smoothing = flags & 1;
    return r.ok();
}

bool ReadVideoFrame(const Tag& t, uint16_t& stream, int& frame, Tag& packet) {
    Reader r(t.data, t.size);
    stream = r.U16();
    frame = r.U16();
    if (!r.ok()) return false;
    packet = {t.code, r.Here(), static_cast<uint32_t>(r.Remaining())};
    return true;
}

bool IsVideoKeyPacket(int codec, const uint8_t* data, size_t size) {
    if (codec == kCodecH263) {
        video::H263Header h;
        return video::ReadH263Header(data, size, h) == video::HeaderCheck::kOk && h.type == video::kH263Intra;
    }
    if (codec == kCodecScreen) {
        video::ScreenVideoHeader h;
        if (!video::ReadScreenVideoHeader(data, size, h)) return false;
        const size_t blocks = static_cast<size_t>((h.width + h.blockWidth - 1) / h.blockWidth) *
                              ((h.height + h.blockHeight - 1) / h.blockHeight);
        size_t at = 4;
        for (size_t i = 0; i < blocks; ++i) {
            if (at + 2 > size) return false;
            size_t n = static_cast<size_t>(data[at]) << 8 | data[at + 1];
            if (n == 0) return false;  // unchanged since the picture before
            at += 2 + n;
        }
        return true;
    }
    return false;
}

namespace {

// Some writers put the FLV video byte (frame type, codec) before a packet: it is passed over when
// what follows it is the stream's packet and the whole is not.
Tag Bare(const VideoStream& s, const Tag& p) {
    if (p.size < 5 || (p.data[0] & 15) != s.codec || (p.data[0] >> 4) < kFrameKey || (p.data[0] >> 4) > kFrameInfo) return p;
    const Tag rest{p.code, p.data + 1, p.size - 1};
    if (s.codec == kCodecH263) return rest.data[0] == 0 && rest.data[1] == 0 && (rest.data[2] & 0x80) ? rest : p;
    if (s.codec == kCodecScreen) {
        video::ScreenVideoHeader a, b;
        auto fits = [&](const video::ScreenVideoHeader& h) { return h.width == s.width && h.height == s.height; };
        bool whole = video::ReadScreenVideoHeader(p.data, p.size, a) && fits(a);
        bool after = video::ReadScreenVideoHeader(rest.data, rest.size, b) && fits(b);
        return after && !whole ? rest : p;
    }
    return p;
}

}  // namespace

bool VideoPlayback::Feed(const VideoStream& s, const Tag& whole, bool shown) {
    const Tag packet = Bare(s, whole);
    const bool key = IsVideoKeyPacket(s.codec, packet.data, packet.size);
    tag_.assign(1, static_cast<uint8_t>((key ? kFrameKey : kFrameInter) << 4 | (s.codec & 15)));
    tag_.insert(tag_.end(), packet.data, packet.data + packet.size);
    VideoTag t;
    t.codec = s.codec;
    t.frameType = key ? kFrameKey : kFrameInter;
    t.data = tag_.data();
    t.size = tag_.size();
    t.shown = shown;
    return decoder_->Decode(t, frame_);
}

const Bitmap* VideoPlayback::At(const VideoStream& s, int frame) {
    if (!tried_) {
        tried_ = true;
        if (s.codec == kCodecH263 || s.codec == kCodecScreen)
            decoder_ = std::make_unique<video::FlvVideoDecoder>(s.codec, s.deblocking != 1);
    }
    if (!decoder_) return nullptr;
    auto target = s.packets.upper_bound(frame);
    if (target == s.packets.begin()) return nullptr;
    --target;
    if (target->first == decoded_) return valid_ ? &picture_ : nullptr;
    // forward: on from the packet after the last decoded unless a key frame lies between; else from
    // the key frame before the target (the first packet when there is none, and never more than
    // a bounded number of pictures back, fewer the larger they are: a stream without key frames
    // draws what that gives)
    const bool forward = decoded_ >= 0 && decoded_ < target->first;
    const double pixels = std::max({256.0, static_cast<double>(s.width) * s.height,
                                    static_cast<double>(frame_.width) * frame_.height});
    const int limit = static_cast<int>(std::clamp(kMaxVideoDecodePixels / pixels, 16.0, 3000.0));
    auto start = target;
    bool fromKey = false;
    for (int back = 0;; ++back) {
        const Tag packet = Bare(s, start->second);
        if (IsVideoKeyPacket(s.codec, packet.data, packet.size)) {
            fromKey = true;
            break;
        }
        if (start == s.packets.begin() || back >= limit) {
            fromKey = true;  // decoded afresh from here
            break;
        }
        auto before = std::prev(start);
        if (forward && before->first <= decoded_) break;
        start = before;
    }
    if (!forward || fromKey) {
        decoder_->Reset();
        valid_ = false;
    }
    bool shown = false;
    for (auto it = start;; ++it) {
        const bool last = it == target;
        shown = Feed(s, it->second, last);
        if (last) break;
    }
    decoded_ = target->first;
    if (shown && frame_.width > 0 && frame_.height > 0) {
        picture_.width = frame_.width, picture_.height = frame_.height;
        picture_.px.resize(static_cast<size_t>(frame_.width) * frame_.height);
        for (int y = 0; y < frame_.height; ++y) {
            const uint8_t* row = frame_.pixels.data() + static_cast<size_t>(y) * frame_.stride;
            uint32_t* out = picture_.px.data() + static_cast<size_t>(y) * frame_.width;
            for (int x = 0; x < frame_.width; ++x)
                out[x] = 0xFF000000u | uint32_t{row[4 * x + 2]} << 16 | uint32_t{row[4 * x + 1]} << 8 | row[4 * x];
        }
        valid_ = true;
    }
    // a packet that gives nothing keeps the picture before it
    return valid_ ? &picture_ : nullptr;
}

void DrawVideo(ShapeRenderer& renderer, Canvas& canvas, const VideoStream& s, const Bitmap& picture,
               const Matrix& toDevice, const CxForm& cx, const Mask& mask) {
    if (s.width <= 0 || s.height <= 0 || picture.width <= 0 || picture.height <= 0) return;
    const float w = static_cast<float>(s.width * 20), h = static_cast<float>(s.height * 20);
    Shape rect;
    FillStyle fill;
    fill.kind = FillStyle::kBitmap;
    fill.matrix = {20.0 * s.width / picture.width, 0, 0, 20.0 * s.height / picture.height, 0, 0};
    fill.repeat = false;
    fill.smooth = s.smoothing;
    rect.fills.push_back(fill);
    auto edge = [&](float x0, float y0, float x1, float y1) {
        rect.edges.push_back({x0, y0, 0, 0, x1, y1, false, 0, 1, 0});
    };
    edge(0, 0, w, 0);
    edge(w, 0, w, h);
    edge(w, h, 0, h);
    edge(0, h, 0, 0);
    rect.bounds = {0, static_cast<int32_t>(w), 0, static_cast<int32_t>(h)};
    renderer.Draw(canvas, rect, toDevice, cx, mask, [&picture](uint16_t) { return &picture; });
}

}  // namespace flash::swf
