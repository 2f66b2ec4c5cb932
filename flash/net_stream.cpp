#include "flash/net_stream.h"

#include <algorithm>
#include <cmath>

#include "flv/flv_format.h"

namespace flash {

namespace {
constexpr uint8_t kAudio = flv::kTagAudio, kVideo = flv::kTagVideo, kScript = flv::kTagScript;
constexpr size_t kMaxScriptTag = 4u << 20;
constexpr double kAudioLead = 1.0;        // seconds of sound decoded ahead of the clock
constexpr double kAudioBlock = 0.25;      // sound goes to the device in blocks of this length
constexpr double kAudioTolerance = 0.1;      // how far ahead of the clock the sound is met quickly
constexpr double kAudioCatchUpRange = 0.15;  // how far behind the clock the sound is met by running slower
constexpr double kAudioCatchUp = 0.5;        // seconds to meet the sound in
constexpr double kAudioSlew = 0.05;          // the most the clock runs slower or faster to do so
constexpr double kAudioDrift = 0.005;        // how much faster it runs after a sound far ahead
constexpr uint32_t kVideoLeadMs = 2000;   // how far ahead of the clock tags go to a decoder that holds pictures
// However fast bytes come, one turn of the message loop reads and decodes only this much.
constexpr int kSliceTags = 4096;
constexpr int64_t kSliceBytes = 4 << 20;
constexpr uint32_t kSliceVideoMs = 1000;  // media time of late pictures decoded in one turn
constexpr int kSliceSeeks = 256;          // slices a seek may read ahead to find its place
// Bytes are asked for while less than this much media time lies ahead of the play head, and
// never this far past it in bytes.
constexpr double kReadAheadSeconds = 10;
constexpr int64_t kReadAheadStep = 64 << 10;
constexpr int64_t kReadAheadBytes = 64 << 20;
// A time this far behind the stream's latest starts its times again.
constexpr int64_t kTimeJumpBackMs = 1000;
// A stream with no playable tag in this much after its header is not a stream.
constexpr int64_t kProbeBytes = 4 << 20;

uint32_t Millis(double seconds) { return seconds >= 4e6 ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds * 1000 + 0.5); }
}  // namespace

NetStream::NetStream(NetStreamDeps deps) : deps_(std::move(deps)) {}

NetStream::~NetStream() { Close(); }

void NetStream::Reset() {
    if (deps_.sound && deps_.sound->IsOpen()) deps_.sound->Close();
    source_.reset();
    statedEnd_ = 0;
    letGo_ = false;
    pendingSeek_.reset();
    headerRead_ = parseEnded_ = startSent_ = metaSeen_ = hasVideoTags_ = false;
    parseAt_ = 0;
    parseBehind_ = false;
    dataStart_ = reach_ = 0;
    playable_ = false;
    tags_.clear();
    lastAudioTs_ = audioInterval_ = lastVideoTs_ = videoInterval_ = 0;
    lastVideoPts_ = 0;
    timeShift_ = 0;
    anyAudio_ = anyVideo_ = false;
    firstVideoW_ = firstVideoH_ = 0;
    state_ = State::kIdle;
    paused_ = false;
    position_ = 0;
    runFloor_ = 0;
    audioCursor_ = videoCursor_ = 0;
    audioDecoder_.reset();
    audioDecoderTried_ = false;
    sinkFormat_ = {};
    sinkStarted_ = false;
    sinkBase_ = 0;
    written_ = 0;
    ForgetSoundPosition();
    audioEnd_ = 0;
    pending_.clear();
    videoDecoder_.reset();
    videoDecoderTried_ = false;
    pushedOut_ = false;
    frame_ = {.fitWidth = frame_.fitWidth, .fitHeight = frame_.fitHeight};  // the stage's size stays
    frameCount_ = 0;
}

void NetStream::Play(const std::wstring& url) {
    Reset();
    url_ = url;
    if (deps_.sources) source_ = deps_.sources(url);
    if (!source_) {
        Status(L"NetStream.Play.StreamNotFound");
        return;
    }
    state_ = State::kBuffering;
    Pump();
}

