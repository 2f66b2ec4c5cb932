// The decisions of the small dialogs (boss key, timed actions), free of windows.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/format.h"

#include "startup/settings.h"

namespace commands {

// ---- Boss key ----

constexpr int kBossKeyCount = 37;
std::wstring BossKeyName(int position);  // "KeyA".."KeyZ", "Key1".."Key9", "Key0", "KeySpace"; "" outside
int BossKeyCode(int position);           // the virtual-key code; 0 outside
int BossKeyCodeOfName(const std::wstring& name);  // 0 when no key of the table has that name

// What the dialog shows, read from the settings texts.
struct BossKeyChoice {
    bool on = false;
    bool ctrl = false, alt = false, shift = false;
    int key = -1;  // position in the key table; -1 none
    friend bool operator==(const BossKeyChoice&, const BossKeyChoice&) = default;
};
BossKeyChoice BossKeyFromSettings(const std::wstring& bosskey, const std::wstring& ctrlkey,
                                  const std::wstring& altkey, const std::wstring& shiftkey, const std::wstring& key);

// The settings a confirmation writes, in order (the switch first).
std::vector<std::pair<startup::Setting, std::wstring>> BossKeySettingsToWrite(const BossKeyChoice& choice);

// What the boss key's hot-key control is given from a switch, three Yes/No lists and a key name.
struct BossHotKey {
    bool enabled = false;
    bool ctrl = false, alt = false, shift = false;
    std::optional<long> vkey;  // none: the key name is unknown and the key stays as it was
};
BossHotKey BossHotKeyOf(bool checked, int ctrlIndex, int altIndex, int shiftIndex, const std::wstring& keyName);

// ---- Timed actions ----

enum class TimedAction { PowerOff, Restart, ClosePlayer, StopPlay, OpenFile, None };
TimedAction TimedActionOfCaption(const std::wstring& caption);
const std::vector<std::wstring>& TimedActionCaptions();  // the list's five, positions 0..4

// Today's date at the given time of day; a moment already past (to the second) is tomorrow.
runtime::DateTime TimedTarget(const runtime::DateTime& now, int hour, int minute, int second);

// Whole seconds from `from` to `to` (negative when `to` is earlier).
long long SecondsBetween(const runtime::DateTime& from, const runtime::DateTime& to);

// The armed state of the timer dialog.
class TimedState {
public:
    enum class Confirmed { Closed, Disarmed, Armed };
    // The confirm button: Check1's state, the action shown, chkForce, the picker's time.
    Confirmed Confirm(bool checked, const std::wstring& action, bool force, const runtime::DateTime& now, int hour,
                      int minute, int second);
    // Every close of the dialog other than hiding it.
    void Closed() { armed_ = false; }
    // A tick: the seconds left for the status label, and the action when it is due (the state
    // is then disarmed; the dialog closes).
    struct Tick {
        long long secondsLeft = 0;
        std::optional<TimedAction> due;
    };
    Tick OnTick(const runtime::DateTime& now);

    bool armed() const { return armed_; }
    bool force() const { return force_; }
    const runtime::DateTime& target() const { return target_; }
    const std::wstring& action() const { return action_; }

private:
    bool armed_ = false;
    bool force_ = false;
    std::wstring action_;
    runtime::DateTime target_;
};

}  // namespace commands
