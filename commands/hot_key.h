// HotKey: a control that owns one system-wide hot key, registered on the control's own window.
// Whenever the combination is pressed anywhere in the system the control raises onHotkeyPressed.
//
// Three pieces work together: the control (properties, stored set, events); ApiHotkey, one
// registration with the system, whose id is a global atom named after the combination; and the
// module HotkeySubclass, which subclasses every control window, keeps the process-wide registries
// of hooked windows and live controls, and turns WM_HOTKEY into HotkeyPressed.
//
// Design values (stored set, defaults): AltKey True, ShiftKey False, CtrlKey True, VKey 65,
// WinKey False, Enabled True. At run time the control registers at its load only when Enabled;
// Enabled(false) unregisters, so the key is free for every other program.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/controls/user_control.h"

namespace commands {

class HotKey;

// One registration with the system.
class ApiHotkey {
public:
    explicit ApiHotkey(HotKey* owner = nullptr) : owner_(owner) {}
    ~ApiHotkey();
    ApiHotkey(const ApiHotkey&) = delete;
    ApiHotkey& operator=(const ApiHotkey&) = delete;

    bool AltKey() const;
    void AltKey(bool on);
    bool ControlKey() const;
    void ControlKey(bool on);
    bool ShiftKey() const;
    void ShiftKey(bool on);
    bool WinKey() const;
    void WinKey(bool on);
    // The whole set of modifier bits (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8).
    long Modifier() const { return Modifier_; }
    void Modifier(long bits) { Modifier_ = bits; }
    long VKey() const { return VKey_; }
    void VKey(long key) { VKey_ = key; }
    HWND hwnd() const { return hwnd_; }
    void hwnd(HWND window) { hwnd_ = window; }
    // The atom of the current registration, used as the hot-key id; 0 when not registered.
    long hAtom() const { return hAtom_; }
    // Nonzero when the last registration succeeded.
    long HKEY() const { return HKEY_; }

    bool MatchedKey(const ApiHotkey& TestKey) const;
    std::wstring UniqueKey() const;
    std::wstring UniqueAtomName() const;
    // Sets the modifiers and the key named by the atom's name (see hotkey_rules::ReadAtomName).
    void ReadFromAtom(long atom);
    // Takes a new atom and registers the combination on hwnd(); a refusal is reported to the
    // owning control (ErrorOccured) and keeps the atom, which the next Register or Unregister frees.
    void Register();
    // Frees the registration and its atom (nothing when none is held).
    void Unregister();

private:
    HotKey* owner_;
    long Modifier_ = 0;
    long VKey_ = 0;
    HWND hwnd_ = nullptr;
    long hAtom_ = 0;
    long HKEY_ = 0;
};

// One subclassed control window.
class ApiSubcls {
public:
    LONG_PTR OldWndProc = 0;  // the window's procedure before the subclass
    LONG_PTR NewWndProc = 0;  // the window's procedure with it
    HWND hwnd = nullptr;
};

class HotKey : public runtime::UserControl {
public:
    HotKey(runtime::Form& form, runtime::Control* container = nullptr);
    ~HotKey() override;

    // ---- events ----
    std::function<void()> onHotkeyPressed;
    std::function<void(const std::wstring& Message, const std::wstring& Source)> onErrorOccured;

    // ---- public members ----
    bool Enabled() const { return enabled_; }
    void Enabled(bool on);
    long hAtom() const { return key_ ? key_->hAtom() : 0; }
    long HKEY() const { return key_ ? key_->HKEY() : 0; }
    // Raises HotkeyPressed when the key code and modifier bits are this control's combination.
    void RaiseKeyPressEvent(long VKey, long Modifier);
    // Removes the window subclass and the registration (when the control ends).
    void StopHotkey();
    std::wstring UniqueKey() const { return key_ ? key_->UniqueKey() : std::wstring(); }
    bool AltKey() const { return alt_; }
    void AltKey(bool on);
    bool ShiftKey() const { return shift_; }
    void ShiftKey(bool on);
    bool CtrlKey() const { return ctrl_; }
    void CtrlKey(bool on);
    bool WinKey() const { return win_; }
    void WinKey(bool on);
    long VKey() const { return vkey_; }
    void VKey(long key);

    // ---- internal: the module and the registration call these ----
    HWND hwnd() const { return key_ ? key_->hwnd() : nullptr; }
    void RaiseError(const std::wstring& Message, const std::wstring& Source);

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;

private:
    bool RunTime() const { return Ambient().UserMode; }
    // A modifier or key changed: copy it into the registration, renewing a registration held now.
    void KeysChanged(const wchar_t* property, const std::function<void()>& copy);
    void CopyKeys();
    // At run time: records the window, registers when enabled, subclasses, joins the registry.
    void LoadRunTime();

    bool alt_ = true, shift_ = false, ctrl_ = true, win_ = false, enabled_ = true;
    long vkey_ = 65;
    HWND window_ = nullptr;  // recorded at the run-time load
    std::unique_ptr<ApiHotkey> key_;
};

}  // namespace commands

// The window subclass of the hot-key controls and the registries shared by all of them.
namespace HotkeySubclass {

// "hwnd:<handle>" -> record of every subclassed control window; null when empty.
extern std::unique_ptr<std::vector<std::pair<std::wstring, std::unique_ptr<commands::ApiSubcls>>>> gHotkeyWindows;
// UniqueKey -> live control, in the order they were added; null when empty.
extern std::unique_ptr<std::vector<std::pair<std::wstring, commands::HotKey*>>> gHotkeyControls;

void SubclassHotkeyWindow(HWND hwnd);
void UnsubclassHotkeyWindow(HWND hwnd);
// The procedure every control window gets: WM_HOTKEY reaches the window's controls, every message
// goes on to the window's own procedure.
LRESULT HotkeyWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The system's text for the last error code, blanks trimmed.
std::wstring GetLastDllErrorText();
long HiWord(long value);
long LoWord(long value);  // sign-extended

// Adds a control to gHotkeyControls under its UniqueKey.
void AddHotkeyControl(commands::HotKey& control);

}  // namespace HotkeySubclass
