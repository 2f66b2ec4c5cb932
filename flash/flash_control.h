// FlashControl: the stand-in for the Shockwave Flash control, as the main window uses it (`SWF`
// plays the player movie or an SWF file, `Logo` the idle movie).
//
// A movie carrying the player-movie marker runs our emulation of the player movie (variables,
// external-interface callbacks, fscommand reports, a real FLV stream with sound and, through the
// decoder factory, video). Any other SWF is a plain movie, drawn by flash/swf/ at its frame rate on
// the stage as ScaleMode places it, with its timeline actions; no other movie code runs. The pointer
// over the stage moves a plain movie's buttons through their states (a hand shows over one), and
// its text fields in device fonts are drawn by GDI.
//
// Frames of a plain movie count 1..TotalFrames; GotoFrame clamps to that range (0 is the first
// frame); the clock holds on the last frame, so FrameNum reaches TotalFrames; Play there starts
// over. With no movie TotalFrames and FrameNum raise runtime::Error.
//
// Events (FSCommand, ReadyStateChange) are raised only from the control's own timer, never inside
// Movie, SetVariable or CallFunction.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flash/player_movie.h"
#include "flash/stage.h"
#include "flash/swf/swf_raster.h"
#include "flash/swf_header.h"
#include "runtime/forms/control.h"

namespace flash {

class ByteSource;
namespace swf {
class Movie;
class MovieClock;
}  // namespace swf

// The window class; the Flash-window finder keeps windows whose class begins with "ATL:".
inline constexpr wchar_t kFlashWindowClass[] = L"ATL:ZavFlvFlash";

// Largest SWF file read into memory (a larger one is read as far as this).
inline constexpr size_t kMaxMovieBytes = 16u << 20;

class FlashControl : public runtime::Control {
public:
    explicit FlashControl(runtime::Form& form, runtime::Control* container = nullptr);
    ~FlashControl() override;

    // ---- movie ----
    std::wstring Movie() const { return movie_; }
    // A path is read before this returns (the caller may delete the file next); an http:// or
    // https:// address loads in the background.
    void Movie(const std::wstring& url);
    void LoadMovie(int layer, const std::wstring& url);
    long ReadyState() const { return readyState_; }

    // ---- player-movie protocol ----
    void SetVariable(const std::wstring& name, const std::wstring& value);
    std::wstring GetVariable(const std::wstring& name);
    std::wstring CallFunction(const std::wstring& request);

    // ---- timeline ----
    long TotalFrames();
    long FrameNum();
    void GotoFrame(long frame);
    void Play();
    void Stop();
    bool Playing();

    // ---- look ----
    int ScaleMode() const override { return scaleMode_; }
    void ScaleMode(int mode);
    long BackgroundColor() const { return backgroundColor_; }  // 0xRRGGBB, -1: the movie's
    void BackgroundColor(long color);
    int Quality() const { return quality_; }  // 0 low, 1 high, 2 auto-low, 3 auto-high
    void Quality(int quality);
    bool Menu() const { return menu_; }  // the control never shows a menu of its own
    void Menu(bool on) { menu_ = on; }

    std::function<void(std::wstring& command, std::wstring& args)> onFSCommand;
    std::function<void(long newState)> onReadyStateChange;

    // Tests: the emulated player movie, when one is loaded.
    PlayerMovie* Player() { return player_.get(); }
    bool HasMovie() const { return player_ || swfPlayer_; }

protected:
    void CreateWindows(HWND containerWindow) override;
    void DestroyWindows() override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Unload();
    void LoadBytes(const std::vector<uint8_t>& bytes);
    void SetReadyState(long state);
    void Arm(int64_t dueMicros);
    void OnTimer();
    void Paint(HDC dc);
    void RedrawIfChanged();
    void DropBackImage();
    uint32_t BackgroundRgb() const;
    swf::PixelBox UpdateCanvas(int w, int h);
    bool PaintMovie(HDC dc, int w, int h);
    bool MovieStage(int w, int h, double& sx, double& sy, double& ox, double& oy) const;
    void PointerToMovie(LPARAM lp, bool down);

    std::wstring movie_;
    long readyState_ = 4;
    int scaleMode_ = kScaleShowAll;
    long backgroundColor_ = -1;
    int quality_ = 1;
    bool menu_ = false;

    SwfInfo info_;
    std::unique_ptr<SoundSink> sound_;
    std::unique_ptr<PlayerMovie> player_;
    // a plain movie: what it holds, where its timeline is, its clock and its last drawing
    std::unique_ptr<swf::Movie> swfMovie_;
    std::unique_ptr<swf::MovieClock> swfPlayer_;
    swf::Canvas canvas_;
    uint64_t shownSerial_ = 0;
    std::unique_ptr<ByteSource> download_;  // a movie loading from an address
    std::wstring pendingFile_;              // a movie file LoadMovie reads on the next tick
    std::vector<long> readyChanges_;
    bool pressed_ = false;
    bool trackingLeave_ = false;  // a plain movie is told when the pointer leaves
    bool timerArmed_ = false;
    UINT armedMs_ = 0;
    int64_t armedAt_ = 0;  // when the timer was set (micros)
    struct BackImage {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        int w = 0, h = 0;
    } back_;

    struct Shown {
        uint64_t frameSerial = 0;
        bool overlay = false;
        int overlayFrame = 0;
        StageRect video;
        bool operator==(const Shown&) const = default;
    } shown_;
};

}  // namespace flash