void NetStream::Close() { Reset(); }

void NetStream::Status(const wchar_t* code) {
    NetStreamEvent e;
    e.kind = NetStreamEvent::kStatus;
    e.code = code;
    events_.push_back(std::move(e));
}

std::vector<NetStreamEvent> NetStream::TakeEvents() {
    std::vector<NetStreamEvent> out;
    out.swap(events_);
    return out;
}

bool NetStream::ReadAt(int64_t offset, uint8_t* dst, size_t n) {
    return source_ && source_->Read(offset, dst, n) == n;
}

int64_t NetStream::BytesLoaded() const { return source_ ? source_->Available() : 0; }
int64_t NetStream::BytesTotal() const { return source_ ? source_->Total() : -1; }
bool NetStream::LoadEnded() const { return source_ && source_->Complete(); }

void NetStream::Fail() {
    // ends the item, and with it the request
    Status(L"NetStream.Play.Failed");
    Reset();
}

void NetStream::Parse() {
    parseBehind_ = false;
    if (!source_ || parseEnded_) return;
    int64_t avail = source_->Available();
    bool complete = source_->Complete();
    if (!headerRead_) {
        uint8_t head[flv::kFlvHeaderBytes];
        if (avail < static_cast<int64_t>(sizeof head)) {
            if (complete) {
                // nothing came, or too little to be a stream: said once, so the host need not wait
                parseEnded_ = true;
                Status(source_->Failed() ? L"NetStream.Play.StreamNotFound" : L"NetStream.Play.Failed");
            }
            return;
        }
        flv::FlvHeader header;
        if (!ReadAt(0, head, sizeof head) ||
            flv::ParseFlvHeader(head, sizeof head, header) != flv::FlvHeaderCheck::Ok ||
            header.dataOffset < flv::kFlvHeaderBytes) {
            parseEnded_ = true;  // not an FLV stream: nothing plays
            Status(L"NetStream.Play.Failed");
            return;
        }
        headerRead_ = true;
        parseAt_ = static_cast<int64_t>(header.dataOffset) + static_cast<int64_t>(flv::kPreviousTagSizeBytes);
        dataStart_ = reach_ = parseAt_;
        if (!startSent_) {
            startSent_ = true;
            Status(L"NetStream.Play.Start");
        }
    }
    uint8_t head[flv::kTagHeaderBytes];
    const int64_t sliceEnd = parseAt_ + kSliceBytes;
    int sliceTags = 0;
    reach_ = parseAt_ + static_cast<int64_t>(sizeof head);
    while (avail - parseAt_ >= static_cast<int64_t>(sizeof head)) {
        if (++sliceTags > kSliceTags || parseAt_ >= sliceEnd) {
            parseBehind_ = true;  // the rest in the next turn
            break;
        }
        if (!ReadAt(parseAt_, head, sizeof head)) break;
        const std::optional<flv::FlvTagHeader> header = flv::ParseTagHeader(head, sizeof head);
        if (!header) break;
        const flv::FlvTagHeader& t = *header;
        struct {
            uint8_t type;
            uint32_t size, timestamp;
        } h{static_cast<uint8_t>(t.type & 0x1F), t.dataSize, t.timeStamp};
        int64_t payload = parseAt_ + static_cast<int64_t>(sizeof head);
        reach_ = payload + h.size + static_cast<int64_t>(flv::kPreviousTagSizeBytes);
        if (payload + h.size > avail) break;  // not all here yet
        Tag tag;
        tag.payload = payload;
        tag.size = h.size;
        tag.timestamp = h.timestamp;
        tag.type = h.type;
        if ((h.type == kAudio || h.type == kVideo) && h.size > 0) {
            // a payload byte that cannot be read yet is read again with the next data
            if (!ReadAt(payload, &tag.flags, 1)) break;
            // a real stream's tags belong to stream 0: junk that reads as tags seldom does
            if (t.streamId == 0) playable_ = true;
            // Times that start again far back (a server sending a clip again and again, a live
            // stream's encoder restarted) go on from where the stream was, as a live one does.
            if (h.type == kAudio ? anyAudio_ : anyVideo_) {
                const int64_t at = int64_t{h.timestamp} + timeShift_;
                const int64_t last = h.type == kAudio ? lastAudioTs_ : lastVideoTs_;
                if (at + kTimeJumpBackMs < last)
                    timeShift_ += std::max(lastAudioTs_, lastVideoTs_) + std::max(audioInterval_, videoInterval_) - at;
            }
            h.timestamp = static_cast<uint32_t>(std::min<int64_t>(int64_t{h.timestamp} + timeShift_, 0xFFFFFFFFll));
            tag.timestamp = h.timestamp;
            if (h.type == kAudio) {
                tag.seekPoint = !hasVideoTags_;
                if (anyAudio_ && h.timestamp > lastAudioTs_) audioInterval_ = h.timestamp - lastAudioTs_;
                lastAudioTs_ = h.timestamp;
                anyAudio_ = true;
            } else {
                if (anyVideo_ && h.timestamp > lastVideoTs_) videoInterval_ = h.timestamp - lastVideoTs_;
                lastVideoTs_ = h.timestamp;
                anyVideo_ = true;
                int frameType = tag.flags >> 4;
                tag.seekPoint = frameType == kFrameKey || frameType == kFrameGeneratedKey;
                // H.264 pictures show at their time plus a composition offset: the stream lasts until the latest
                uint8_t avc[5];
                if ((tag.flags & 0x0F) == kCodecAvc && h.size >= sizeof avc && ReadAt(payload, avc, sizeof avc) && avc[1] == 1) {
                    const int32_t cts = static_cast<int32_t>(static_cast<uint32_t>(avc[2]) << 24 | avc[3] << 16 | avc[4] << 8) >> 8;
                    lastVideoPts_ = std::max<int64_t>(lastVideoPts_, int64_t{h.timestamp} + cts);
                }
                if (!hasVideoTags_) {
                    hasVideoTags_ = true;
                    // a stream with video seeks to its key frames only
                    for (Tag& earlier : tags_) earlier.seekPoint = false;
                    uint8_t pic[32] = {};
                    size_t n = std::min<size_t>(sizeof pic, h.size);
                    if (ReadAt(payload, pic, n)) {
                        flv::PictureSize ps = flv::ReadPictureSize(flv::CodecId(tag.flags), pic, n);
                        int w = ps.width - ps.hAdjust, hh = ps.height - ps.vAdjust;
                        if (ps.known && w > 0 && hh > 0) {
                            firstVideoW_ = w;
                            firstVideoH_ = hh;
                        }
                    }
                }
            }
            tags_.push_back(tag);
        } else if (h.type == kScript && !metaSeen_ && h.size <= kMaxScriptTag) {
            tagBytes_.resize(h.size);
            if (ReadAt(payload, tagBytes_.data(), h.size)) {
                StreamMetaData meta = ReadOnMetaData(tagBytes_.data(), h.size);
                if (meta.present) {
                    metaSeen_ = true;
                    if (meta.duration && std::isfinite(*meta.duration) && *meta.duration > 0) statedEnd_ = *meta.duration;
                    NetStreamEvent e;
                    e.kind = NetStreamEvent::kMetaData;
                    e.metaData = std::move(meta);
                    events_.push_back(std::move(e));
                }
            }
        }
        parseAt_ = payload + h.size + static_cast<int64_t>(flv::kPreviousTagSizeBytes);
        reach_ = parseAt_ + static_cast<int64_t>(sizeof head);
    }
    if (complete && !parseBehind_ && source_->Available() == avail) parseEnded_ = true;
    // input that plays nothing within its first megabytes, or in all it holds, is unplayable (a
    // stream cut right after its header is a stream cut short, which ends); a stream whose bytes
    // stopped coming has failed
    const bool cutAfterHeader = avail >= dataStart_ - static_cast<int64_t>(flv::kPreviousTagSizeBytes) && avail <= dataStart_;
    if (!playable_ && ((parseEnded_ && !cutAfterHeader) || std::min(reach_, avail) - dataStart_ > kProbeBytes)) return Fail();
    if (complete && source_->Failed()) return Fail();
}

