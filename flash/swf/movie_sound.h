// A plain movie's sound on the stand-in's sound device: the root's stream sound, fed a little ahead
// of what is heard from the blocks of the frames to come, the stream sound of sprites as they play
// their frames, and the event sounds its frames and buttons start (with their sound info: in and
// out points, loops, envelope), mixed at 44.1 kHz stereo. While the stream sound plays it is the clock the root follows (as the
// format means stream sound to be): HeardFrame says which frame's sound is being heard. Portable.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "flash/media_io.h"
#include "flash/swf/swf_movie.h"
#include "flash/swf/swf_sound.h"

namespace flash::swf {

// A sound turned to 44.1 kHz stereo by linear interpolation, as it comes.
class Resampler {
public:
    // Appends `in` (interleaved, `from`) to `out` as 44.1 kHz stereo.
    void Push(const PcmFormat& from, const int16_t* in, size_t frames, std::vector<int16_t>& out);
    // The end of the sound: the output frame that falls on its last frame.
    void Flush(std::vector<int16_t>& out);
    void Reset() { have_ = false, phase_ = 0; }

private:
    bool have_ = false;
    int16_t last_[2] = {0, 0};  // the frame before the first of the next Push
    double phase_ = 0;          // where the next output frame lies after last_, in input frames
};

class MovieSound {
public:
    static constexpr int kRate = 44100;
    static constexpr int kLeadFrames = kRate / 8;  // 125 ms of sound queued ahead
    // `sink` may be null (no sound); `factory` makes the decoders our own do not cover. `leadFrames`:
    // sound kept queued ahead of what is played (0 when the device plays only what its caller lets it).
    MovieSound(const Movie& movie, SoundSink* sink, AudioDecoderFactory factory, int leadFrames = kLeadFrames);
    ~MovieSound();
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    // A StartSound tag of a frame the timeline entered.
    void Start(const Tag& startSound);
    // A sprite instance played into a frame of its timeline that holds a stream block.
    void SpriteBlock(uint64_t clip, const Timeline& tl, int frame);
    // After the timeline moved: the stream sound goes on from the root's frame (0-based), starts
    // again from there after a jump and stops while the root stands; the device is kept fed.
    void Update(int rootFrame, bool playing);
    // The root frame (0-based) whose stream sound is being heard; -1 when no stream sound plays.
    int HeardFrame();
    // Microseconds of sound queued ahead: the device must be fed again before they run out.
    int64_t LeadMicros() const { return lead_ * 1000000LL / kRate; }
    bool Active() const;

private:
    struct Voice {
        uint16_t id = 0;
        std::shared_ptr<const std::vector<int16_t>> pcm;  // 44.1 kHz stereo
        size_t start = 0, at = 0, end = 0;  // frames
        int loops = 1;
        std::vector<EnvelopePoint> envelope;
        size_t segment = 0;  // the envelope's point at or before `heard`
        uint64_t heard = 0;  // frames mixed since it began
    };
    // a sprite instance's stream sound: decoded as its frames come, heard as soon as it can be
    struct SpriteStream {
        uint64_t clip = 0;
        const Timeline* tl = nullptr;
        int next = -1;  // the frame whose block follows the last one
        std::unique_ptr<StreamDecoder> decoder;
        Resampler resampler;
        std::vector<int16_t> queue;  // 44.1 kHz stereo, not yet written
    };
    void Mix(Voice& v, int32_t* mix, size_t frames);
    void StopStream();
    bool PullBlock();  // decodes the next frame's block into stream_; false when there is none
    void Fill(int64_t played);
    bool Open();

    const Movie& movie_;
    SoundSink* sink_;
    int lead_;
    AudioDecoderFactory factory_;
    StreamDecoder decoder_;
    Resampler resampler_;
    bool opened_ = false, failed_ = false;
    // the stream: blocks from nextBlock_ on are still to come; marks_ says where each frame's sound
    // begins in the device's count
    bool streaming_ = false;
    bool ended_ = false;     // a frame without a block came: no more blocks to pull
    int64_t streamEnd_ = 0;  // the device's count where the stream's sound written so far ends
    int nextBlock_ = 0;
    int aheadFrames_ = 2;  // frames of blocks pulled ahead of the root at most
    int lastRoot_ = -1;
    bool lastPlaying_ = false;
    std::vector<int16_t> stream_;  // resampled, not yet written
    std::deque<std::pair<int64_t, int>> marks_;
    int64_t written_ = 0;  // frames written since the device's count began
    std::vector<int16_t> scratch_;
    std::vector<Voice> voices_;
    std::vector<SpriteStream> sprites_;
    std::vector<std::pair<uint16_t, std::shared_ptr<const std::vector<int16_t>>>> decoded_;  // event sounds
};

}  // namespace flash::swf
