#include "commands/dialog_rules.h"

namespace commands {

std::wstring BossKeyName(int position) {
    if (position >= 0 && position < 26) return L"Key" + std::wstring(1, static_cast<wchar_t>(L'A' + position));
    if (position >= 26 && position < 35) return L"Key" + std::wstring(1, static_cast<wchar_t>(L'1' + position - 26));
    if (position == 35) return L"Key0";
    if (position == 36) return L"KeySpace";
    return std::wstring();
}

int BossKeyCode(int position) {
    if (position >= 0 && position < 26) return 65 + position;
    if (position >= 26 && position < 35) return 49 + position - 26;
    if (position == 35) return 48;
    if (position == 36) return 32;
    return 0;
}

int BossKeyCodeOfName(const std::wstring& name) {
    for (int i = 0; i < kBossKeyCount; ++i)
        if (BossKeyName(i) == name) return BossKeyCode(i);
    return 0;
}

namespace {
// A whole decimal number and nothing else; nullopt otherwise.
std::optional<long> WholeNumber(const std::wstring& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    size_t i = (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        value = value * 10 + (text[i] - L'0');
    }
    return text[0] == L'-' ? -value : value;
}
}  // namespace

BossKeyChoice BossKeyFromSettings(const std::wstring& bosskey, const std::wstring& ctrlkey,
                                  const std::wstring& altkey, const std::wstring& shiftkey, const std::wstring& key) {
    BossKeyChoice c;
    c.on = bosskey == L"true";
    c.ctrl = ctrlkey == L"1";
    c.alt = altkey == L"1";
    c.shift = shiftkey == L"1";
    auto n = WholeNumber(key);
    c.key = (n && *n >= 0 && *n < kBossKeyCount) ? static_cast<int>(*n) : -1;
    return c;
}

std::vector<std::pair<startup::Setting, std::wstring>> BossKeySettingsToWrite(const BossKeyChoice& c) {
    using startup::Setting;
    if (!c.on) return {{Setting::BossKey, L"false"}};
    return {{Setting::BossKey, L"true"},
            {Setting::CtrlKey, c.ctrl ? L"1" : L"0"},
            {Setting::AltKey, c.alt ? L"1" : L"0"},
            {Setting::ShiftKey, c.shift ? L"1" : L"0"},
            {Setting::Key, std::to_wstring(c.key >= 0 && c.key < kBossKeyCount ? c.key : -1)}};
}

BossHotKey BossHotKeyOf(bool checked, int ctrlIndex, int altIndex, int shiftIndex, const std::wstring& keyName) {
    BossHotKey k;
    k.enabled = checked;
    k.ctrl = ctrlIndex == 1;
    k.alt = altIndex == 1;
    k.shift = shiftIndex == 1;
    if (int code = BossKeyCodeOfName(keyName)) k.vkey = code;
    return k;
}

const std::vector<std::wstring>& TimedActionCaptions() {
    static const std::vector<std::wstring> captions = {L"关闭播放器", L"停止播放", L"关闭计算机", L"重启计算机",
                                                       L"执行文件"};
    return captions;
}

TimedAction TimedActionOfCaption(const std::wstring& caption) {
    if (caption == L"关闭计算机") return TimedAction::PowerOff;
    if (caption == L"重启计算机") return TimedAction::Restart;
    if (caption == L"关闭播放器") return TimedAction::ClosePlayer;
    if (caption == L"停止播放") return TimedAction::StopPlay;
    if (caption == L"执行文件") return TimedAction::OpenFile;
    return TimedAction::None;
}

long long SecondsBetween(const runtime::DateTime& from, const runtime::DateTime& to) {
    // Whole days and seconds apart, without the rounding of a fractional serial.
    auto seconds = [](const runtime::DateTime& t) {
        long long days = static_cast<long long>(runtime::DateSerialTime(t.Year, t.Month, t.Day).Serial());
        return days * 86400 + t.Hour * 3600LL + t.Minute * 60LL + t.Second;
    };
    return seconds(to) - seconds(from);
}

runtime::DateTime TimedTarget(const runtime::DateTime& now, int hour, int minute, int second) {
    // Built from fields, not by reading a date text back in the user's locale.
    runtime::DateTime target = now;
    target.Hour = hour;
    target.Minute = minute;
    target.Second = second;
    if (SecondsBetween(now, target) < 0) target = target.AddDays(1);
    return target;
}

TimedState::Confirmed TimedState::Confirm(bool checked, const std::wstring& action, bool force,
                                          const runtime::DateTime& now, int hour, int minute, int second) {
    if (!checked) {
        armed_ = false;
        return Confirmed::Closed;
    }
    if (armed_) {
        armed_ = false;
        return Confirmed::Disarmed;
    }
    action_ = action;
    force_ = force;
    target_ = TimedTarget(now, hour, minute, second);
    armed_ = true;
    return Confirmed::Armed;
}

TimedState::Tick TimedState::OnTick(const runtime::DateTime& now) {
    Tick tick;
    tick.secondsLeft = SecondsBetween(now, target_);
    if (!armed_ || tick.secondsLeft > 0) return tick;
    armed_ = false;
    tick.due = TimedActionOfCaption(action_);
    return tick;
}

}  // namespace commands
