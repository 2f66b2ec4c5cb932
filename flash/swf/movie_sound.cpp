#include "flash/swf/movie_sound.h"

#include <algorithm>
#include <cmath>

namespace flash::swf {

namespace {

constexpr size_t kMaxVoices = 32;
constexpr size_t kMaxSpriteQueue = MovieSound::kRate * 2 * 4;  // samples a sprite's stream holds at most (4 s)

// An envelope's level at `pos`: the points' levels joined by straight lines, the first before them
// and the last after them; `segment` moves on with `pos`.
int Level(const std::vector<EnvelopePoint>& e, size_t& segment, uint64_t pos, bool right) {
    while (segment + 1 < e.size() && e[segment + 1].at <= pos) ++segment;
    const EnvelopePoint& a = e[segment];
    const int la = right ? a.right : a.left;
    if (segment + 1 == e.size() || pos <= a.at) return la;
    const EnvelopePoint& b = e[segment + 1];
    const int lb = right ? b.right : b.left;
    return la + static_cast<int>((lb - la) * static_cast<int64_t>(pos - a.at) / static_cast<int64_t>(b.at - a.at));
}
// event sounds kept decoded, all together (samples at 44.1 kHz stereo)
constexpr size_t kMaxDecodedSamples = 64u << 20;

}  // namespace

void Resampler::Push(const PcmFormat& from, const int16_t* in, size_t frames, std::vector<int16_t>& out) {
    if (from.rate <= 0 || from.channels <= 0 || !frames) return;
    const size_t ch = static_cast<size_t>(from.channels);
    auto left = [&](size_t i) { return in[i * ch]; };
    auto right = [&](size_t i) { return in[i * ch + (ch > 1 ? 1 : 0)]; };
    if (from.rate == MovieSound::kRate) {
        for (size_t i = 0; i < frames; ++i) out.push_back(left(i)), out.push_back(right(i));
    } else {
        if (!have_) {
            last_[0] = left(0), last_[1] = right(0);
            have_ = true;
            phase_ = 1;  // the first output frame is the first input frame
        }
        const double step = static_cast<double>(from.rate) / MovieSound::kRate;
        // positions count from last_ (0); input frame i lies at i + 1
        double q = phase_;
        while (q < static_cast<double>(frames)) {
            size_t k = static_cast<size_t>(q);  // between position k (input k - 1, or last_) and k + 1
            double t = q - static_cast<double>(k);
            int16_t a0 = k == 0 ? last_[0] : left(k - 1), a1 = k == 0 ? last_[1] : right(k - 1);
            int16_t b0 = left(k), b1 = right(k);
            out.push_back(static_cast<int16_t>(std::lround(a0 + (b0 - a0) * t)));
            out.push_back(static_cast<int16_t>(std::lround(a1 + (b1 - a1) * t)));
            q += step;
        }
        phase_ = q - static_cast<double>(frames);
    }
    last_[0] = left(frames - 1), last_[1] = right(frames - 1);
}

MovieSound::MovieSound(const Movie& movie, SoundSink* sink, AudioDecoderFactory factory, int leadFrames)
    : movie_(movie), sink_(sink), lead_(std::clamp(leadFrames, 0, kRate)), factory_(std::move(factory)),
      decoder_(movie.StreamSound(), factory_) {
    const double rate = std::clamp(movie.File().frameRate, 1.0 / 256, 120.0);
    aheadFrames_ = 2 + static_cast<int>(std::ceil(rate * lead_ / kRate));
}

bool MovieSound::Active() const {
    return streaming_ || !voices_.empty() ||
           std::any_of(sprites_.begin(), sprites_.end(), [](const SpriteStream& s) { return !s.queue.empty(); });
}

MovieSound::~MovieSound() {
    if (sink_ && opened_) sink_->Close();
}

bool MovieSound::Open() {
    if (!sink_ || failed_) return false;
    if (!opened_) {
        opened_ = sink_->Open({kRate, 2});
        failed_ = !opened_;
        written_ = 0;
    }
    return opened_;
}

void MovieSound::StopStream() {
    if (opened_) {
        // what is queued goes (event sounds lose their queued part, and go on from where they are)
        sink_->Flush();
        written_ = 0;
    }
    streaming_ = false;
    ended_ = false;
    stream_.clear();
    marks_.clear();
}

bool MovieSound::PullBlock() {
    const Tag* block = StreamBlockOf(movie_.Root(), nextBlock_);
    if (!block) return false;
    marks_.emplace_back(written_ + static_cast<int64_t>(stream_.size() / 2), nextBlock_);
    ++nextBlock_;
    scratch_.clear();
    if (decoder_.Decode(*block, scratch_)) {
        const PcmFormat f = decoder_.Format();
        if (f.channels > 0) resampler_.Push(f, scratch_.data(), scratch_.size() / static_cast<size_t>(f.channels), stream_);
    }
    return true;
}

void Resampler::Flush(std::vector<int16_t>& out) {
    // the output frame that falls on the last input frame
    if (have_ && phase_ == 0) {
        out.push_back(last_[0]), out.push_back(last_[1]);
        phase_ = -1;
    }
}

void MovieSound::Fill(int64_t played) {
    if (!opened_) return;
    // the device ran dry: new sound is heard at once (one without a lead waits for it instead)
    if (played > written_ && lead_ > 0) written_ = played;
    const int64_t target = played + lead_;
    while (written_ < target) {
        size_t want = static_cast<size_t>(target - written_);
        // blocks a few frames ahead of the root at most (a device that swallows sound at once must
        // not pull the whole stream through)
        while (streaming_ && !ended_ && stream_.size() / 2 <= want && nextBlock_ <= lastRoot_ + aheadFrames_)
            if (!PullBlock()) ended_ = true;
        // a stream still to come sets the pace: event sounds are mixed into it, never in its place;
        // without one, a sprite's stream sound is written as far as it has come
        size_t frames = std::min(want, stream_.size() / 2);
        if (!(streaming_ && !ended_)) {
            if (!voices_.empty()) frames = want;
            for (const SpriteStream& sp : sprites_) frames = std::max(frames, std::min(want, sp.queue.size() / 2));
        }
        if (!lead_) frames = want;  // without a lead every frame is written, silent ones too
        if (!frames) break;
        scratch_.assign(frames * 2, 0);
        std::vector<int32_t> mix(frames * 2, 0);
        const size_t fromStream = std::min(frames, stream_.size() / 2);
        for (size_t i = 0; i < fromStream * 2; ++i) mix[i] = stream_[i];
        stream_.erase(stream_.begin(), stream_.begin() + static_cast<ptrdiff_t>(fromStream * 2));
        if (fromStream) streamEnd_ = written_ + static_cast<int64_t>(fromStream);
        for (Voice& v : voices_) Mix(v, mix.data(), frames);
        for (SpriteStream& sp : sprites_) {
            const size_t n = std::min(frames * 2, sp.queue.size());
            for (size_t k = 0; k < n; ++k) mix[k] += sp.queue[k];
            sp.queue.erase(sp.queue.begin(), sp.queue.begin() + static_cast<ptrdiff_t>(n));
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.loops <= 0; }),
                      voices_.end());
        for (size_t i = 0; i < frames * 2; ++i) scratch_[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
        sink_->Write(scratch_.data(), frames);
        written_ += static_cast<int64_t>(frames);
    }
}

