#include "commands/hot_key.h"

#include <algorithm>

#include "commands/hotkey_rules.h"
#include "runtime/core/error.h"
#include "runtime/core/text.h"
#include "runtime/subclass/window_hooks.h"

namespace HotkeySubclass {

std::unique_ptr<std::vector<std::pair<std::wstring, std::unique_ptr<commands::ApiSubcls>>>> gHotkeyWindows;
std::unique_ptr<std::vector<std::pair<std::wstring, commands::HotKey*>>> gHotkeyControls;

namespace {

std::wstring WindowKey(HWND hwnd) {
    return commands::hotkey_rules::UniqueKey(reinterpret_cast<unsigned long long>(hwnd));
}

commands::ApiSubcls* FindWindowRecord(HWND hwnd) {
    if (!gHotkeyWindows) return nullptr;
    const std::wstring key = WindowKey(hwnd);
    for (auto& [k, record] : *gHotkeyWindows)
        if (k == key) return record.get();
    return nullptr;
}

LRESULT HookEntry(void*, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return HotkeyWndProc(hwnd, msg, wp, lp); }

// The hook of each window in gHotkeyWindows.
std::vector<std::pair<HWND, std::unique_ptr<runtime::WindowHook>>> gHooks;

void ReleaseEmptyRegistries() {
    if (gHotkeyWindows && gHotkeyWindows->empty()) gHotkeyWindows.reset();
    if (gHotkeyControls && gHotkeyControls->empty()) gHotkeyControls.reset();
}

}  // namespace

long HiWord(long value) { return static_cast<long>((static_cast<unsigned long>(value) >> 16) & 0xFFFF); }

long LoWord(long value) { return static_cast<long>(static_cast<short>(value & 0xFFFF)); }

void SubclassHotkeyWindow(HWND hwnd) {
    if (!hwnd || FindWindowRecord(hwnd)) return;  // hooked already
    auto record = std::make_unique<commands::ApiSubcls>();
    record->hwnd = hwnd;
    record->OldWndProc = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    auto hook = std::make_unique<runtime::WindowHook>();
    if (!hook->Attach(hwnd, &HookEntry, nullptr)) return;
    gHooks.emplace_back(hwnd, std::move(hook));
    record->NewWndProc = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    if (!gHotkeyWindows) gHotkeyWindows = std::make_unique<decltype(gHotkeyWindows)::element_type>();
    gHotkeyWindows->emplace_back(WindowKey(hwnd), std::move(record));
}

void UnsubclassHotkeyWindow(HWND hwnd) {
    const std::wstring key = WindowKey(hwnd);
    if (gHotkeyWindows) {
        auto& windows = *gHotkeyWindows;
        auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& e) { return e.first == key; });
        if (it != windows.end()) {
            // the hook goes before its record, so every message it gets finds one
            gHooks.erase(std::remove_if(gHooks.begin(), gHooks.end(), [&](const auto& h) { return h.first == hwnd; }),
                         gHooks.end());
            windows.erase(it);
        }
    }
    if (gHotkeyControls) {
        auto& controls = *gHotkeyControls;
        controls.erase(std::remove_if(controls.begin(), controls.end(), [&](const auto& e) { return e.first == key; }),
                       controls.end());
    }
    ReleaseEmptyRegistries();
}

void AddHotkeyControl(commands::HotKey& control) {
    const std::wstring key = control.UniqueKey();
    if (!gHotkeyControls) gHotkeyControls = std::make_unique<decltype(gHotkeyControls)::element_type>();
    for (auto& e : *gHotkeyControls)
        if (e.first == key) return;  // a key already in the collection: the add is passed over
    gHotkeyControls->emplace_back(key, &control);
}

