// The main window's playback: starting the item the playlist asks for, the play, pause, stop, next,
// previous, seek and remove actions, the player movie's reports and the frame poll of SWF movies.
// Portable: it drives the window's controls through the small views below (Frmmain binds them to
// its controls, tests to fakes) and the playlist through its row model, whose events nest into the
// controller exactly as the control's do (next -> PlayList.Play -> RePlay inside a report).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "playlist/playlist_model.h"

namespace player {

class ShownView {
public:
    virtual ~ShownView() = default;
    virtual bool Visible() = 0;
    virtual void Visible(bool on) = 0;
};

// A picture button.
class ButtonView : public ShownView {
public:
    virtual void Status(bool on) = 0;
    virtual void Enabled(bool on) = 0;
};

class LabelView : public ShownView {
public:
    virtual std::wstring Caption() = 0;
    virtual void Caption(const std::wstring& text) = 0;
    virtual long Left() = 0;
    virtual void Left(long pixels) = 0;
};

// The busy animation: its place in pixels.
class GifView : public ShownView {
public:
    virtual long Left() = 0;
    virtual long Width() = 0;
};

// A seek slider.
class BarView {
public:
    virtual ~BarView() = default;
    virtual long Value() = 0;
    virtual void Value(long value) = 0;
    virtual long Max() = 0;
    virtual void Max(long max) = 0;
    virtual void HCValue(long percent) = 0;
};

// The Flash control of the media. Operations on a control without a movie may throw.
class FlashView : public ShownView {
public:
    virtual void Movie(const std::wstring& path) = 0;
    virtual void SetVariable(const std::wstring& name, const std::wstring& value) = 0;
    virtual void CallFunction(const std::wstring& request) = 0;
    virtual long TotalFrames() = 0;
    virtual long FrameNum() = 0;
    virtual void GotoFrame(long frame) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // 4 once a movie's bytes are all read (loaded or not), less while an address still loads.
    virtual long ReadyState() = 0;
};

// What the actions need beyond the controls: the menu form, the history, the player movie's file,
// the frame poll's timer and a wait that lets messages through.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;
    // `FrmMenu.mPauseMovie` visible = playing, `FrmMenu.mPlayMovie` visible = !playing.
    virtual void MenuPlaying(bool playing) = 0;
    // Records the started item in the recent plays ("RecPlayList") and rebuilds their menu.
    virtual void RecordPlay(const std::wstring& key) = 0;
    // Writes the player movie to the temporary folder and returns its path ("" when it failed).
    virtual std::wstring WritePlayerMovie() = 0;
    virtual void DeletePlayerMovie(const std::wstring& path) = 0;
    virtual void Timer1(bool on) = 0;
    // Lets pending messages through, waits `ms`, lets them through again.
    virtual void PumpWait(unsigned ms) = 0;
    virtual bool FullScreen() = 0;
    virtual void FullShow() = 0;
    virtual void NormalShow() = 0;
};

// The controls the controller drives.
struct PlaybackViews {
    FlashView& SWF;
    ShownView& Logo;
    LabelView& LabTime;
    LabelView& LabStatus;
    GifView& GIFPlay1;
    BarView& Progress;
    BarView& Progress2;
    ButtonView &bPlay, &bPause, &bNext, &bPrev;
    ButtonView &bPlay2, &bPause2, &bNext2, &bPrev2;
};

// The report state the window publishes (Frmmain's public variables) and the seek drag flag.
struct PlaybackVars {
    std::wstring& nsTime;
    std::wstring& nsLen;
    std::wstring& sLoaded;
    double& nnsLen;
    double& nnsTime;
    bool& IsDragging;
};

class PlaybackController {
public:
    PlaybackController(PlaybackViews views, PlaybackVars vars, playlist::PlayListModel& list, PlaybackHost& host);

    // `RePlay` of the playlist.
    void RePlay(const std::wstring& Filename);
    void Play();
    // The playlist's pop-up play: the selected row starts when another row plays, else as Play.
    void PlaySelected();
    // `PlayAgain` of the playlist: the playing row asked for again starts over once it has stopped
    // or ended; while it plays or holds nothing changes.
    void PlayAgain();
    void Pause();
    // The stop button, and the timed action's stop (`StopPlay`): the same.
    void Stop();
    void StopPlay();
    void Next();
    void Prev();
    // Left button down on a seek bar, and the release of `bar` (Progress or Progress2).
    void SeekDown(int button);
    void SeekUp(BarView& bar, int button);
    // `FSCommand` of SWF.
    void FSCommand(const std::wstring& command, const std::wstring& args);
    // `Timer1`: the frame poll of SWF movies.
    void FramePoll();
    void Remove();
    // `AddList`/`RemoveList`: next and previous enabled while the list has more than one row.
    void ListChanged();

    // The reset every new item begins with, and the playing look of the buttons and menu items.
    void NewItemReset();
    void PlayingLook();
    // A lone item has played to its end (until it starts again, is paused, seeked or stopped).
    bool Ended() const { return ended_; }

    // Items started through the player movie so far (a seek's closing toggle checks it).
    std::uint64_t Loads() const { return loads_; }

private:
    void SendRequest(const wchar_t* function);
    void SetCaption(LabelView& label, const std::wstring& text);
    void PlaceLabels();
    // Both button sets and the menu's items from the playing state (PlayingLook, PausedLook).
    void ShowPlaying(bool playing);
    void PausedLook();
    // The shown medium holds (pause) or goes on from where it held.
    void HoldMedia(bool paused);
    // The end of a lone item: the play button and the time text's "已结束 ".
    void EndedLook();
    void Restart();
    long RowToRestart() const;
    void TimeReport(const std::wstring& args);
    void DurationReport(const std::wstring& args);
    void LoadedReport(const std::wstring& args);
    void ClickReport(const std::wstring& args);
    void ItemFailed();
    // Plays `row` for next (forwards) or previous (backwards) and selects the row that then plays.
    void PlayRow(long row, bool backwards);
    void StreamStopped();
    void StandIn();
    // The stream's time has reached the item's length (`now`: the time in whole seconds).
    bool TimeAtLength(long now);
    // The item stands at its end: the bar there and the time at the length.
    bool AtEnd();

    PlaybackViews v_;
    PlaybackVars s_;
    playlist::PlayListModel& list_;
    PlaybackHost& host_;
    std::uint64_t loads_ = 0;
    // The length is the 5000-s stand-in (no duration reported yet, or 0).
    bool lengthStandIn_ = false;
    // The current item's stream has opened (its length is known now, or known to be missing).
    bool streamStarted_ = false;
    // The lone item has played to its end and stays there.
    bool ended_ = false;
    // A time report inside the item came since it (re)started or ended: the end may show again.
    bool endArmed_ = true;
    // Items that failed to open one after the other: the list goes on until each row failed once.
    long failedRun_ = 0;
    // The next row is asked for because the one before failed (the run goes on).
    bool afterFailure_ = false;
    // Previous is starting its row, and the current item was reached so: a failure goes on backwards.
    bool stepBack_ = false;
    bool backwards_ = false;
    // The item a seek bar was pressed on: its release seeks only that one (none: no press came).
    std::optional<std::uint64_t> pressLoads_;
    // The address whose movie the control holds.
    std::wstring loaded_;
    // A plain movie has shown its frames (a failure to load is no longer possible).
    bool swfShown_ = false;
};

// "flv", "swf" or "" by the last four characters of an address, ignoring case.
std::wstring MediaKindOf(const std::wstring& address);

}  // namespace player
