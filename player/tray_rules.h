// The tray record's text fields, free of windows.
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


}  // namespace player::tray
