// The shell's folder browser.
#pragma once
#include <optional>
#include <string>

struct HWND__;

namespace runtime {

constexpr unsigned bifReturnOnlyFsDirs = 0x1;
constexpr unsigned bifStatusText = 0x4;
constexpr unsigned bifValidate = 0x20;
constexpr unsigned bifNewDialogStyle = 0x40;

struct FolderChoice {
    std::wstring path;         // the file-system path; "" for an item that has none
    std::wstring displayName;  // the name the browser shows for the item
};

// Shows the browser rooted at the desktop, with `title` above the tree and `initialFolder`
// selected when given. nullopt when cancelled.
std::optional<FolderChoice> BrowseForFolder(HWND__* owner, const std::wstring& title,
                                            unsigned flags = bifReturnOnlyFsDirs | bifNewDialogStyle,
                                            const std::wstring& initialFolder = {});

}  // namespace runtime
