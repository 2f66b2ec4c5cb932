// The tray record's text fields and the boss key's programming, free of windows.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace player::tray {

inline constexpr unsigned kTrayMessage = 0x500;
inline constexpr wchar_t kTip[] = L"Zav FLV播放器 1.0.0";

// A text field of the record: the ANSI text cut to whole characters so that it and its NUL fit,
// the NUL, then spaces to the field's end. `isLeadByte` tells the first byte of a two-byte character.
std::string FillField(std::string_view ansi, std::size_t fieldSize, const std::function<bool(unsigned char)>& isLeadByte);

// What SetHotKey gives the boss key's hot-key control from the hidden settings controls.
struct BossHotKey {
    bool enabled = false;
    bool ctrl = false, alt = false, shift = false;
    std::optional<long> vkey;  // none: the key name is unknown and the key stays as it was
};
BossHotKey BossHotKeyOf(bool checked, int ctrlIndex, int altIndex, int shiftIndex, const std::wstring& keyName);

}  // namespace player::tray
