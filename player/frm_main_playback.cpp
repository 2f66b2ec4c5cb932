// Frmmain's playback: the controller's views bound to the window's controls, and the events of
// the buttons, seek bars, Flash control, playlist and volume bars that run it.
#include <memory>

#include "commands/dis_menu.h"
#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "startup/media_state.h"
#include "player/playback_controller.h"
#include "resources/resource_ids.h"
#include "runtime/core/error.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"

namespace player {

namespace {

// A right click on the picture pops 控制 from the Flash window that shows it: the playing movie's
// window is made only when it first shows, after the load hooked the idle one.
void ShowPicture(flash::FlashControl& c, bool on) {
    c.Visible(on);
    const runtime::Form& f = c.Parent();
    if (on && c.hWnd() && f.Loaded() && !f.Closing()) DisMenu::MoveHookTo(c.hWnd());
}

class PictureOf : public ShownView {
public:
    explicit PictureOf(flash::FlashControl& c) : c_(c) {}
    bool Visible() override { return c_.Visible(); }
    void Visible(bool on) override { ShowPicture(c_, on); }

private:
    flash::FlashControl& c_;
};

class ButtonOf : public ButtonView {
public:
    explicit ButtonOf(controls::Command& b) : b_(b) {}
    bool Visible() override { return b_.Visible(); }
    void Visible(bool on) override { b_.Visible(on); }
    void Status(bool on) override { b_.Status(on); }
    void Enabled(bool on) override { b_.Enabled(on); }

private:
    controls::Command& b_;
};

class LabelOf : public LabelView {
public:
    explicit LabelOf(runtime::Label& l) : l_(l) {}
    bool Visible() override { return l_.Visible(); }
    void Visible(bool on) override { l_.Visible(on); }
    std::wstring Caption() override { return l_.Caption(); }
    void Caption(const std::wstring& text) override { l_.Caption(text); }
    long Left() override { return static_cast<long>(l_.Left()); }
    void Left(long pixels) override { l_.Left(static_cast<float>(pixels)); }

private:
    runtime::Label& l_;
};

class GifOf : public GifView {
public:
    explicit GifOf(controls::GIFPlay& g) : g_(g) {}
    bool Visible() override { return g_.Visible(); }
    void Visible(bool on) override { g_.Visible(on); }
    long Left() override { return static_cast<long>(g_.Left()); }
    long Width() override { return static_cast<long>(g_.Width()); }

private:
    controls::GIFPlay& g_;
};

class BarOf : public BarView {
public:
    explicit BarOf(playlist::Progress& p) : p_(p) {}
    long Value() override { return p_.Value(); }
    void Value(long value) override { p_.Value(value); }
    long Max() override { return p_.Max(); }
    void Max(long max) override { p_.Max(max); }
    void HCValue(long percent) override { p_.HCValue(percent); }

private:
    playlist::Progress& p_;
};

class FlashOf : public FlashView {
public:
    explicit FlashOf(flash::FlashControl& f) : f_(f) {}
    bool Visible() override { return f_.Visible(); }
    void Visible(bool on) override { ShowPicture(f_, on); }
    void Movie(const std::wstring& path) override { f_.Movie(path); }
    void SetVariable(const std::wstring& name, const std::wstring& value) override { f_.SetVariable(name, value); }
    void CallFunction(const std::wstring& request) override { f_.CallFunction(request); }
    long TotalFrames() override { return f_.TotalFrames(); }
    long FrameNum() override { return f_.FrameNum(); }
    void GotoFrame(long frame) override { f_.GotoFrame(frame); }
    void Play() override { f_.Play(); }
    void Stop() override { f_.Stop(); }
    long ReadyState() override { return f_.ReadyState(); }

private:
    flash::FlashControl& f_;
};

class HostOf : public PlaybackHost {
public:
    explicit HostOf(Frmmain& f) : f_(f) {}
    void MenuPlaying(bool playing) override {
        commands::FrmMenu& menu = commands::FrmMenu::Get();
        menu.mPauseMovie.Visible(playing);
        menu.mPlayMovie.Visible(!playing);
    }
    void RecordPlay(const std::wstring& key) override {
        const std::wstring file = PubModel::GetAppPath() + L"InfoList.dat";
        PubModel::WriteIniValue(L"RecPlayList", key, std::wstring(L"1"), file);
        commands::FrmMenu::Get().LoadRec(L"RecPlayList", file);
    }
    std::wstring WritePlayerMovie() override {
        const std::wstring path = PubModel::GetTempDir() + L"ZavFlv.swf";
        if (PubModel::FileExists(path)) DeleteFileW(path.c_str());
        // a file that would not go could stand in for the movie
        if (PubModel::FileExists(path)) throw runtime::Error(75, L"Frmmain", L"Path/File access error");
        PubModel::ExtractResourceFile(L"2335", path, L"CUSTOM", IDR_PLAYER_MOVIE);
        return path;
    }
    void DeletePlayerMovie(const std::wstring& path) override { DeleteFileW(path.c_str()); }
    void Timer1(bool on) override { f_.Timer1.Enabled(on); }
    void PumpWait(unsigned ms) override {
        runtime::DoEvents();
        runtime::Sleep(ms);
        runtime::DoEvents();
    }
    bool FullScreen() override { return commands::gFullScreen; }
    void FullShow() override { commands::FrmMenu::Get().FullShow(); }
    void NormalShow() override { commands::FrmMenu::Get().NoramlShow(); }

private:
    Frmmain& f_;
};

}  // namespace

class Frmmain::Playback {
public:
    explicit Playback(Frmmain& f)
        : swf(f.SWF), logo(f.Logo), labTime(f.LabTime), labStatus(f.LabStatus), gif(f.GIFPlay1), progress(f.Progress),
          progress2(f.Progress2), bPlay(f.bPlay), bPause(f.bPause), bNext(f.bNext), bPrev(f.bPrev), bPlay2(f.bPlay2),
          bPause2(f.bPause2), bNext2(f.bNext2), bPrev2(f.bPrev2), host(f),
          controller({swf, logo, labTime, labStatus, gif, progress, progress2, bPlay, bPause, bNext, bPrev, bPlay2,
                      bPause2, bNext2, bPrev2},
                     {f.nsTime, f.nsLen, f.sLoaded, f.nnsLen, f.nnsTime, f.IsDragging}, f.PlayList, host) {}

