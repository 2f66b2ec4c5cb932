#include "flash/swf/movie_clock.h"

namespace flash::swf {

MovieClock::MovieClock(const Movie& movie, std::function<int64_t()> now)
    : player_(movie), now_(std::move(now)), clock_(movie.File().frameRate) {
    clock_.Restart(now_());
}

void MovieClock::CatchUp() {
    for (int n = clock_.Due(now_()); n > 0; --n) player_.Tick();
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
}

void MovieClock::Stop() {
    CatchUp();
    player_.Stop();
}

void MovieClock::GotoFrame(long frame) {
    CatchUp();
    player_.GotoFrame(frame);
    clock_.Restart(now_());
}

}  // namespace flash::swf