void NetStream::AskForBytes() {
    if (!source_ || parseEnded_ || source_->Complete()) return;
    const size_t cursor = std::min(audioCursor_, videoCursor_);
    const int64_t head = cursor < tags_.size() ? tags_[cursor].payload : parseAt_;
    const double at = pendingSeek_ ? *pendingSeek_ : state_ == State::kPlaying && !paused_ ? ClockNow() : position_;
    const double end = ParsedEnd(), missing = kReadAheadSeconds - (end - at);
    if (missing <= 0) return;
    // the bytes of the missing seconds at the stream's rate so far, and at least the tag begun
    const double rate = end > 0 ? static_cast<double>(parseAt_ - dataStart_) / end : 0;
    const double step = std::min(rate * missing, double(kReadAheadBytes));
    const int64_t want = std::max(reach_, parseAt_ + std::max(kReadAheadStep, static_cast<int64_t>(step)));
    source_->Want(std::min(want, std::max(head, dataStart_) + kReadAheadBytes));
}

double NetStream::ParsedEnd() const {
    double end = 0;
    if (anyAudio_) end = std::max(end, (lastAudioTs_ + audioInterval_) / 1000.0);
    if (anyVideo_) end = std::max(end, (std::max<int64_t>(lastVideoTs_, lastVideoPts_) + videoInterval_) / 1000.0);
    return std::max(end, audioEnd_);
}

