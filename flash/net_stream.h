// NetStream: plays one FLV stream from a byte source against a clock, as the player movie's
// stream object does. Bytes are read as they arrive; tags are indexed as they are read (key frames
// are the seek points; every audio tag is one in a stream without video); playback waits for a
// 3-second buffer, stalls when the bytes run out, seeks to the last key frame at or before the
// asked time. Audio goes to the sound sink and drives the clock while it plays, never running
// ahead of the monotonic clock (a device that plays too fast does not speed the movie up).
// Video tags go to the decoder as the clock reaches them; a decoder that holds pictures gets them
// ahead of the clock, and the picture shown is the one whose presentation time the clock reached.
// However fast bytes arrive, one Pump reads and decodes a bounded slice (the window answers between
// turns), and a source is asked for bytes only about 10 s ahead of the play head, so an endless
// stream plays as a live one. Input with no playable tag in its first megabytes, or a source whose
// bytes stopped coming, ends as failed. A stream that states its length ends there, as at its
// natural end, however many bytes follow: the picture stands, the sound stops, and a source that
// would bring more (an endless body) is let go; a seek asks for the stream again.
// Portable; driven by Pump() from the control's timer.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flash/amf0.h"
#include "flash/media_io.h"
#include "flash/video_decoder.h"

namespace flash {

struct NetStreamEvent {
    enum Kind { kStatus, kMetaData };
    Kind kind = kStatus;
    std::wstring code;  // kStatus: "NetStream.Play.Start", ...
    StreamMetaData metaData;
};

struct NetStreamDeps {
    Clock* clock = nullptr;
    SoundSink* sound = nullptr;  // may be null: no sound
    ByteSourceFactory sources;
    AudioDecoderFactory audioDecoders;  // the platform's codecs; may be empty: our own only (PCM, ADPCM)
};

class NetStream {
public:
    explicit NetStream(NetStreamDeps deps);
    ~NetStream();
    NetStream(const NetStream&) = delete;
    NetStream& operator=(const NetStream&) = delete;

    void BufferTime(double seconds) { bufferTime_ = seconds; }
    // Plays an address from its start (closing what played).
    void Play(const std::wstring& url);
    void Close();
    void TogglePause();
    void Pause(bool paused) {
        if (paused != paused_) TogglePause();
    }
    void Seek(double seconds);

    bool Open() const { return source_ != nullptr; }
    // Ended at its stated length with its source let go (a seek opens it again).
    bool SourceLetGo() const { return letGo_; }
    bool Paused() const { return paused_; }
    double Time();                 // seconds; 0 with no stream
    int64_t BytesLoaded() const;   // 0 with no stream
    int64_t BytesTotal() const;    // -1 when not known (or no stream)
    // No more bytes will come: all of them, or as many as came before the source ended.
    bool LoadEnded() const;

    // Reads what arrived, moves the play head, feeds the sound, decodes due video.
    void Pump();
    std::vector<NetStreamEvent> TakeEvents();
    // Microseconds of the clock at which Pump has something to do next (a video tag, the end);
    // nullopt when only new bytes can change anything.
    std::optional<int64_t> NextDueMicros();

    // Video: the picture size from the first video tag (0 until known), the decoded frame and a
    // counter that moves whenever the frame changes.
    int FirstVideoWidth() const { return firstVideoW_; }
    int FirstVideoHeight() const { return firstVideoH_; }
    const VideoFrame* Frame() const { return frameCount_ ? &frame_ : nullptr; }
    uint64_t FrameSerial() const { return frameCount_; }
    // The size the stage draws pictures at: later pictures come at it, and the one shown is
    // made again at it when the decoder can (the counter then moves).
    void FitVideo(int width, int height);

    // Tests and tools: the tag index as read so far.
    struct Tag {
        int64_t payload = 0;  // offset of the payload in the stream
        uint32_t size = 0;
        uint32_t timestamp = 0;  // ms
        uint8_t type = 0;        // 8 audio, 9 video, 18 script
        uint8_t flags = 0;       // first payload byte of audio and video tags
        bool seekPoint = false;
    };
    const std::vector<Tag>& Tags() const { return tags_; }
    bool HeaderRead() const { return headerRead_; }
    bool ParseEnded() const { return parseEnded_; }

private:
    enum class State { kIdle, kBuffering, kPlaying, kEnded };

