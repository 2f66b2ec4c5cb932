#include "commands/command_rules.h"

#include <algorithm>

#include "runtime/core/text.h"
#include "startup/pub_model_text.h"

namespace commands::rules {

namespace {

bool IsEntryBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0xA0; }

}  // namespace

std::wstring TitleOf(std::wstring_view name) {
    std::wstring file = PubModel::GetFileName(name);
    std::wstring dotExtension = L"." + PubModel::GetExtension(name);
    return runtime::Replace(file, dotExtension, L"");
}

bool IsVideoFileName(std::wstring_view name) {
    std::wstring file = PubModel::GetFileName(name);
    if (file.find(L'.') == std::wstring::npos) return false;
    std::wstring ext = runtime::LCase(PubModel::GetExtension(file));
    return ext == L"flv" || ext == L"swf";
}

std::wstring DialogFolder(std::wstring_view result) {
    size_t nul = result.find(L'\0');
    if (nul != std::wstring_view::npos) return std::wstring(result.substr(0, nul));
    size_t slash = result.find_last_of(L'\\');
    if (slash == std::wstring_view::npos) return {};
    std::wstring folder(result.substr(0, slash));
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    return folder;
}

Entry SplitEntry(std::wstring_view line) {
    auto trimmed = [](std::wstring_view address) {
        while (!address.empty() && IsEntryBlank(address.front())) address.remove_prefix(1);
        while (!address.empty() && IsEntryBlank(address.back())) address.remove_suffix(1);
        return std::wstring(address);
    };
    size_t bar = line.rfind(L'|');
    if (bar == std::wstring_view::npos)
        return Entry{PubModel::GetBarField(line, 1), trimmed(PubModel::GetBarField(line, 2))};
    return Entry{std::wstring(line.substr(0, bar)), trimmed(line.substr(bar + 1))};
}

std::wstring JoinEntry(const Entry& entry) {
    std::wstring line = entry.title + L"|" + entry.address;
    std::replace_if(line.begin(), line.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
    return line;
}

bool UsableAddress(std::wstring_view address) { return address.size() <= kMaxAddressChars; }

bool KeptInRecentPlays(std::wstring_view key) { return key.size() <= kMaxAddressChars; }

std::vector<Entry> RecentEntries(const std::vector<std::wstring>& keysInFileOrder) {
    std::vector<Entry> out;
    for (auto it = keysInFileOrder.rbegin(); it != keysInFileOrder.rend() && out.size() < 10; ++it)
        out.push_back(SplitEntry(*it));
    return out;
}

std::wstring ChannelAddress(std::wstring_view key) {
    if (key.substr(0, 6) == L"Search") key.remove_prefix(6);
    return std::wstring(key);
}

std::wstring DownloadKind(std::wstring_view address) {
    return runtime::LCase(runtime::Right(address, 4)) == L".swf" ? L"Swf" : L"Local";
}

std::wstring DownloadName(std::wstring_view title) { return runtime::RTrim(title) + L".flv"; }

bool IsFlashClassName(std::wstring_view className) {
    return className == L"MacromediaFlashPlayerActiveX" || className.substr(0, 4) == L"ATL:";
}

}  // namespace commands::rules