LRESULT HotkeyWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HOTKEY && FindWindowRecord(hwnd) && gHotkeyControls) {
        const long vkey = HiWord(static_cast<long>(lParam));
        const long modifier = LoWord(static_cast<long>(lParam));
        // A handler may end controls (its form unloads): walk a copy and skip the ones gone since.
        std::vector<commands::HotKey*> targets;
        for (auto& e : *gHotkeyControls)
            if (e.second->hwnd() == hwnd) targets.push_back(e.second);
        for (commands::HotKey* control : targets) {
            bool live = gHotkeyControls &&
                        std::any_of(gHotkeyControls->begin(), gHotkeyControls->end(),
                                    [&](const auto& e) { return e.second == control; });
            if (live) control->RaiseKeyPressEvent(vkey, modifier);
        }
    }
    return runtime::WindowHook::CallNext(hwnd, msg, wParam, lParam);
}

std::wstring GetLastDllErrorText() {
    DWORD code = GetLastError();
    wchar_t buf[500] = {};
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf, 500, nullptr);
    std::wstring text(buf, n < 500 ? n : 0);
    // blanks and the line break the system ends its texts with
    size_t end = text.find_last_not_of(L" \t\r\n");
    text.erase(end == std::wstring::npos ? 0 : end + 1);
    size_t start = text.find_first_not_of(L" \t\r\n");
    return start == std::wstring::npos ? std::wstring() : text.substr(start);
}

}  // namespace HotkeySubclass

namespace commands {

using namespace hotkey_rules;

// ---------------------------------------------------------------- ApiHotkey

ApiHotkey::~ApiHotkey() { Unregister(); }

bool ApiHotkey::AltKey() const { return (Modifier_ & kModAlt) != 0; }
void ApiHotkey::AltKey(bool on) { Modifier_ = on ? (Modifier_ | kModAlt) : (Modifier_ & ~kModAlt); }
bool ApiHotkey::ControlKey() const { return (Modifier_ & kModControl) != 0; }
void ApiHotkey::ControlKey(bool on) { Modifier_ = on ? (Modifier_ | kModControl) : (Modifier_ & ~kModControl); }
bool ApiHotkey::ShiftKey() const { return (Modifier_ & kModShift) != 0; }
void ApiHotkey::ShiftKey(bool on) { Modifier_ = on ? (Modifier_ | kModShift) : (Modifier_ & ~kModShift); }
bool ApiHotkey::WinKey() const { return (Modifier_ & kModWin) != 0; }
void ApiHotkey::WinKey(bool on) { Modifier_ = on ? (Modifier_ | kModWin) : (Modifier_ & ~kModWin); }

bool ApiHotkey::MatchedKey(const ApiHotkey& TestKey) const {
    return hotkey_rules::MatchedKey(Modifier_, VKey_, TestKey.Modifier_, TestKey.VKey_);
}

std::wstring ApiHotkey::UniqueKey() const {
    return hotkey_rules::UniqueKey(reinterpret_cast<unsigned long long>(hwnd_));
}

std::wstring ApiHotkey::UniqueAtomName() const { return hotkey_rules::UniqueAtomName(Modifier_, VKey_); }

void ApiHotkey::ReadFromAtom(long atom) {
    wchar_t name[256] = {};
    UINT n = GlobalGetAtomNameW(static_cast<ATOM>(atom), name, 256);
    if (n == 0) return;
    ReadAtomName(std::wstring_view(name, n), Modifier_, VKey_);
}

void ApiHotkey::Register() {
    if (hAtom_) GlobalDeleteAtom(static_cast<ATOM>(hAtom_));
    hAtom_ = GlobalAddAtomW(UniqueAtomName().c_str());
    HKEY_ = RegisterHotKey(hwnd_, static_cast<int>(hAtom_), static_cast<UINT>(Modifier_), static_cast<UINT>(VKey_));
    if (HKEY_ == 0 && owner_) owner_->RaiseError(HotkeySubclass::GetLastDllErrorText(), L"ApiHotkey:Register");
}

void ApiHotkey::Unregister() {
    if (!hAtom_) return;
    UnregisterHotKey(hwnd_, static_cast<int>(hAtom_));
    GlobalDeleteAtom(static_cast<ATOM>(hAtom_));
    hAtom_ = 0;
}

// ---------------------------------------------------------------- HotKey

HotKey::HotKey(runtime::Form& form, runtime::Control* container)
    : UserControl(form, container), key_(std::make_unique<ApiHotkey>(this)) {
    // nothing to see: the window only receives the key
    Control::Visible(false);
}

HotKey::~HotKey() { StopHotkey(); }

void HotKey::RaiseError(const std::wstring& Message, const std::wstring& Source) {
    RaiseEvent(L"ErrorOccured", [&] {
        if (onErrorOccured) onErrorOccured(Message, Source);
    });
}

void HotKey::RaiseKeyPressEvent(long VKey, long Modifier) {
    if (!key_) return;
    ApiHotkey pressed;
    pressed.VKey(VKey);
    pressed.Modifier(Modifier);
    if (!key_->MatchedKey(pressed)) return;
    RaiseEvent(L"HotkeyPressed", [&] {
        if (onHotkeyPressed) onHotkeyPressed();
    });
}

void HotKey::StopHotkey() {
    if (!window_) return;
    HWND window = window_;
    window_ = nullptr;
    HotkeySubclass::UnsubclassHotkeyWindow(window);
    if (key_) {
        key_->Unregister();
        key_.reset();
    }
}

void HotKey::Enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    PropertyChanged(L"Enabled");
    if (!window_ || !key_) return;  // before the run-time load only the value is kept
    if (on)
        key_->Register();
    else
        key_->Unregister();
}