double NetStream::EndTime() const { return ParsedEnd(); }

double NetStream::ClockNow() {
    if (state_ != State::kPlaying || paused_) return position_;
    int64_t now = deps_.clock->NowMicros();
    double wall = anchorMedia_ + static_cast<double>(now - anchorWall_) * clockSpeed_ / 1e6;
    double t = wall;
    if (sinkStarted_ && deps_.sound) {
        double played = static_cast<double>(PlayedFrames(now));
        if (played < static_cast<double>(written_)) {
            const double audio = sinkBase_ + played / sinkFormat_.rate, off = audio - wall;
            anchorWall_ = now;
            if (off < -kAudioCatchUpRange) {
                // the sound is well behind (it stalled, or started late): follow it at once
                t = anchorMedia_ = audio;
                clockSpeed_ = 1;
            } else {
                // A little behind or ahead: meet it by running slower or faster, never by a jump
                // (a picture would stall, or be skipped). Under Wine the position counts what went
                // into the device's buffer, in steps, and runs ahead of what is heard: a position
                // far ahead is followed only slowly, for a device whose rate drifts from the clock's.
                anchorMedia_ = wall;
                clockSpeed_ = off > kAudioTolerance ? 1 + kAudioDrift
                                                    : 1 + std::clamp(off / kAudioCatchUp, -kAudioSlew, kAudioSlew);
            }
        } else if (clockSpeed_ != 1) {
            // the device took all there is and says no more: the monotonic clock's own pace
            anchorMedia_ = wall;
            anchorWall_ = now;
            clockSpeed_ = 1;
        }
    }
    // Never ahead of the monotonic clock: a device that plays too fast, or counts what it was given
    // (Wine), would end every item early.
    if (const double limit = runMedia_ + static_cast<double>(now - runWall_) / 1e6; t > limit - 1e-6) {
        t = anchorMedia_ = limit;
        anchorWall_ = now;
        clockSpeed_ = std::min(clockSpeed_, 1.0);  // at most that clock's pace from here
    }
    t = std::max({t, position_, runFloor_});
    runFloor_ = t;
    return t;
}

