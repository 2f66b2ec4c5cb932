// "InfoList.dat": written through the system's INI writer, listed with our own line rules.
#include <windows.h>

#include <algorithm>

#include "runtime/core/encoding.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/code_pages.h"
#include "startup/fileio.h"
#include "startup/pub_model.h"

namespace PubModel {

namespace {

std::vector<std::wstring> gIniLines;  // the line table of the latest listing

// True when the section holds `key` exactly as written in the file (letter case ignored).
bool HasStoredKey(const std::wstring& section, const std::wstring& key, const std::wstring& file) {
    static const wchar_t kAbsent[] = L"\x01\x02absent\x02\x01";
    wchar_t buf[64];
    GetPrivateProfileStringW(section.c_str(), key.c_str(), kAbsent, buf, 64, file.c_str());
    return wcscmp(buf, kAbsent) != 0;
}

// The profile API writes an ANSI file in the code page, with "?" for what it lacks, but keeps
// writing Unicode into a file that begins with a UTF-16 byte-order mark: before a write the code
// page cannot hold, the file turns to UTF-16.
void PrepareWrite(const std::wstring& file, std::initializer_list<std::wstring_view> texts) {
    const CodePages& pages = SystemCodePages();
    const unsigned codePage = GetACP();
    // what fits, as nearly every write does, reads no file
    if (std::all_of(texts.begin(), texts.end(), [&](std::wstring_view t) { return HoldsExactly(pages, codePage, t); }))
        return;
    detail::FileLock lock(file);
    std::optional<std::string> bytes = detail::ReadWholeFile(file);
    if (!bytes && (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND))
        return;  // there but unreadable, or no such folder: the write itself says so
    const auto readLine = [](std::string_view line) { return runtime::FromAnsi(line); };  // as the API reads it
    if (auto unicode = IniBytesBeforeWrite(bytes, texts, pages, codePage, readLine))
        detail::PutWholeFile(file, *unicode);
}

}  // namespace

void WriteIniValue(const std::wstring& section, const std::optional<std::wstring>& key,
                   const std::optional<std::wstring>& value, const std::wstring& file) {
    BOOL ok;
    if (!key) {
        ok = WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, file.c_str());
    } else {
        std::wstring stored = EscapeIniKey(*key);
        // An entry written before keys were escaped is stored as it stands; a bare "%" is the
        // only difference such a key can have (it could never hold "=" or a line break).
        bool legacy = stored != *key && key->find_first_of(L"=\r\n") == std::wstring::npos &&
                      HasStoredKey(section, *key, file);
        if (!value) {
            ok = WritePrivateProfileStringW(section.c_str(), stored.c_str(), nullptr, file.c_str());
            if (ok && legacy) ok = WritePrivateProfileStringW(section.c_str(), key->c_str(), nullptr, file.c_str());
        } else {
            // keep an old entry in its place instead of adding an escaped twin at the end
            const std::wstring& target = legacy ? *key : stored;
            PrepareWrite(file, {section, target, *value});
            ok = WritePrivateProfileStringW(section.c_str(), target.c_str(), value->c_str(), file.c_str());
        }
    }
    if (!ok) runtime::MsgBox(L"写入信息时出错,请确定您有足够的权限！", runtime::vbCritical, L"提示");
}

void LoadIniLines(const std::wstring& file) {
    gIniLines.clear();
    if (auto bytes = detail::ReadWholeFile(file)) gIniLines = IniTextLines(*bytes);
}

long IniLineCount() { return static_cast<long>(gIniLines.size()); }

void GetIniKeys(std::vector<std::wstring>& keys, const std::wstring& section, const std::wstring& file) {
    if (!IsValidIniName(section)) return;
    SetCurrentDirectoryW(GetWindowsDir().c_str());
    LoadIniLines(file);
    std::vector<std::wstring> found = IniSectionKeys(gIniLines, section);
    if (found.empty()) return;
    keys.assign(1, std::wstring());
    keys.insert(keys.end(), found.begin(), found.end());
}

}  // namespace PubModel