void HotKey::CopyKeys() {
    key_->AltKey(alt_);
    key_->ShiftKey(shift_);
    key_->ControlKey(ctrl_);
    key_->WinKey(win_);
    key_->VKey(vkey_);
}

void HotKey::KeysChanged(const wchar_t* property, const std::function<void()>& store) {
    store();
    PropertyChanged(property);
    if (!window_ || !key_) return;
    if (key_->hAtom()) {
        key_->Unregister();
        CopyKeys();
        key_->Register();
    } else {
        CopyKeys();
    }
}

void HotKey::AltKey(bool on) {
    if (on != alt_) KeysChanged(L"AltKey", [&] { alt_ = on; });
}
void HotKey::ShiftKey(bool on) {
    if (on != shift_) KeysChanged(L"ShiftKey", [&] { shift_ = on; });
}
void HotKey::CtrlKey(bool on) {
    if (on != ctrl_) KeysChanged(L"CtrlKey", [&] { ctrl_ = on; });
}
void HotKey::WinKey(bool on) {
    if (on != win_) KeysChanged(L"WinKey", [&] { win_ = on; });
}
void HotKey::VKey(long key) {
    if (key != vkey_) KeysChanged(L"VKey", [&] { vkey_ = key; });
}

void HotKey::UserControl_InitProperties() {
    // no stored values: the defaults, or what the host set before the load
    LoadRunTime();
}

void HotKey::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    alt_ = bag.ReadProperty(L"AltKey", true);
    shift_ = bag.ReadProperty(L"ShiftKey", false);
    ctrl_ = bag.ReadProperty(L"CtrlKey", true);
    vkey_ = bag.ReadProperty(L"VKey", 65L);
    win_ = bag.ReadProperty(L"WinKey", false);
    enabled_ = bag.ReadProperty(L"Enabled", true);
    LoadRunTime();
}

void HotKey::LoadRunTime() {
    if (!RunTime() || !hWnd() || !key_) return;
    window_ = hWnd();
    CopyKeys();
    key_->hwnd(window_);
    if (enabled_) key_->Register();
    HotkeySubclass::SubclassHotkeyWindow(window_);
    HotkeySubclass::AddHotkeyControl(*this);
}

void HotKey::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"AltKey", alt_, true);
    bag.WriteProperty(L"ShiftKey", shift_, false);
    bag.WriteProperty(L"CtrlKey", ctrl_, true);
    bag.WriteProperty(L"VKey", vkey_, 65L);
    bag.WriteProperty(L"WinKey", win_, false);
    bag.WriteProperty(L"Enabled", enabled_, true);
}

void HotKey::UserControl_Resize() {
    // as large as its 16 x 16 icon
    RECT r = PixelRect();
    if (r.right - r.left != 16 || r.bottom - r.top != 16) SetPixelRect(RECT{r.left, r.top, r.left + 16, r.top + 16});
}

void HotKey::UserControl_Terminate() { StopHotkey(); }

}  // namespace commands
