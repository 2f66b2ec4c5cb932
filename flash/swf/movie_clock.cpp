#include "flash/swf/movie_clock.h"

#include <algorithm>

namespace flash::swf {

MovieClock::MovieClock(const Movie& movie, std::function<int64_t()> now, SoundSink* sound, AudioDecoderFactory decoders)
    : sound_(sound ? std::make_unique<MovieSound>(movie, sound, std::move(decoders)) : nullptr),
      player_(movie, sound_ ? std::function<void(const Tag&)>([s = sound_.get()](const Tag& t) { s->Start(t); })
                            : std::function<void(const Tag&)>(),
              sound_ ? Player::SpriteStreamBlock([s = sound_.get()](uint64_t clip, const Timeline& tl, int frame) {
                  s->SpriteBlock(clip, tl, frame);
              })
                     : Player::SpriteStreamBlock()),
      now_(std::move(now)),
      clock_(movie.File().frameRate) {
    clock_.Restart(now_());
    SoundUpdate();
}

void MovieClock::SoundUpdate() {
    if (sound_) sound_->Update(player_.FrameNum() - 1, player_.Playing());
}

void MovieClock::CatchUp() {
    const int64_t now = now_();
    const int heard = sound_ && player_.Playing() ? sound_->HeardFrame() : -1;
    if (heard >= 0) {
        // The stream sound leads the root, but never ahead of the clock (a device that plays too
        // fast does not speed the movie up): a frame may come up to half a period early when the
        // sound is there, and when the sound is the slower the clock starts again from it.
        const int current = player_.FrameNum() - 1;
        const int due = clock_.Due(now + clock_.PeriodMicros() / 2);
        const int target = std::min(heard, current + due);
        for (int n = current; n < target && player_.Playing(); ++n) {
            const int before = player_.FrameNum();
            player_.Tick();
            SoundUpdate();
            if (player_.FrameNum() == before) break;
        }
        if (heard <= current + due) clock_.Restart(now);
        SoundUpdate();
        return;
    }
    for (int n = clock_.Due(now); n > 0; --n) {
        player_.Tick();
        SoundUpdate();
    }
    SoundUpdate();
}

int64_t MovieClock::NextDue() const {
    // while sound plays the device is fed again before what is queued runs out, and a frame whose
    // sound is heard may come half a period early
    if (sound_ && sound_->Active())
        return std::min(clock_.NextDue() - clock_.PeriodMicros() / 2, now_() + sound_->LeadMicros() / 3);
    return clock_.NextDue();
}

int MovieClock::FrameNum() {
    CatchUp();
    return player_.FrameNum();
}

void MovieClock::Play() {
    CatchUp();
    bool restart = !player_.Playing() || player_.FrameNum() >= player_.TotalFrames();
    player_.Play();
    if (restart) clock_.Restart(now_());
    SoundUpdate();
}

void MovieClock::Stop() {
    CatchUp();
    player_.Stop();
    SoundUpdate();
}

void MovieClock::GotoFrame(long frame) {
    CatchUp();
    player_.GotoFrame(frame);
    clock_.Restart(now_());
    SoundUpdate();
}

}  // namespace flash::swf
