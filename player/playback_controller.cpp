#include "player/playback_controller.h"

#include <cwctype>

#include "commands/command_rules.h"
#include "startup/media_state.h"
#include "runtime/core/convert.h"
#include "runtime/core/error.h"
#include "startup/pub_model_text.h"

namespace player {

namespace {

constexpr long kLengthStandIn = 5000;

bool IsFlv() { return startup::gMediaKind == L"flv"; }
bool IsSwf() { return startup::gMediaKind == L"swf"; }

// A report's number; a text that is no number is 0 (a duration without metadata behaves as none).
double NumberOrZero(const std::wstring& text) {
    double value = 0;
    return runtime::TryParseNumber(text, value) ? value : 0;
}
long WholeOrZero(const std::wstring& text) { return runtime::CLng(NumberOrZero(text)); }

// The reports come on every movie frame: a view is only told what changes it, since every change
// of a window costs the window system a redraw.
void Show(ShownView& view, bool on) {
    if (view.Visible() != on) view.Visible(on);
}
void Place(LabelView& label, long left) {
    if (label.Left() != left) label.Left(left);
}
void SetValue(BarView& bar, long value) {
    if (bar.Value() != value) bar.Value(value);
}

}  // namespace

std::wstring MediaKindOf(const std::wstring& address) {
    if (address.size() < 4) return L"";
    std::wstring tail = address.substr(address.size() - 4);
    for (wchar_t& c : tail) c = static_cast<wchar_t>(std::towlower(c));
    if (tail == L".flv") return L"flv";
    if (tail == L".swf") return L"swf";
    return L"";
}

PlaybackController::PlaybackController(PlaybackViews views, PlaybackVars vars, playlist::PlayListModel& list,
                                       PlaybackHost& host)
    : v_(views), s_(vars), list_(list), host_(host) {}

void PlaybackController::SendRequest(const wchar_t* function) {
    runtime::Step([&] { v_.SWF.CallFunction(startup::PlayerMovieRequest(function)); });
}

void PlaybackController::SetCaption(LabelView& label, const std::wstring& text) {
    if (label.Caption() != text) label.Caption(text);
}

// ---- a new item ------------------------------------------------------------------------------
void PlaybackController::NewItemReset() {
    s_.nsTime = L"0";
    s_.nsLen = L"0";
    s_.sLoaded = L"0";
    s_.nnsTime = 0;
    lengthStandIn_ = false;
    streamStarted_ = false;
    ended_ = false;
    endArmed_ = true;
    for (BarView* bar : {&v_.Progress, &v_.Progress2}) {
        runtime::Step([&] { bar->Value(0); });
        runtime::Step([&] { bar->HCValue(0); });
    }
    v_.Logo.Visible(false);
    v_.SWF.Visible(true);
}

// The one place the playing state shows, for every path that changes it: the window's play and
// pause buttons, the full-screen bar's twins and the menu's items alike. The time text takes its
// word from them, and play and pause toggle the stream by them: a bar that showed another state
// than the window's paused a playing stream with its play button.
void PlaybackController::ShowPlaying(bool playing) {
    v_.bPlay.Visible(!playing);
    v_.bPause.Visible(playing);
    v_.bPlay2.Visible(!playing);
    v_.bPause2.Visible(playing);
    host_.MenuPlaying(playing);
}

void PlaybackController::PlayingLook() { ShowPlaying(true); }
void PlaybackController::PausedLook() { ShowPlaying(false); }

void PlaybackController::EndedLook() {
    ended_ = true;
    endArmed_ = false;
    PausedLook();
}

void PlaybackController::RePlay(const std::wstring& Filename) {
    using runtime::Step;
    // an item asked for from outside the run of failures begins a new run
    if (!afterFailure_) failedRun_ = 0;
    afterFailure_ = false;
    backwards_ = stepBack_;
    NewItemReset();
    const std::wstring kind = MediaKindOf(Filename);
    // Too long for Windows (a playlist file's broken line): no use handing it to the movie, which
    // would keep a copy, nor to the recent plays.
    if (!commands::rules::UsableAddress(Filename)) {
        ItemFailed();
        return;
    }
    if (kind.empty()) {
        // the channel tree loads its movie itself, whatever its address ends with
        if (IsSwf() && startup::gCurrentMedia == Filename) {
            loaded_ = Filename;
            return;
        }
        ItemFailed();
        return;
    }
    ++loads_;
    loaded_ = Filename;
    swfShown_ = false;
    auto statuses = [&] {
        Step([&] { v_.bPlay.Status(true); });
        Step([&] { v_.bPlay2.Status(true); });
        startup::gStopped = false;
    };
    auto history = [&] {
        Step([&] {
            list_.GetData(list_.Playing);
            const std::wstring key = list_.gTitle + L"|" + Filename;
            if (commands::rules::KeptInRecentPlays(key)) host_.RecordPlay(key);
        });
    };
    auto shown = [&] {
        v_.LabStatus.Visible(false);
        v_.LabTime.Visible(true);
        startup::gCurrentMedia = Filename;
        PlayingLook();
    };
    if (kind == L"flv") {
        startup::gMediaKind = L"flv";
        Step([&] {
            std::wstring path = host_.WritePlayerMovie();
            Step([&] { v_.SWF.Movie(path); });
            host_.DeletePlayerMovie(path);
        });
        statuses();
        Step([&] { v_.SWF.SetVariable(L"flv_url", Filename); });
        history();
        shown();
        host_.Timer1(false);
        return;
    }
    startup::gMediaKind = L"swf";
    Step([&] { v_.SWF.Movie(Filename); });
    Step([&] { v_.Progress.Max(v_.SWF.TotalFrames()); });
    statuses();
    history();
    shown();
    Step([&] { SetCaption(v_.LabTime, L"0/" + std::to_wstring(v_.SWF.TotalFrames()) + L"  " + list_.gTitle); });
    host_.Timer1(true);
    Step([&] { v_.SWF.Play(); });
    // a file that is no movie the control can read (an address is known once loaded: the poll)
    if (v_.SWF.ReadyState() == 4 && runtime::StepValue<long>([&] { return v_.SWF.TotalFrames(); }, 0) < 1) ItemFailed();
}

// ---- buttons ---------------------------------------------------------------------------------
long PlaybackController::RowToRestart() const {
    // the row that was playing, whichever way it came in; the selected one when none plays
    return list_.Playing > 0 ? list_.Playing : list_.Selected;
}

void PlaybackController::Restart() {
    const long row = RowToRestart();
    if (row < 1) return;
    list_.GetData(row);
    if (list_.gFileName != loaded_) {
        // the control holds another item's movie (this one failed before it loaded): afresh
        RePlay(list_.gFileName);
        return;
    }
    startup::gStopped = false;
    ended_ = false;
    failedRun_ = 0;
    backwards_ = false;
    // the movie reports the old stream's time once more before it starts the new one
    endArmed_ = false;
    startup::gCurrentMedia = list_.gFileName;
    ++loads_;
    if (IsFlv())
        runtime::Step([&] { v_.SWF.SetVariable(L"flv_url", list_.gFileName); });
    else if (IsSwf())
        runtime::Step([&] { v_.SWF.Play(); });
    v_.SWF.Visible(true);
    v_.Logo.Visible(false);
    v_.LabStatus.Visible(false);
    v_.LabTime.Visible(true);
}

void PlaybackController::Play() {
    runtime::Step([&] {
        if (list_.ListCount <= 0) return;
        PlayingLook();
        // no row selected (a list filled by code): the playing row is the one meant
        if (list_.Selected > 0 && list_.Selected != list_.Playing && startup::gCurrentMedia.empty()) {
            list_.Play(list_.Selected);
            return;
        }
        if (AtEnd() || startup::gStopped || ended_) {
            Restart();
        } else if (!startup::gCurrentMedia.empty()) {
            HoldMedia(false);
        }
    });
}

void PlaybackController::PlaySelected() {
    runtime::Step([&] {
        if (list_.ListCount <= 0) return;
        if (list_.Selected < 1 || list_.Selected == list_.Playing) {
            Play();
            return;
        }
        PlayingLook();
        list_.Play(list_.Selected);
    });
}

void PlaybackController::PlayAgain() {
    runtime::Step([&] {
        if (!startup::gStopped && !ended_) return;
        PlayingLook();
        Restart();
    });
}

void PlaybackController::Pause() {
    ended_ = false;
    PausedLook();
    HoldMedia(true);
}

void PlaybackController::HoldMedia(bool paused) {
    v_.Logo.Visible(false);
    v_.SWF.Visible(true);
    if (IsFlv()) {
        SendRequest(L"pauseVideo");
        SendRequest(paused ? L"PauseTrue" : L"PauseFalse");
    } else if (IsSwf()) {
        runtime::Step([&] {
            if (paused)
                v_.SWF.Stop();
            else
                v_.SWF.Play();
        });
    }
    // the time while it plays, the status while it holds
    v_.LabTime.Visible(!paused);
    v_.LabStatus.Visible(paused);
}

void PlaybackController::Stop() {
    if (IsFlv()) {
        SendRequest(L"stopVideo");
    } else if (IsSwf()) {
        runtime::Step([&] { v_.SWF.Stop(); });
        runtime::Step([&] { v_.SWF.GotoFrame(0); });
    }
    startup::gStopped = true;
    ended_ = false;
    runtime::Step([&] { v_.bPlay.Status(false); });
    runtime::Step([&] { v_.bPlay2.Status(false); });
    SetCaption(v_.LabTime, L"00:00");
    v_.LabTime.Visible(false);
    v_.LabStatus.Visible(true);
    SetCaption(v_.LabStatus, L"已停止");
    startup::gCurrentMedia.clear();
    runtime::Step([&] { v_.Progress.Value(0); });
    v_.SWF.Visible(false);
    v_.Logo.Visible(true);
    v_.GIFPlay1.Visible(false);
    PausedLook();
}

// (the timed action's stop: the bar's buttons follow it as the window's do)
void PlaybackController::StopPlay() { Stop(); }

void PlaybackController::Next() {
    runtime::Step([&] {
        if (list_.ListCount <= 0) return;
        PlayRow(list_.Playing < list_.ListCount ? list_.Playing + 1 : 1, false);
    });
}

void PlaybackController::Prev() {
    runtime::Step([&] {
        if (list_.ListCount < 1) return;
        PlayRow(list_.Playing > 1 ? list_.Playing - 1 : list_.ListCount, true);
    });
}

void PlaybackController::PlayRow(long row, bool backwards) {
    const bool was = stepBack_;
    stepBack_ = backwards;
    list_.Play(row);
    stepBack_ = was;
    // the row that plays now: rows that failed on the way were passed over
    list_.SelectIndex(list_.Playing);
}

void PlaybackController::SeekDown(int button) {
    if (button != 1) return;
    s_.IsDragging = true;
    pressLoads_ = loads_;
}

void PlaybackController::SeekUp(BarView& bar, int button) {
    if (button != 1) return;
    s_.IsDragging = false;
    // Only the release of a press on the item now playing seeks: the item pressed on may have ended
    // meanwhile, and the second click of a double click brings a release without a press, while the
    // bar may still hold the place chosen on the item before (it keeps values off while held).
    const bool sameItem = pressLoads_ && *pressLoads_ == loads_;
    pressLoads_.reset();
    if (!sameItem) return;
    if (startup::gCurrentMedia.empty()) return;
    if (IsFlv()) {
        // a stream that has ended plays on from the new place (the two toggles below leave it so)
        if (ended_) {
            ended_ = false;
            PlayingLook();
        }
        SendRequest(L"pauseVideo");
        const long seconds = bar.Value();
        runtime::Step([&] { v_.SWF.CallFunction(startup::PlayerMovieRequest(L"seekVideo", seconds)); });
        const std::uint64_t loads = loads_;
        host_.PumpWait(100);
        // a report may have started another item meanwhile: the toggle would pause that one
        if (loads_ == loads && IsFlv()) SendRequest(L"pauseVideo");
    } else if (IsSwf()) {
        const long frame = bar.Value();
        runtime::Step([&] { v_.SWF.GotoFrame(frame); });
        runtime::Step([&] { v_.SWF.Play(); });
        runtime::Step([&] { v_.bPlay.Status(true); });
        runtime::Step([&] { v_.bPlay2.Status(true); });
        startup::gStopped = false;
        v_.LabStatus.Visible(false);
        v_.LabTime.Visible(true);
        PlayingLook();
        host_.Timer1(true);
    }
}

void PlaybackController::Remove() {
    runtime::Step([&] {
        if (list_.ListCount <= 0) return;
        if (list_.Selected > 0) list_.Remove(list_.Selected);
        if (list_.ListCount == 0) Stop();
    });
}

void PlaybackController::ListChanged() {
    const bool more = list_.ListCount > 1;
    for (ButtonView* b : {&v_.bPrev, &v_.bNext, &v_.bPrev2, &v_.bNext2}) runtime::Step([&] { b->Enabled(more); });
}

// ---- the player movie's reports --------------------------------------------------------------
void PlaybackController::PlaceLabels() {
    long left = 8;
    if (v_.GIFPlay1.Visible()) left = v_.GIFPlay1.Left() + v_.GIFPlay1.Width() + 3;
    Place(v_.LabTime, left);
    Place(v_.LabStatus, left);
}

void PlaybackController::StandIn() {
    s_.nsLen = L"5000.0";
    s_.nnsLen = kLengthStandIn;
    v_.Progress.Max(kLengthStandIn);
    v_.Progress2.Max(kLengthStandIn);
    lengthStandIn_ = true;
}

void PlaybackController::TimeReport(const std::wstring& args) {
    PlaceLabels();
    s_.nsTime = args;
    if (runtime::CLng(s_.nsLen) == 0) StandIn();
    const long now = runtime::CLng(s_.nsTime);
    if (!s_.IsDragging) {
        SetValue(v_.Progress, now);
        SetValue(v_.Progress2, now);
    }
    // the stream's time, not the bar's: a hand may hold the bar anywhere
    const bool atLength = TimeAtLength(now);
    if (atLength) {
        if (lengthStandIn_) {
            // no duration known: the item goes on past the stand-in length, which doubles
            s_.nnsLen *= 2;
            s_.nsLen = runtime::CStr(s_.nnsLen);
            v_.Progress.Max(static_cast<long>(s_.nnsLen));
            v_.Progress2.Max(static_cast<long>(s_.nnsLen));
            if (!s_.IsDragging) {
                SetValue(v_.Progress, now);
                SetValue(v_.Progress2, now);
            }
        } else if (list_.ListCount > 1) {
            v_.Progress.Value(0);
            v_.Progress2.Value(0);
            Next();
        } else if (endArmed_ && !s_.IsDragging && v_.bPause.Visible()) {
            // the next row of a lone item is itself, which does not start again: it stays at its
            // end, shown as ended (play starts it again from its beginning); a bar dragged to the
            // end is no end of the stream, and one paused there stays paused
            EndedLook();
        }
    }
    if (!atLength) endArmed_ = true;
    if (runtime::CDbl(s_.nsTime) != s_.nnsTime) {
        s_.nnsTime = runtime::CLng(s_.nsTime);
        if (!s_.IsDragging) {
            SetValue(v_.Progress, static_cast<long>(s_.nnsTime));
            SetValue(v_.Progress2, static_cast<long>(s_.nnsTime));
        }
    }
    list_.GetData(list_.Playing);
    std::wstring text;
    if (ended_)
        text = L"已结束 ";
    else if (v_.bPlay.Visible())
        text = L"已暂停 ";
    else if (v_.bPause.Visible())
        text = L"播放中 ";
    // the movie reports a time before its stream opens: the stand-in length is shown only for a
    // stream that started without one
    const long shownLength = lengthStandIn_ && !streamStarted_ ? 0 : runtime::CLng(s_.nsLen);
    text += PubModel::FormatSeconds(runtime::CLng(s_.nsTime)) + L"/" + PubModel::FormatSeconds(shownLength) + L"  " +
            list_.gTitle;
    SetCaption(v_.LabTime, text);
}

bool PlaybackController::TimeAtLength(long now) {
    // a stated length to the millisecond: in whole seconds, rounded, every item ended up to a
    // second before its last picture and sound
    if (!lengthStandIn_ && IsFlv()) return NumberOrZero(s_.nsTime) >= NumberOrZero(s_.nsLen);
    return now >= v_.Progress.Max();
}

bool PlaybackController::AtEnd() {
    // the bar shows the end from half a second before it: a stream paused there is not at its end
    const long value = v_.Progress.Value();
    return v_.Progress.Max() == value && TimeAtLength(value);
}

void PlaybackController::DurationReport(const std::wstring& args) {
    PlaceLabels();
    if (WholeOrZero(args) == 0) {
        StandIn();
        return;
    }
    s_.nsLen = args;
    s_.nnsLen = runtime::CLng(s_.nsLen);
    lengthStandIn_ = false;
    v_.Progress.Max(static_cast<long>(s_.nnsLen));
    v_.Progress2.Max(static_cast<long>(s_.nnsLen));
}

void PlaybackController::LoadedReport(const std::wstring& args) {
    PlaceLabels();
    s_.sLoaded = runtime::CStr(static_cast<long>(runtime::CLng(args)));
    if (s_.sLoaded != L"100") {
        Show(v_.GIFPlay1, true);
        Show(v_.LabStatus, true);
        const long share = runtime::CLng(s_.sLoaded);
        v_.Progress.HCValue(share);
        v_.Progress2.HCValue(share);
        list_.GetData(list_.Playing);
        std::wstring text = v_.bPause.Visible() ? L"播放中 正在缓冲... 已完成：" : L"暂停播放 正在缓冲... 已完成：";
        text += s_.sLoaded + L"%" + L"  " + list_.gTitle;
        SetCaption(v_.LabStatus, text);
        Show(v_.LabTime, false);
    } else {
        Show(v_.GIFPlay1, false);
        Show(v_.LabStatus, false);
        Show(v_.LabTime, true);
    }
}

void PlaybackController::ClickReport(const std::wstring& args) {
    if (args != L"false") {
        Pause();
        return;
    }
    if (list_.ListCount < 1) return;
    PlayingLook();
    if (list_.Selected > 0 && list_.Selected != list_.Playing && startup::gCurrentMedia.empty()) {
        list_.Play(list_.Selected);
    } else if (AtEnd() || startup::gStopped || ended_) {
        Restart();
    } else if (!startup::gCurrentMedia.empty()) {
        v_.Logo.Visible(false);
        v_.SWF.Visible(true);
        v_.SWF.CallFunction(startup::PlayerMovieRequest(L"pauseVideo"));
        v_.SWF.CallFunction(startup::PlayerMovieRequest(L"pauseVideo"));
        v_.LabTime.Visible(true);
        v_.LabStatus.Visible(false);
    }
}

void PlaybackController::ItemFailed() {
    // an item that cannot be played is not shown as playing (nor the one before it under its
    // title): stopped, the status says why, and a longer list goes on with its next row (once round
    // the list at most)
    list_.GetData(list_.Playing);
    const std::wstring title = list_.gTitle;
    Stop();
    SetCaption(v_.LabStatus, L"播放失败  " + title);
    if (list_.ListCount > 1 && ++failedRun_ < list_.ListCount) {
        // on in the direction the row was reached: previous goes on backwards
        afterFailure_ = true;
        if (backwards_)
            Prev();
        else
            Next();
        afterFailure_ = false;
    }
}

void PlaybackController::FSCommand(const std::wstring& command, const std::wstring& args) {
    if (command.size() != 1) return;
    // the first failing step ends this report quietly; the next one is handled afresh
    runtime::Step([&] {
        switch (command[0]) {
            case L'1': TimeReport(args); break;
            case L'2': DurationReport(args); break;
            case L'3': LoadedReport(args); break;
            case L'6':
                if (host_.FullScreen())
                    host_.NormalShow();
                else
                    host_.FullShow();
                break;
            case L'5':
                if (args == L"failed")
                    ItemFailed();
                else if (args == L"start") {
                    failedRun_ = 0;
                    streamStarted_ = true;
                } else if (args == L"stop")
                    StreamStopped();
                break;
            case L'7': ClickReport(args); break;
            default: break;
        }
    });
}

void PlaybackController::StreamStopped() {
    // the stream played all it holds, which may be less than its stated length (a file cut short,
    // a connection closed early): the item ends there, as at its natural end
    if (!IsFlv() || startup::gCurrentMedia.empty() || ended_) return;
    if (list_.ListCount > 1) {
        v_.Progress.Value(0);
        v_.Progress2.Value(0);
        Next();
    } else if (v_.bPause.Visible()) {
        EndedLook();
    }
}

void PlaybackController::FramePoll() {
    using runtime::Step;
    if (IsSwf() && !startup::gCurrentMedia.empty() && !swfShown_) {
        if (runtime::StepValue<long>([&] { return v_.SWF.TotalFrames(); }, 0) > 0) {
            swfShown_ = true;
            failedRun_ = 0;
        } else if (v_.SWF.ReadyState() == 4) {
            ItemFailed();  // loaded, and no movie
            return;
        }
    }
    Step([&] {
        const long total = v_.SWF.TotalFrames();
        v_.Progress.Max(total);
        v_.Progress2.Max(total);
    });
    if (v_.bPlay.Visible()) return;
    Step([&] {
        SetCaption(v_.LabTime, std::to_wstring(v_.SWF.FrameNum()) + L"/" + std::to_wstring(v_.SWF.TotalFrames()) +
                                   L"  " + list_.gTitle);
    });
    Step([&] {
        const long frame = v_.SWF.FrameNum();
        v_.Progress.Value(frame);
        v_.Progress2.Value(frame);
    });
    Step([&] {
        // a movie still loading, or one that cannot load, has no frames: that is no end
        const long total = v_.SWF.TotalFrames();
        if (total > 0 && (v_.Progress.Value() == total || v_.Progress2.Value() == total)) Next();
    });
}

}  // namespace player
