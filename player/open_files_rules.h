// The file test of the main window's drops and the settings of its open dialogs. Portable.
#pragma once
#include <string>
#include <string_view>

namespace player::files {

// A drop takes a path whose extension (the whole path when it has no ".") contains "flv" in any case.
bool DropTakes(std::wstring_view path);

// The settings of the open dialogs.
inline constexpr long kOpenFlags = 0x80204;  // explorer, multiple selection, no read-only box
inline constexpr int kOpenMaxFileSize = 32767;
inline constexpr wchar_t kOpenTitle[] = L"选择文件";
inline constexpr wchar_t kOpenFilter[] = L"所有支持文件(Flv,Swf)|*.flv;*.swf|Flv文件(*.Flv)|*.flv|Swf动画(*.Swf)|*.swf|";
inline constexpr wchar_t kOpenFlvTitle[] = L"选择Flv文件";
inline constexpr wchar_t kOpenFlvFilter[] = L"Flv文件|*.flv|";

}  // namespace player::files
