// The player movie, emulated: the program's own small movie that plays one FLV stream and talks to
// its host through variables (flv_url ...), external-interface callbacks and fscommand reports.
// Its stage is 320 x 240 at 12 frames a second; the display list that matters here is the video
// rectangle and the pause overlay.
//
// Reports are queued and raised only from Frame() and ClickTimer(), which the control calls from
// its own timers: never from SetVariable or CallFunction, whose callbacks act before they return.
// A report's handler may call back into the movie, or drop it (a new movie): Frame() then stops.
// Portable: runs natively on fake clock, sound and byte sources.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flash/net_stream.h"

namespace flash {

inline constexpr double kPlayerMovieRate = 12.0;
inline constexpr int kStageWidth = 320, kStageHeight = 240;
inline constexpr int64_t kClickWaitMicros = 200000;
inline constexpr int kOverlayFrames = 10;

struct StageRect {
    double x = 0, y = 0, width = kStageWidth, height = kStageHeight;
    bool operator==(const StageRect&) const = default;
};

class PlayerMovie {
public:
    explicit PlayerMovie(NetStreamDeps deps);
    ~PlayerMovie();
    PlayerMovie(const PlayerMovie&) = delete;
    PlayerMovie& operator=(const PlayerMovie&) = delete;

    // ---- the host's side ----
    void SetVariable(const std::wstring& name, const std::wstring& value);
    std::wstring GetVariable(const std::wstring& name) const;
    // Runs the callback a request names; the reply text ("<undefined/>"; empty when no callback).
    std::wstring CallFunction(const std::wstring& request);
    // The left button was pressed and released on the picture.
    void Release();

    std::function<void(const std::wstring& command, const std::wstring& args)> onReport;

    // ---- the control's timers ----
    // Everything that is due: a frame when the 12 fps clock says so (one at most: after a stall the
    // next frame is a period later, no burst), the click interval, else the stream between frames.
    void Tick();
    // When Tick next has something to do.
    int64_t NextWakeMicros();
    // One frame: the stream moves on, queued reports go out, then "1", "3" and the watcher.
    void Frame();
    // The 200 ms click interval, when due (ClickDue()).
    void ClickTimer();
    std::optional<int64_t> ClickDue() const;
    // Between frames: lets the stream read bytes, feed sound and show due video.
    void Pump();
    std::optional<int64_t> NextDueMicros();

    // ---- what the stage shows ----
    bool OverlayVisible() const { return overlayVisible_; }
    int OverlayFrame() const { return overlayFrame_; }  // 0..9 of the looping pause sign
    StageRect VideoRect() const { return videoRect_; }
    bool Smoothing() const { return smoothing_; }
    NetStream& Stream() { return stream_; }
    const std::wstring& PlayState() const { return playState_; }

private:
    void Queue(const std::wstring& command, const std::wstring& args);
    void TakeStreamEvents();
    bool RaiseQueued(const std::weak_ptr<int>& alive);
    bool Raise(const std::weak_ptr<int>& alive, const std::wstring& command, const std::wstring& args);
    void Watcher();
    void PlayFlv(const std::wstring& url);
    void SeekVideo(double seconds);
    void ChangeSize(double w, double h);

    NetStream stream_;
    Clock* clock_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<std::pair<std::wstring, std::wstring>> queue_;
    std::map<std::wstring, std::wstring> vars_;
    std::wstring playState_;  // the watcher's: "play", "pause", "stop", empty at load
    std::wstring contentPath_;
    bool inFrame_ = false;
    bool overlayVisible_ = false;
    int overlayFrame_ = 0;
    StageRect videoRect_;
    bool sizedByMetaData_ = false;
    bool sizedByPicture_ = false;
    bool smoothing_ = false;
    std::optional<int64_t> clickDue_;
    int64_t nextFrame_ = 0;
};

}  // namespace flash
