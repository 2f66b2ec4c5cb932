// The rules of a download task that need no window: the safe file name, the save path and its
// extension, the checks of the new-download dialog's OK, the task's store line in "DownLoadList"
// and its checked read-back, and the size texts of the download manager. No <windows.h>.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Message texts of the new-download dialog's OK (title "提示").
inline constexpr wchar_t kAddressNotResolved[] = L"视频文件地址未正常解析,请重新添加任务！";
inline constexpr wchar_t kChooseFolder[] = L"请选择一个存储视频文件的目录！";
inline constexpr wchar_t kCreateFolder[] = L"所选择的存储目录不存在,是否立即创建？";
// Asked when a file of the task's name is already in the folder: No keeps it, and the task.
inline constexpr wchar_t kReplaceFile[] = L"存储目录中已有同名的视频文件,是否覆盖？";
// The reason of a task whose file is there and nobody said it may be replaced.
inline constexpr wchar_t kFileThere[] = L"同名文件已存在";

// The longest file name SafeFileName gives (extension not counted): with a folder of ordinary
// length the path stays well inside the old 260-character limit.
inline constexpr size_t kMaxNameLength = 120;
// ".flv" or ".swf", added to a name of any length.
inline constexpr size_t kMaxExtensionLength = 4;

// One safe file-name component made from a page title, a channel text or an address: the
// characters \ / : * ? " < > |, control characters and the no-break space become "_"; leading
// and trailing dots and blanks go; a device name (CON, NUL, COM1, ...) gets a leading "_"; the
// length is capped (a surrogate pair is never split). Empty when nothing usable is left.
std::wstring SafeFileName(std::wstring_view name);

// True for the five video sites whose recipes resolve a page address.
bool IsSiteKind(std::wstring_view kind);

// The extension of the file: a site's stream is FLV video whatever its address ends with; else
// ".swf" when the address ends with ".swf" (letter case ignored), else ".flv".
std::wstring DownLoadExtension(std::wstring_view kind, std::wstring_view address);

// A folder as the dialog's folder box may hold it that is a full path: "X:", "X:\..." or
// "\\host\share...", with no "." or ".." component and no character a folder name cannot hold.
bool IsFullFolderPath(std::wstring_view folder);

// SubLoad.NormalizeFolder of the folder, the name, then the extension unless the name already
// ends with it (letter case ignored).
std::wstring DownLoadSavePath(std::wstring_view folder, std::wstring_view name, std::wstring_view extension);

// True when `path` is a file directly inside `folder` (after NormalizeFolder) whose name is one
// safe component.
bool PathInsideFolder(std::wstring_view folder, std::wstring_view path);

// An address that can be fetched and stored: http or https, no control characters. "|" and the
// no-break space, which would split the stored line, are written percent-encoded.
std::optional<std::wstring> StorableAddress(std::wstring_view address);

// What OK decides before anything is written.
struct NewDownLoadInput {
    std::wstring kind;      // the site or "Local" / "Swf" the dialog was opened with
    std::wstring address;   // the address box now
    bool resolved = false;  // a site's recipe gave this address
    std::wstring folder;    // the folder box
    std::wstring name;      // the name box
};
enum class OkStep { RefuseAddress, RefuseFolder, AskCreateFolder, Ready };
struct NewDownLoadTask {
    OkStep step = OkStep::RefuseAddress;
    std::wstring message;   // the message of a refusal or the question
    std::wstring name;      // the safe name (the row's text)
    std::wstring savePath;  // the row's column 6
    std::wstring address;   // the row's column 7
};
// The OK checks in their order. A site's address counts as resolved by its recipe's success (the
// YouTube address ends with its query, not with ".flv"); other addresses must end with ".flv" or
// ".swf". Only web addresses are queued; the folder must be a full path. `folderExists` says
// whether the folder is there (AskCreateFolder when not).
NewDownLoadTask CheckNewDownLoad(const NewDownLoadInput& in, bool folderExists);

// "DownLoadList": the key is name "|" save path "|" address; the value the folder with one
// trailing backslash and the name (written, never read).
std::wstring DownLoadKey(std::wstring_view name, std::wstring_view savePath, std::wstring_view address);
std::wstring DownLoadValue(std::wstring_view folder, std::wstring_view name);

struct StoredTask {
    std::wstring name, savePath, address;
};
// A key read back, checked as the dialog checks a new task: exactly three fields, a safe name,
// a save path of that name with ".flv" or ".swf" directly inside a full folder path, a web
// address. Nothing for a forged or damaged line.
std::optional<StoredTask> ParseDownLoadKey(std::wstring_view key);

// FrmDownLoad.FormatSize: a byte count as text; below 1024 the text itself and "B", then Kb, Mb
// and Gb with at most two decimals ("1.5Kb", "2.Kb", "1.Mb").
std::wstring FormatSize(std::wstring_view sBit);
// The progress cell: at least two digits and "%" (5 gives "05%").
std::wstring FormatPercent(long percent);

}  // namespace online