int64_t NetStream::PlayedFrames(int64_t now) {
    // Asking the device costs a round trip to its thread under Wine: while it plays steadily it is
    // asked a few times a second and runs on the monotonic clock in between.
    if (soundMoving_ && now >= soundAskedAt_ && now - soundAskedAt_ < kSoundAskMicros) {
        const int64_t run = (now - soundAskedAt_) * sinkFormat_.rate / 1'000'000;
        return std::min(soundPlayed_ + run, written_);
    }
    const int64_t played = deps_.sound->PlayedFrames();
    soundMoving_ = soundAskedAt_ != kNeverAsked && played > soundPlayed_ && played < written_;
    soundPlayed_ = played;
    soundAskedAt_ = now;
    return played;
}

void NetStream::ForgetSoundPosition() {
    soundAskedAt_ = kNeverAsked;
    soundPlayed_ = 0;
    soundMoving_ = false;
}

void NetStream::Freeze(double at) {
    position_ = at;
    if (deps_.sound && deps_.sound->IsOpen()) deps_.sound->Pause(true);
}

void NetStream::KeepUpWithSoundFrom(double media) {
    const int64_t now = deps_.clock->NowMicros();
    if (media > runMedia_ + static_cast<double>(now - runWall_) / 1e6) {
        runMedia_ = media;
        runWall_ = now;
    }
}

void NetStream::StartRunning() {
    state_ = State::kPlaying;
    ForgetSoundPosition();
    runWall_ = anchorWall_ = deps_.clock->NowMicros();
    runMedia_ = anchorMedia_ = position_;
    // sound made ready while the buffer filled starts now, from its first sample
    if (sinkStarted_ && written_ > 0) KeepUpWithSoundFrom(sinkBase_);
    clockSpeed_ = 1;
    runFloor_ = position_;
    if (deps_.sound && deps_.sound->IsOpen() && !paused_) deps_.sound->Pause(false);
}

double NetStream::Time() {
    if (!source_) return letGo_ ? position_ : 0;
    if (pendingSeek_) return *pendingSeek_;
    return ClockNow();
}

void NetStream::TogglePause() {
    if (!source_) {
        // (a pause pair around a seek leaves the stream that comes again as it found it)
        if (letGo_) paused_ = !paused_;
        return;
    }
    if (!paused_) {
        position_ = ClockNow();
        paused_ = true;
        if (deps_.sound && deps_.sound->IsOpen()) deps_.sound->Pause(true);
    } else {
        paused_ = false;
        if (state_ == State::kPlaying) StartRunning();
    }
}

void NetStream::Seek(double seconds) {
    if (!(seconds >= 0)) seconds = 0;
    if (!source_ && letGo_) {
        // the stream comes again from its start, and the place is taken once it has arrived
        const bool paused = paused_;
        Play(url_);
        if (!source_) return;
        paused_ = paused;
        pendingSeek_ = seconds;
        return;
    }
    if (!source_) return;
    uint32_t ms = seconds > 4e6 ? 0xFFFFFFFFu : static_cast<uint32_t>(std::llround(seconds * 1000));
    // what has arrived is read as far as the place, a bounded number of slices
    Parse();
    for (int i = 0; source_ && parseBehind_ && i < kSliceSeeks && (tags_.empty() || tags_.back().timestamp < ms); ++i) Parse();
    if (!source_) return;  // failed
    // the last seek point at or before the time; the first one when the time lies before all
    size_t pick = tags_.size();
    for (size_t i = 0; i < tags_.size(); ++i) {
        if (!tags_[i].seekPoint) continue;
        if (pick == tags_.size() || tags_[i].timestamp <= ms) pick = i;
        if (tags_[i].timestamp > ms) break;
    }
    runFloor_ = 0;
    if (pick == tags_.size()) {
        position_ = 0;
        audioCursor_ = videoCursor_ = 0;
    } else {
        position_ = tags_[pick].timestamp / 1000.0;
        audioCursor_ = videoCursor_ = pick;
    }
    if (deps_.sound && deps_.sound->IsOpen()) deps_.sound->Flush();
    sinkStarted_ = false;
    written_ = 0;
    ForgetSoundPosition();
    pending_.clear();
    if (audioDecoder_) audioDecoder_->Reset();
    if (videoDecoder_) videoDecoder_->Reset();
    pushedOut_ = false;
    audioEnd_ = 0;
    state_ = State::kBuffering;
    if (deps_.sound && deps_.sound->IsOpen()) deps_.sound->Pause(true);
    // the picture at the new place shows at once, also while paused
    PresentVideo(position_, true);
    Pump();
}

