#include "online/download_rules.h"

#include <array>

#include "runtime/core/convert.h"
#include "runtime/core/error.h"
#include "runtime/core/format.h"
#include "runtime/core/text.h"
#include "startup/pub_model_text.h"

namespace online {

namespace {

constexpr std::wstring_view kForbidden = L"\\/:*?\"<>|";

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }
bool IsBlank(wchar_t c) { return c == L' ' || c == 0x3000; }

using runtime::EndsWithNoCase;

std::wstring_view TrimDotsAndBlanks(std::wstring_view s) {
    while (!s.empty() && (s.front() == L'.' || IsBlank(s.front()))) s.remove_prefix(1);
    while (!s.empty() && (s.back() == L'.' || IsBlank(s.back()))) s.remove_suffix(1);
    return s;
}

bool IsDeviceName(std::wstring_view name) {
    std::wstring_view base = name.substr(0, std::min(name.find(L'.'), name.size()));
    while (!base.empty() && IsBlank(base.back())) base.remove_suffix(1);
    static constexpr std::array<std::wstring_view, 4> plain = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (auto d : plain)
        if (runtime::EqualsNoCase(base, d)) return true;
    if (base.size() == 4 && (runtime::StartsWithNoCase(base, L"COM") || runtime::StartsWithNoCase(base, L"LPT")))
        return base[3] >= L'0' && base[3] <= L'9';
    return false;
}

// At most `max` characters, never inside a surrogate pair, with no dot or blank left at the end.
std::wstring_view Cut(std::wstring_view t, size_t max) {
    if (t.size() <= max) return t;
    size_t n = max;
    if (t[n - 1] >= 0xD800 && t[n - 1] <= 0xDBFF) --n;  // a high surrogate without its pair
    return TrimDotsAndBlanks(t.substr(0, n));
}

// One component of a folder path: a name the file system keeps as it is.
bool IsPlainComponent(std::wstring_view c) {
    if (c.empty() || c == L"." || c == L"..") return false;
    if (c.back() == L'.' || c.back() == L' ') return false;
    for (wchar_t ch : c)
        if (IsControl(ch) || kForbidden.find(ch) != std::wstring_view::npos) return false;
    return true;
}

// The components after a drive or share, "a\b\" or "a\b"; an empty rest is the root.
bool PlainComponents(std::wstring_view rest) {
    if (!rest.empty() && rest.back() == L'\\') rest.remove_suffix(1);
    if (rest.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t end = rest.find(L'\\', start);
        if (!IsPlainComponent(rest.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start)))
            return false;
        if (end == std::wstring_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace

std::wstring SafeFileName(std::wstring_view name) {
    std::wstring out;
    out.reserve(name.size());
    for (wchar_t c : name)
        out += (IsControl(c) || c == 0xA0 || kForbidden.find(c) != std::wstring_view::npos) ? L'_' : c;
    std::wstring_view t = Cut(TrimDotsAndBlanks(out), kMaxNameLength);
    // the device mark counts in the cap, so that a safe name is safe again as it is
    if (!t.empty() && IsDeviceName(t)) return L"_" + std::wstring(Cut(t, kMaxNameLength - 1));
    return std::wstring(t);
}

bool IsSiteKind(std::wstring_view kind) {
    static constexpr std::array<std::wstring_view, 5> sites = {L"酷6 网", L"土豆网", L"优酷网", L"YouTube", L"飞视网"};
    for (auto s : sites)
        if (kind == s) return true;
    return false;
}

std::wstring DownLoadExtension(std::wstring_view kind, std::wstring_view address) {
    if (IsSiteKind(kind)) return L".flv";
    return EndsWithNoCase(address, L".swf") ? L".swf" : L".flv";
}

bool IsFullFolderPath(std::wstring_view folder) {
    if (folder.size() >= 2 && folder[1] == L':' &&
        ((folder[0] >= L'A' && folder[0] <= L'Z') || (folder[0] >= L'a' && folder[0] <= L'z'))) {
        if (folder.size() == 2) return true;
        return folder[2] == L'\\' && PlainComponents(folder.substr(3));
    }
    if (folder.size() > 2 && folder[0] == L'\\' && folder[1] == L'\\') {
        std::wstring_view rest = folder.substr(2);
        size_t host = rest.find(L'\\');
        if (host == std::wstring_view::npos || host + 1 >= rest.size()) return false;  // a share is needed
        return PlainComponents(rest);
    }
    return false;
}

std::wstring DownLoadSavePath(std::wstring_view folder, std::wstring_view name, std::wstring_view extension) {
    std::wstring path = SubLoad::NormalizeFolder(folder) + std::wstring(name);
    if (!EndsWithNoCase(name, extension)) path += extension;
    return path;
}

bool PathInsideFolder(std::wstring_view folder, std::wstring_view path) {
    if (!IsFullFolderPath(folder)) return false;
    std::wstring base = SubLoad::NormalizeFolder(folder);
    if (base.empty() || path.size() <= base.size() || path.substr(0, base.size()) != base) return false;
    // a safe name with its extension, which may take it past the name's own cap
    std::wstring_view file = path.substr(base.size());
    return file.size() <= kMaxNameLength + kMaxExtensionLength && IsPlainComponent(file) &&
           TrimDotsAndBlanks(file).size() == file.size() && file.find(L'\u00a0') == std::wstring_view::npos &&
           !IsDeviceName(file);
}

std::optional<std::wstring> StorableAddress(std::wstring_view address) {
    size_t scheme = runtime::HttpSchemeLength(address);
    if (scheme == 0 || address.size() <= scheme) return std::nullopt;
    std::wstring out;
    for (wchar_t c : address) {
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        if (c == L'|')
            out += L"%7C";
        else if (c == 0xA0)
            out += L"%C2%A0";
        else
            out += c;
    }
    return out;
}

NewDownLoadTask CheckNewDownLoad(const NewDownLoadInput& in, bool folderExists) {
    NewDownLoadTask task;
    std::optional<std::wstring> address = StorableAddress(in.address);
    bool addressOk = address && (IsSiteKind(in.kind) ? in.resolved
                                                     : EndsWithNoCase(in.address, L".flv") ||
                                                           EndsWithNoCase(in.address, L".swf"));
    if (!addressOk) {
        task.step = OkStep::RefuseAddress;
        task.message = kAddressNotResolved;
        return task;
    }
    if (!IsFullFolderPath(in.folder)) {
        task.step = OkStep::RefuseFolder;
        task.message = kChooseFolder;
        return task;
    }
    task.address = *address;
    task.name = SafeFileName(in.name);
    if (task.name.empty()) {
        std::wstring file = PubModel::GetUrlFileName(in.address);
        file = file.substr(0, std::min(file.find_first_of(L"?#"), file.size()));
        size_t dot = file.rfind(L'.');
        task.name = SafeFileName(file.substr(0, dot == std::wstring::npos ? file.size() : dot));
        if (task.name.empty()) task.name = L"video";
    }
    task.savePath = DownLoadSavePath(in.folder, task.name, DownLoadExtension(in.kind, in.address));
    if (!PathInsideFolder(in.folder, task.savePath)) {
        task.step = OkStep::RefuseFolder;
        task.message = kChooseFolder;
        return task;
    }
    if (folderExists) {
        task.step = OkStep::Ready;
    } else {
        task.step = OkStep::AskCreateFolder;
        task.message = kCreateFolder;
    }
    return task;
}

std::wstring DownLoadKey(std::wstring_view name, std::wstring_view savePath, std::wstring_view address) {
    return std::wstring(name) + L"|" + std::wstring(savePath) + L"|" + std::wstring(address);
}

std::wstring DownLoadValue(std::wstring_view folder, std::wstring_view name) {
    return SubLoad::NormalizeFolder(folder) + std::wstring(name);
}

std::optional<StoredTask> ParseDownLoadKey(std::wstring_view key) {
    StoredTask t{PubModel::GetBarField(key, 1), PubModel::GetBarField(key, 2), PubModel::GetBarField(key, 3)};
    if (t.name.empty() || t.savePath.empty() || t.address.empty() || !PubModel::GetBarField(key, 4).empty())
        return std::nullopt;
    // the key must be exactly the three fields joined, nothing skipped or split elsewhere
    if (DownLoadKey(t.name, t.savePath, t.address) != key) return std::nullopt;
    if (SafeFileName(t.name) != t.name) return std::nullopt;
    std::wstring folder = PubModel::GetFolderPart(t.savePath);
    if (!PathInsideFolder(folder, t.savePath)) return std::nullopt;
    std::wstring file = t.savePath.substr(folder.size());
    bool named = false;
    for (std::wstring_view ext : {L".flv", L".swf"})
        if (file == DownLoadSavePath(L"", t.name, ext) && EndsWithNoCase(file, ext)) named = true;
    if (!named) return std::nullopt;
    auto address = StorableAddress(t.address);
    if (!address || *address != t.address) return std::nullopt;
    return t;
}

std::wstring FormatSize(std::wstring_view sBit) {
    double v = 0;
    try {
        v = runtime::Val(sBit);
    } catch (const runtime::Error&) {
        v = 0;
    }
    if (v < 1024) return std::wstring(sBit) + L"B";
    if (v < 1048576) return runtime::Format(v / 1024, L"##.##") + L"Kb";
    if (v < 1073741824) return runtime::Format(v / 1048576, L"##.##") + L"Mb";
    return runtime::Format(v / 1073741824, L"##.##") + L"Gb";
}

std::wstring FormatPercent(long percent) { return runtime::Format(percent, L"00") + L"%"; }

}  // namespace online
