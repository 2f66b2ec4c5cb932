// Demo forms of the forms runtime (tests only): a main form with a menu bar, a button, a windowless
// control, a key sink and a timer; a hidden form that owns pop-up menus (as FrmMenu does); a dialog
// shown modally; a second plain form.
#pragma once
#include <string>
#include <vector>

#include "runtime/forms/forms.h"

namespace demo {

// What the handlers did, in order.
struct EventLog {
    std::vector<std::string> entries;
    void Add(const std::string& e) { entries.push_back(e); }
    void Clear() { entries.clear(); }
    std::string Joined() const;
};
EventLog& Log();

// A standard push button wrapped as a control: BN_CLICKED comes back through Reflect.
class TestButton : public runtime::Control {
public:
    TestButton(runtime::Form& form, std::wstring caption) : Control(form), caption_(std::move(caption)) {}
    std::function<void()> onClick;
    void Click() { SendMessageW(hWnd(), BM_CLICK, 0, 0); }

protected:
    void CreateWindows(HWND container) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    std::wstring caption_;
};

// A control with its own window that counts the keys it receives.
class KeySink : public runtime::Control {
public:
    explicit KeySink(runtime::Form& form) : Control(form) {}
    int keyDowns = 0;
    int chars = 0;

protected:
    void CreateWindows(HWND container) override { CreateOwnWindow(container, WS_TABSTOP); }
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
};

// A windowless control: painted by the form, takes the mouse in its rectangle.
class Blob : public runtime::Control {
public:
    explicit Blob(runtime::Form& form) : Control(form) {}
    COLORREF color = RGB(255, 0, 0);
    std::vector<std::pair<UINT, POINT>> mouse;
    int paints = 0;


protected:
    void PaintWindowless(HDC dc) override;
    bool MouseMessage(UINT msg, WPARAM wp, POINT pt) override;
};

class FrmDemo : public runtime::FormOf<FrmDemo> {
public:
    FrmDemo();
    ~FrmDemo() override;
    inline static int loads = 0;
    inline static int destroyed = 0;

    bool visibleInLoad = true;
    bool hwndInLoad = false;
    int cancelQuery = 0;   // what onQueryUnload answers
    int cancelUnload = 0;  // what onUnload answers
    bool unloadInClick = false;
    bool clickReturned = false;
    int destroyedAfterUnloadInClick = -1;

    runtime::Timer Timer1{*this};
    TestButton cmdClose{*this, L"Close"};
    KeySink keys{*this};
    Blob blob{*this};

    runtime::MenuItem mFile{*this, L"文件(&F)", L"mFile"};
    runtime::MenuItem mOpen{mFile, L"打开(&O)", L"mOpen"};
    runtime::MenuItem mHidden{mFile, L"隐藏(&H)", L"mHidden"};
    runtime::MenuItem LineA{mFile, L"-", L"LineA"};
    runtime::MenuItem mRecent{mFile, L"最近(&N)", L"mRecent"};
    runtime::MenuArray mNewList{mRecent, 11, L"a", L"mNewList"};
    runtime::MenuItem mExit{mFile, L"退出(&E)", L"mExit"};
    runtime::MenuItem mHelp{*this, L"帮助(&H)", L"mHelp"};
    runtime::MenuItem mAbout{mHelp, L"关于(&A)", L"mAbout"};
};

// Hidden form that owns menus other forms pop up (the FrmMenu pattern).
class FrmMenuHost : public runtime::FormOf<FrmMenuHost> {
public:
    FrmMenuHost();
    std::vector<std::string> clicks;  // handlers of this form record here

    runtime::MenuItem mControl{*this, L"控制", L"mControl"};
    runtime::MenuItem mPlayMovie{mControl, L"播放(&L)", L"mPlayMovie"};
    runtime::MenuItem mPauseMovie{mControl, L"暂停(&D)", L"mPauseMovie"};
    runtime::MenuItem mStopMovie{mControl, L"停止(&S)", L"mStopMovie"};
    runtime::MenuItem LineControlA{mControl, L"-", L"LineControlA"};
    runtime::MenuItem mSavePic{mControl, L"电影截图(&C)", L"mSavePic"};
};

// A dialog shown modally.
class FrmDialog : public runtime::FormOf<FrmDialog> {
public:
    FrmDialog();
};

// A second plain form.
class FrmOther : public runtime::FormOf<FrmOther> {
public:
    FrmOther();
    inline static bool unloadInLoad = false;
};

}  // namespace demo