bool NetStream::DecodeAudioTag(const Tag& tag) {
    if (tag.size < 2) return false;
    if (!audioDecoderTried_) {
        audioDecoderTried_ = true;
        AudioTagFormat f;
        f.soundFormat = tag.flags >> 4;
        f.rateCode = (tag.flags >> 2) & 3;
        f.sixteenBit = (tag.flags >> 1) & 1;
        f.stereo = tag.flags & 1;
        audioDecoder_ = MakeBuiltinAudioDecoder(f);
        if (!audioDecoder_ && deps_.audioDecoders) audioDecoder_ = deps_.audioDecoders(f);
    }
    if (!audioDecoder_ || !deps_.sound) return false;
    tagBytes_.resize(tag.size);
    if (!ReadAt(tag.payload, tagBytes_.data(), tag.size)) return false;
    pcm_.clear();
    if (!audioDecoder_->Decode(tagBytes_.data() + 1, tag.size - 1, pcm_) || pcm_.empty()) return false;
    PcmFormat f = audioDecoder_->Format();
    if (f.rate <= 0 || f.channels <= 0) return false;
    if (!deps_.sound->IsOpen() || !(f == sinkFormat_)) {
        if (!deps_.sound->Open(f)) return false;
        sinkFormat_ = f;
        sinkStarted_ = false;
        written_ = 0;
        ForgetSoundPosition();
        pending_.clear();
        deps_.sound->Pause(paused_ || state_ != State::kPlaying);
    }
    if (!sinkStarted_) {
        sinkStarted_ = true;
        sinkBase_ = std::max(position_, tag.timestamp / 1000.0);
        written_ = 0;
        ForgetSoundPosition();
    }
    pending_.insert(pending_.end(), pcm_.begin(), pcm_.end());
    audioEnd_ = sinkBase_ + static_cast<double>(written_ + static_cast<int64_t>(pending_.size() / f.channels)) / f.rate;
    return true;
}

void NetStream::SubmitSound() {
    if (pending_.empty() || !deps_.sound || !deps_.sound->IsOpen()) return;
    size_t frames = pending_.size() / static_cast<size_t>(sinkFormat_.channels);
    // a device that plays starts from its first sample at once, though it may belong a little later
    // (an MP3's first tag at 55 ms): the clock may keep up with it from here
    if (written_ == 0 && state_ == State::kPlaying && !paused_) KeepUpWithSoundFrom(sinkBase_);
    deps_.sound->Write(pending_.data(), frames);
    written_ += static_cast<int64_t>(frames);
    pending_.clear();
}

void NetStream::FeedAudio(double clock) {
    for (int n = 0; audioCursor_ < tags_.size() && n < kSliceTags; ++n) {
        const Tag& tag = tags_[audioCursor_];
        if (tag.type != kAudio) {
            ++audioCursor_;
            continue;
        }
        double ahead = sinkStarted_ ? audioEnd_ : tag.timestamp / 1000.0;
        if (ahead > clock + kAudioLead) break;
        ++audioCursor_;
        DecodeAudioTag(tag);
    }
    // few large blocks: every block costs the sound system more than its length does
    if (sinkFormat_.rate > 0 && sinkFormat_.channels > 0) {
        double pendingSeconds = static_cast<double>(pending_.size() / sinkFormat_.channels) / sinkFormat_.rate;
        if (pendingSeconds >= kAudioBlock || audioCursor_ >= tags_.size()) SubmitSound();
    }
}