    void Reset();
    void Parse();
    // The end at `at`: the clock stands, the sound holds, the end is told.
    void End(double at);
    void Fail();
    void AskForBytes();
    bool ReadAt(int64_t offset, uint8_t* dst, size_t n);
    void Status(const wchar_t* code);
    double ClockNow();
    int64_t PlayedFrames(int64_t now);
    void ForgetSoundPosition();
    void Freeze(double at);
    // The clock's limit moves up to the sound that starts playing at `media` now.
    void KeepUpWithSoundFrom(double media);
    void StartRunning();
    void FeedAudio(double clock);
    void PresentVideo(double clock, bool showKeyOnly = false);
    void PresentHeld(double clock, bool still);
    bool UsableDecoder(const Tag& tag);
    bool ReadVideoTag(const Tag& tag, VideoTag& vt);
    bool DecodeAudioTag(const Tag& tag);
    void SubmitSound();
    double ParsedEnd() const;  // media time covered by the tags read so far
    double EndTime() const;

    NetStreamDeps deps_;
    double bufferTime_ = 3.0;
    std::wstring url_;
    std::unique_ptr<ByteSource> source_;
    double statedEnd_ = 0;  // the length the metadata states; 0: none
    bool letGo_ = false;
    std::optional<double> pendingSeek_;  // asked for before the stream came again
    std::vector<NetStreamEvent> events_;

    // parsing
    bool headerRead_ = false, parseEnded_ = false, startSent_ = false, metaSeen_ = false;
    bool hasVideoTags_ = false;
    int64_t parseAt_ = 0;
    bool parseBehind_ = false;  // bytes are there that the last slice left unread
    int64_t dataStart_ = 0;     // the first tag's offset
    int64_t reach_ = 0;         // how far parsing must read to go on
    bool playable_ = false;     // an audio or video tag with a payload was read
    std::vector<Tag> tags_;
    uint32_t lastAudioTs_ = 0, audioInterval_ = 0, lastVideoTs_ = 0, videoInterval_ = 0;
    int64_t lastVideoPts_ = 0;  // the latest time plus composition offset of an H.264 picture
    int64_t timeShift_ = 0;     // added to tag times after they started again
    bool anyAudio_ = false, anyVideo_ = false;
    int firstVideoW_ = 0, firstVideoH_ = 0;

    // playing
    State state_ = State::kIdle;
    bool paused_ = false;
    double position_ = 0;  // the play head while not running
    int64_t anchorWall_ = 0;
    double anchorMedia_ = 0;
    double clockSpeed_ = 1;  // against the monotonic clock, while meeting the sound
    double runFloor_ = 0;  // the clock never goes back while running
    int64_t runWall_ = 0;  // where running began: the clock never passes the monotonic one from there
    double runMedia_ = 0;
    size_t audioCursor_ = 0, videoCursor_ = 0;

    // sound
    std::unique_ptr<AudioDecoder> audioDecoder_;
    bool audioDecoderTried_ = false;
    PcmFormat sinkFormat_;
    bool sinkStarted_ = false;  // something written since the last flush
    double sinkBase_ = 0;       // media time of the first frame written since the last flush
    int64_t written_ = 0;
    // the device's position when last asked, and whether it was moving then
    static constexpr int64_t kNeverAsked = INT64_MIN;
    static constexpr int64_t kSoundAskMicros = 200'000;
    int64_t soundAskedAt_ = kNeverAsked;
    int64_t soundPlayed_ = 0;
    bool soundMoving_ = false;
    double audioEnd_ = 0;  // media time where the written sound ends
    std::vector<int16_t> pcm_;
    std::vector<int16_t> pending_;  // decoded sound not yet handed to the device

    // video
    std::unique_ptr<VideoDecoder> videoDecoder_;
    bool videoDecoderTried_ = false;
    bool pushedOut_ = false;  // the decoder was asked for what it keeps back at the end
    VideoFrame frame_;
    uint64_t frameCount_ = 0;
    std::vector<uint8_t> tagBytes_;
};

}  // namespace flash
