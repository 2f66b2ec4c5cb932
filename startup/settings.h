// The player's own settings in "Config.xml": the attributes of its element "player", each name
// written once here and used by every reader and writer. A Settings object is the file they live
// in; the entry makes one and hands it to the windows that keep settings.
#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <utility>

namespace startup {

enum class Setting {
    Max,              // "true" when the window was maximised at exit
    PlayerWnd,        // the window's rectangle in pixels: left,top,width,height
    Hwnd1,            // the hand-over receiver's two windows (empty while no copy runs)
    Hwnd2,
    PlayListVisible,  // "false" when the list pane was closed
    PlayListWidth,    // the list pane's width in pixels
    OnTop,            // "true": the window stays on top
    LastFolder,       // the folder of the last open dialog
    Hint,             // "false": the association prompt is not shown at start
    BossKey,          // the boss key: "true" when on, its modifiers "1" when held, its key's index
    CtrlKey,
    AltKey,
    ShiftKey,
    Key,
    Search,           // the search window's site: its index in the site list
};

inline constexpr std::array<const wchar_t*, 15> kSettingNames = {
    L"max",      L"playerwnd", L"hwnd1",    L"hwnd2",   L"playlistvisible", L"playlistwidth", L"ontop",
    L"lastfolder", L"hint",    L"bosskey",  L"ctrlkey", L"altkey",          L"shiftkey",      L"key",
    L"search",
};
inline constexpr wchar_t kSettingsElement[] = L"player";

// The attribute's name in the element "player".
constexpr const wchar_t* SettingName(Setting s) { return kSettingNames[static_cast<size_t>(s)]; }

class Settings {
public:
    Settings() = default;
    explicit Settings(std::wstring file) : file_(std::move(file)) {}
    const std::wstring& File() const { return file_; }
    // The value as the file holds it now; "" when the file, the element or the attribute is missing.
    std::wstring Read(Setting s) const;
    bool Is(Setting s, const wchar_t* value) const { return Read(s) == value; }
    // Saves the value at once (see PubModel::WriteXmlAttr: no element is created).
    void Write(Setting s, const std::wstring& value) const;
    // Several values saved together.
    void Write(std::initializer_list<std::pair<Setting, std::wstring>> values) const;

private:
    std::wstring file_;
};

}  // namespace startup