    FlashOf swf;
    PictureOf logo;
    LabelOf labTime, labStatus;
    GifOf gif;
    BarOf progress, progress2;
    ButtonOf bPlay, bPause, bNext, bPrev, bPlay2, bPause2, bNext2, bPrev2;
    HostOf host;
    PlaybackController controller;
};

void Frmmain::BindPlayback() {
    playback_ = new Playback(*this);
    BindFiles();
    HotKey2.onHotkeyPressed = [this] { HotKey2_HotkeyPressed(); };
    PlaybackController& c = playback_->controller;
    PlayList.onRePlay = [&c](const std::wstring& file) { c.RePlay(file); };
    PlayList.onPlayAgain = [&c] { c.PlayAgain(); };
    PlayList.onAddList = [&c] { c.ListChanged(); };
    PlayList.onRemoveList = [&c] { c.ListChanged(); };
    PlayList.onShowMenu = [this] {
        if (PlayList.Selected != 0) PopupMenu(commands::FrmMenu::Get().mPopupPlayList);
    };
    PlayList.onMouseMove = [this](int, int, float, float) { MousePointer(runtime::vbDefault); };
    for (controls::Command* b : {&bPlay, &bPlay2}) b->onClick = [&c] { c.Play(); };
    for (controls::Command* b : {&bPause, &bPause2}) b->onClick = [&c] { c.Pause(); };
    for (controls::Command* b : {&bStop, &bStop2}) b->onClick = [&c] { c.Stop(); };
    for (controls::Command* b : {&bNext, &bNext2}) b->onClick = [&c] { c.Next(); };
    for (controls::Command* b : {&bPrev, &bPrev2}) b->onClick = [&c] { c.Prev(); };
    bReMove.onClick = [&c] { c.Remove(); };
    bPLList.onClick = [this] { bPLList_Click(); };
    for (BarOf* bar : {&playback_->progress, &playback_->progress2}) {
        playlist::Progress& p = bar == &playback_->progress ? Progress : Progress2;
        p.onMouseDown = [&c](int button, int, float, float) { c.SeekDown(button); };
        p.onMouseUp = [&c, bar](int button, int, float, float) { c.SeekUp(*bar, button); };
    }
    SWF.onFSCommand = [&c](std::wstring& command, std::wstring& args) { c.FSCommand(command, args); };
    Timer1.onTimer = [&c] { c.FramePoll(); };
    for (playlist::Progress* bar : {&Volume, &Volume2})
        bar->onChanged = [this](long& value, long&) { VolumeControl1.Volume(value); };
    VolumeControl1.onVolumeChanged = [this](long& volume) {
        Volume.Value(volume);
        Volume2.Value(volume);
    };
}

void Frmmain::UnbindPlayback() {
    delete playback_;
    playback_ = nullptr;
}

void Frmmain::bPLList_Click() {
    // window pixels: the offsets of the boxes that hold the button added up
    float x = bPLList.Left(), y = bPLList.Top() + bPLList.Height();
    for (runtime::Control* box : {static_cast<runtime::Control*>(&PListTitle), static_cast<runtime::Control*>(&PList),
                                  static_cast<runtime::Control*>(&PicList), static_cast<runtime::Control*>(&PicBox)}) {
        x += box->Left();
        y += box->Top();
    }
    PopupMenu(commands::FrmMenu::Get().mPlList, 0, x - 3, y + 4);
}

void Frmmain::NewItemReset() { playback_->controller.NewItemReset(); }
void Frmmain::PlayingLook() { playback_->controller.PlayingLook(); }
void Frmmain::StopPlay() { playback_->controller.StopPlay(); }
PlaybackController& Frmmain::Controller() { return playback_->controller; }

}  // namespace player
