// A plain movie's player on a clock, as the control runs it: frames count 1..TotalFrames, GotoFrame
// clamps (0 is the first frame), the root holds on its last frame and Play there starts over;
// asking for the frame first plays the frames the clock says are due, one by one. Portable.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "flash/media_io.h"
#include "flash/swf/frame_clock.h"
#include "flash/swf/movie_sound.h"
#include "flash/swf/swf_movie.h"

namespace flash::swf {

class MovieClock {
public:
    // `now`: the clock, in microseconds. With a sound device the movie's sound plays on it, and
    // while its stream sound plays the root follows the sound heard instead of the clock.
    MovieClock(const Movie& movie, std::function<int64_t()> now, SoundSink* sound = nullptr,
               AudioDecoderFactory decoders = {});
    int TotalFrames() const { return player_.TotalFrames(); }
    int FrameNum();
    bool Playing() const { return player_.Playing(); }
    void Play();
    void Stop();
    void GotoFrame(long frame);
    // Plays the frames due by now (a few at most after a stall).
    void CatchUp();
    int64_t NextDue() const;
    // The pointer over the stage (the movie's twips), after the frames due.
    void Pointer(double x, double y, bool down) {
        CatchUp();
        player_.Pointer(x, y, down);
    }
    void PointerLeft() {
        CatchUp();
        player_.PointerLeft();
    }
    Player& player() { return player_; }

private:
    std::unique_ptr<MovieSound> sound_;  // before player_: the player reports the sounds it starts
    Player player_;
    std::function<int64_t()> now_;
    FrameClock clock_;
    void SoundUpdate();
};

}  // namespace flash::swf