bool NetStream::UsableDecoder(const Tag& tag) {
    int codec = tag.flags & 0x0F;
    if (!videoDecoderTried_) {
        videoDecoderTried_ = true;
        videoDecoder_ = MakeVideoDecoder(codec);
    }
    return videoDecoder_ && videoDecoder_->Accepts(codec) && tag.size > 0;
}

bool NetStream::ReadVideoTag(const Tag& tag, VideoTag& vt) {
    tagBytes_.resize(tag.size);
    if (!ReadAt(tag.payload, tagBytes_.data(), tag.size)) return false;
    vt.codec = tag.flags & 0x0F;
    vt.frameType = tag.flags >> 4;
    vt.timestamp = tag.timestamp;
    vt.data = tagBytes_.data();
    vt.size = tag.size;
    return true;
}

void NetStream::PresentVideo(double clock, bool keyOnly) {
    // the decoder is made for the codec of the first video tag
    for (size_t i = videoCursor_; !videoDecoderTried_ && i < tags_.size(); ++i)
        if (tags_[i].type == kVideo) UsableDecoder(tags_[i]);
    if (videoDecoder_ && videoDecoder_->HoldsPictures()) return PresentHeld(clock, keyOnly);
    uint32_t due = Millis(clock);
    std::optional<uint32_t> first;
    for (int n = 0; videoCursor_ < tags_.size() && n < kSliceTags; ++n) {
        const Tag& tag = tags_[videoCursor_];
        if (tag.type != kVideo) {
            ++videoCursor_;
            continue;
        }
        if (tag.timestamp > due) break;
        // far behind the clock: the rest in the next turn
        if (!first) first = tag.timestamp;
        else if (tag.timestamp > *first + kSliceVideoMs || tag.timestamp < *first) break;
        ++videoCursor_;
        VideoTag vt;
        if (!UsableDecoder(tag) || !ReadVideoTag(tag, vt)) continue;
        // a later picture already due: this one is decoded (others are predicted from it), not shown
        for (size_t i = videoCursor_; !keyOnly && i < tags_.size() && tags_[i].timestamp <= due; ++i)
            if (tags_[i].type == kVideo) {
                vt.shown = false;
                break;
            }
        if (videoDecoder_->Decode(vt, frame_)) ++frameCount_;
        if (keyOnly) break;
    }
}

// Tags go to the decoder ahead of the clock until the picture due now is out and the one after it
// (it keeps pictures back, and gives them in presentation order); the picture shown is the latest
// whose time the clock has reached.
void NetStream::PresentHeld(double clock, bool still) {
    VideoDecoder& decoder = *videoDecoder_;
    const int64_t due = Millis(clock);
    VideoTag vt;
    if (still) {
        // the key frame at the new place shows at once; it is sent again when playing goes on
        for (size_t i = videoCursor_; i < tags_.size(); ++i)
            if (tags_[i].type == kVideo) {
                if (!UsableDecoder(tags_[i]) || !ReadVideoTag(tags_[i], vt)) return;
                decoder.Send(vt);
                decoder.PushOut();
                if (!decoder.HeldTimes().empty() && decoder.Take(0, frame_)) ++frameCount_;
                decoder.Reset();
                return;
            }
        return;
    }
    while (videoCursor_ < tags_.size()) {
        const Tag& tag = tags_[videoCursor_];
        if (tag.type != kVideo) {
            ++videoCursor_;
            continue;
        }
        const std::vector<int64_t>& held = decoder.HeldTimes();
        if (!held.empty() && held.back() > due) break;
        if (tag.timestamp > due + kVideoLeadMs) break;
        ++videoCursor_;
        if (UsableDecoder(tag) && ReadVideoTag(tag, vt)) decoder.Send(vt);
    }
    // the end: the pictures the decoder still keeps come out
    if (videoCursor_ >= tags_.size() && parseEnded_ && !pushedOut_) {
        pushedOut_ = true;
        decoder.PushOut();
    }
    const std::vector<int64_t>& held = decoder.HeldTimes();
    size_t shown = std::upper_bound(held.begin(), held.end(), due) - held.begin();
    if (shown > 0 && decoder.Take(shown - 1, frame_)) ++frameCount_;
}