void MovieSound::Mix(Voice& v, int32_t* mix, size_t frames) {
    size_t i = 0;
    while (i < frames && v.loops > 0) {
        const size_t n = std::min(frames - i, v.end - v.at);
        const int16_t* from = v.pcm->data() + v.at * 2;
        int32_t* to = mix + i * 2;
        if (v.envelope.empty()) {
            for (size_t k = 0; k < n * 2; ++k) to[k] += from[k];
        } else {
            for (size_t k = 0; k < n; ++k) {
                const uint64_t pos = v.heard + k;
                const int left = Level(v.envelope, v.segment, pos, false), right = Level(v.envelope, v.segment, pos, true);
                to[2 * k] += static_cast<int32_t>((int64_t{from[2 * k]} * left) >> 15);
                to[2 * k + 1] += static_cast<int32_t>((int64_t{from[2 * k + 1]} * right) >> 15);
            }
        }
        i += n, v.at += n, v.heard += n;
        if (v.at >= v.end) {
            v.at = v.start;
            --v.loops;
        }
    }
}

void MovieSound::SpriteBlock(uint64_t clip, const Timeline& tl, int frame) {
    const Tag* block = StreamBlockOf(tl, frame);
    if (!block || !tl.stream.present || !Open()) return;
    auto it = std::find_if(sprites_.begin(), sprites_.end(), [&](const SpriteStream& sp) { return sp.clip == clip; });
    if (it != sprites_.end() && it->tl != &tl) sprites_.erase(it), it = sprites_.end();
    if (it == sprites_.end()) {
        SpriteStream sp;
        sp.clip = clip;
        sp.tl = &tl;
        sp.decoder = std::make_unique<StreamDecoder>(tl.stream, factory_);
        if (!sp.decoder->CanDecode()) return;
        if (sprites_.size() >= kMaxVoices) {
            // one whose sound has all been written gives way, else the oldest
            auto done = std::find_if(sprites_.begin(), sprites_.end(), [](const SpriteStream& s) { return s.queue.empty(); });
            sprites_.erase(done != sprites_.end() ? done : sprites_.begin());
        }
        sprites_.push_back(std::move(sp));
        it = sprites_.end() - 1;
    }
    SpriteStream& sp = *it;
    if (frame != sp.next) {
        sp.decoder->Reset();
        sp.resampler.Reset();
    }
    sp.next = frame + 1;
    scratch_.clear();
    if (sp.decoder->Decode(*block, scratch_)) {
        const PcmFormat f = sp.decoder->Format();
        if (f.channels > 0) sp.resampler.Push(f, scratch_.data(), scratch_.size() / static_cast<size_t>(f.channels), sp.queue);
    }
    if (sp.queue.size() > kMaxSpriteQueue)  // not heard for long: the oldest goes
        sp.queue.erase(sp.queue.begin(), sp.queue.end() - static_cast<ptrdiff_t>(kMaxSpriteQueue));
    Fill(sink_->PlayedFrames());
}

