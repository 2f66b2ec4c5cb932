// The common open, save and colour dialogs, set up through properties as forms do with their
// dialog control: set the properties, call Show..., read FileName or Color back.
#pragma once
#include <string>
#include <vector>

#include "runtime/core/color.h"

struct HWND__;

namespace runtime {

// Flags of the file dialogs (the values of the system's OFN_ flags).
constexpr long cdlOFNReadOnly = 0x1;
constexpr long cdlOFNOverwritePrompt = 0x2;
constexpr long cdlOFNHideReadOnly = 0x4;
constexpr long cdlOFNNoChangeDir = 0x8;
constexpr long cdlOFNNoValidate = 0x100;
constexpr long cdlOFNAllowMultiselect = 0x200;
constexpr long cdlOFNExtensionDifferent = 0x400;
constexpr long cdlOFNPathMustExist = 0x800;
constexpr long cdlOFNFileMustExist = 0x1000;
constexpr long cdlOFNCreatePrompt = 0x2000;
constexpr long cdlOFNNoReadOnlyReturn = 0x8000;
constexpr long cdlOFNExplorer = 0x80000;
constexpr long cdlOFNLongNames = 0x200000;
// Flags of the colour dialog.
constexpr long cdlCCRGBInit = 0x1;  // open on Color
constexpr long cdlCCFullOpen = 0x2;
constexpr long cdlCCPreventFullOpen = 0x4;

class CommonDialog {
public:
    HWND__* Owner = nullptr;      // nullptr: the thread's active window
    std::wstring DialogTitle;
    std::wstring Filter;          // "desc|pattern|desc|pattern" (a trailing "|" is allowed)
    int FilterIndex = 1;          // 1-based; set to the filter chosen
    std::wstring InitDir;
    std::wstring DefaultExt;
    // In: the name the dialog starts with. Out: the chosen file's full path; with several files
    // chosen in a multi-select dialog, the folder and then each name, separated by NUL characters.
    std::wstring FileName;
    std::wstring FileTitle;       // out: the chosen file's name without its folder
    long Flags = 0;
    long MaxFileSize = 260;       // never less than what a long multi-selection needs
    bool CancelError = false;     // cancelling raises error 32755 instead of returning false
    OleColor Color = 0;

    // True when the user chose; false when cancelled (FileName and Color then stay as they were).
    // A dialog failure raises 32767 minus the dialog's extended error (20476: buffer too small).
    bool ShowOpen();
    bool ShowSave();
    bool ShowColor();

    // FileName as full paths: one for a single file, one per name of a multi-selection.
    std::vector<std::wstring> FileNames() const;
};

}  // namespace runtime