void NetStream::FitVideo(int width, int height) {
    if (width == frame_.fitWidth && height == frame_.fitHeight) return;
    frame_.fitWidth = width;
    frame_.fitHeight = height;
    if (frameCount_ && videoDecoder_ && videoDecoder_->Refit(frame_)) ++frameCount_;
}

void NetStream::Pump() {
    if (!source_) return;
    Parse();
    if (!source_) return;  // failed
    AskForBytes();
    if (!headerRead_) {
        if (parseEnded_) state_ = State::kIdle;  // nothing to play
        return;
    }
    if (pendingSeek_) {
        // nothing plays until the stream that came again reaches the place asked for
        if (parseEnded_ || (!tags_.empty() && tags_.back().timestamp / 1000.0 >= *pendingSeek_)) {
            const double at = *pendingSeek_;
            pendingSeek_.reset();
            Seek(at);
        }
        return;
    }
    double parsedEnd = ParsedEnd();
    if (state_ == State::kBuffering) {
        if (parseEnded_ || parsedEnd - position_ >= bufferTime_) {
            Status(L"NetStream.Buffer.Full");
            StartRunning();
        } else {
            // sound for the start of playing is made ready while the buffer fills
            FeedAudio(position_);
            return;
        }
    }
    if (state_ != State::kPlaying) return;
    double clock = ClockNow();
    if (statedEnd_ > 0 && clock >= statedEnd_) {
        // the stated length has played: whatever follows is not shown, nor fetched
        PresentVideo(statedEnd_);
        End(statedEnd_);
        if (!source_->Complete()) {
            source_.reset();
            letGo_ = true;
        }
        return;
    }
    if (!parseEnded_ && clock >= parsedEnd) {
        // the bytes ran out: wait for the buffer again
        Freeze(parsedEnd);
        state_ = State::kBuffering;
        Status(L"NetStream.Buffer.Empty");
        PresentVideo(position_);
        return;
    }
    if (!paused_) {
        FeedAudio(clock);
        PresentVideo(clock);
        if (parseEnded_ && audioCursor_ >= tags_.size() && videoCursor_ >= tags_.size()) {
            double end = EndTime();
            if (clock >= end) End(end);
        }
    }
}

void NetStream::End(double at) {
    Freeze(at);
    state_ = State::kEnded;
    Status(L"NetStream.Buffer.Flush");
    Status(L"NetStream.Play.Stop");
    Status(L"NetStream.Buffer.Empty");
}

std::optional<int64_t> NetStream::NextDueMicros() {
    if (source_ && parseBehind_) return deps_.clock->NowMicros();  // more bytes wait to be read
    if (!source_ || state_ != State::kPlaying || paused_) return std::nullopt;
    double clock = ClockNow();
    double next = ParsedEnd();
    // without a decoder the video tags need no wake-up of their own
    bool pictures = !videoDecoderTried_ || videoDecoder_;
    bool heldAhead = false;
    if (videoDecoder_ && videoDecoder_->HoldsPictures()) {
        // the next held picture; tags go to the decoder ahead of the clock only when none is held
        const std::vector<int64_t>& held = videoDecoder_->HeldTimes();
        auto ahead = std::upper_bound(held.begin(), held.end(), static_cast<int64_t>(Millis(clock)));
        heldAhead = ahead != held.end();
        if (heldAhead) next = std::min(next, *ahead / 1000.0);
    }
    const double lead = videoDecoder_ && videoDecoder_->HoldsPictures() ? kVideoLeadMs / 1000.0 : 0;
    for (size_t i = videoCursor_; pictures && !heldAhead && i < tags_.size(); ++i)
        if (tags_[i].type == kVideo) {
            next = std::min(next, tags_[i].timestamp / 1000.0 - lead);
            break;
        }
    double wait = std::max(0.0, next - clock) / clockSpeed_;
    return deps_.clock->NowMicros() + static_cast<int64_t>(wait * 1e6);
}

}  // namespace flash