void MovieSound::Start(const Tag& startSound) {
    uint16_t id = 0;
    SoundInfo info;
    if (!ReadStartSound(startSound, id, info)) return;
    if (info.stop) {
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                      voices_.end());
        return;
    }
    if (info.noMultiple && std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }))
        return;
    const EventSound* sound = movie_.SoundOf(id);
    if (!sound || !Open()) return;
    std::shared_ptr<const std::vector<int16_t>> pcm;
    for (auto& [known, p] : decoded_)
        if (known == id) pcm = p;
    if (!pcm) {
        size_t total = 0;
        for (auto& d : decoded_) total += d.second->size();
        PcmFormat f;
        std::vector<int16_t> raw;
        if (!DecodeEventSound(*sound, factory_, f, raw)) return;
        auto out = std::make_shared<std::vector<int16_t>>();
        Resampler r;
        r.Push(f, raw.data(), raw.size() / static_cast<size_t>(f.channels), *out);
        r.Flush(*out);
        if (out->empty() || total + out->size() > kMaxDecodedSamples) return;
        pcm = out;
        decoded_.emplace_back(id, pcm);
    }
    Voice v;
    v.id = id;
    v.pcm = pcm;
    const size_t frames = pcm->size() / 2;
    v.start = info.hasIn ? std::min<size_t>(info.inPoint, frames) : 0;
    v.end = info.hasOut ? std::clamp<size_t>(info.outPoint, v.start, frames) : frames;
    v.at = v.start;
    v.loops = std::max(1, info.loops);
    v.envelope = std::move(info.envelope);
    if (v.end <= v.start) return;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());  // the oldest gives way
    voices_.push_back(v);
    Fill(sink_->PlayedFrames());
}

void MovieSound::Update(int rootFrame, bool playing) {
    if (!sink_ || failed_) return;
    if (!playing) {
        if (streaming_) StopStream();  // stream sound stops with its timeline
    } else {
        const bool jumped = rootFrame < lastRoot_ || rootFrame > nextBlock_;
        const bool entered = rootFrame != lastRoot_ || !lastPlaying_;
        if ((streaming_ && jumped) || (!streaming_ && entered && StreamBlockOf(movie_.Root(), rootFrame))) {
            if (streaming_) StopStream();
            if (decoder_.CanDecode() && Open()) {
                decoder_.Reset();
                resampler_.Reset();
                nextBlock_ = rootFrame;
                streaming_ = true;
            }
        }
    }
    lastRoot_ = rootFrame;
    lastPlaying_ = playing;
    if (opened_) Fill(sink_->PlayedFrames());
}

int MovieSound::HeardFrame() {
    if (!streaming_ || !opened_) return -1;
    const int64_t played = sink_->PlayedFrames();
    Fill(played);
    if (ended_ && stream_.empty() && played >= streamEnd_) {
        streaming_ = false;  // its blocks ran out and all of it was heard: the frame clock takes over
        marks_.clear();
        return -1;
    }
    while (marks_.size() > 1 && marks_[1].first <= played) marks_.pop_front();
    return marks_.empty() ? -1 : marks_.front().second;
}

}  // namespace flash::swf
