// "Config.xml" and the skin description, read and written as text (xml_text.h) in the encoding
// each file has.
#include <windows.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "startup/fileio.h"
#include "startup/pub_model.h"
#include "startup/xml_text.h"

namespace PubModel {

namespace {

// The file's key in the cache: its full path, lower-cased.
bool KeyOf(const std::wstring& file, std::wstring& key) {
    wchar_t full[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(file.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
    if (n == 0 || n >= std::size(full)) return false;
    CharLowerBuffW(full, n);
    key.assign(full, n);
    return true;
}

// The parsed files, kept between calls: the configuration is read a hundred times while the
// program starts, and opening and parsing it each time was most of the start's cost (opening a file
// is slow under Wine). A kept file is used again while its size and last write time are unchanged,
// once its bytes were seen well after that last write: a write times its file only to the file
// system's step (two seconds on FAT), so a second write within that step could leave both unchanged.
// Until then its bytes are read again and compared. Our own writes keep the document they changed.
// A file that is not XML is kept too, so that junk costs one scan, not one per setting.
// Files are read and written as text (XmlText) in every encoding: the system's parser (MSXML) took
// seconds on a long comment, its writer dropped the file's layout and saved UTF-8 under any
// declaration, and Wine's knows no GB2312.
struct CachedDocument {
    std::wstring key;
    std::unique_ptr<XmlText> text;
    ULONGLONG size = 0, written = 0;
    bool trusted = false;  // its bytes were seen after its last write's time step had passed
};
std::vector<CachedDocument>& Cache() {
    static auto* cache = new std::vector<CachedDocument>;
    return *cache;
}
constexpr size_t kCachedFiles = 4;
constexpr ULONGLONG kTimeStep = 2 * 10000000ULL;  // 2 s in 100-ns units

ULONGLONG Now() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The file's size and last write time; false when it is no file.
bool StampOf(const std::wstring& file, ULONGLONG& size, ULONGLONG& written) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    written = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

// Files this program has just written in whole (XmlFileWrittenHere), not yet read since.
std::vector<std::wstring>& WrittenHere() {
    static auto* keys = new std::vector<std::wstring>;
    return *keys;
}
bool TakeWrittenHere(const std::wstring& key) {
    auto& keys = WrittenHere();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (*it == key) {
            keys.erase(it);
            return true;
        }
    return false;
}

void Forget(const std::wstring& key) {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->key == key) {
            cache.erase(it);
            return;
        }
}

// The file as kept, checked anew when it may have changed; null when there is no file to read.
CachedDocument* DocumentOf(const std::wstring& file, std::wstring& key) {
    if (!KeyOf(file, key)) return nullptr;
    const ULONGLONG seen = Now();
    ULONGLONG size = 0, written = 0;
    if (!StampOf(file, size, written)) {
        Forget(key);
        return nullptr;
    }
    auto& cache = Cache();
    CachedDocument* kept = nullptr;
    for (CachedDocument& c : cache)
        if (c.key == key) kept = &c;
    if (kept && kept->trusted && kept->size == size && kept->written == written) return kept;
    // under the file's lock: another copy's replace of the file never meets this open
    auto bytes = [&] {
        const detail::FileLock lock(file);
        return detail::ReadWholeFile(file);
    }();
    if (!bytes) {
        Forget(key);
        return nullptr;
    }
    const bool trusted = TakeWrittenHere(key) || written + kTimeStep < seen;
    if (kept && kept->text->Bytes() == *bytes) {
        kept->size = size;
        kept->written = written;
        kept->trusted = trusted;
        return kept;
    }
    Forget(key);
    if (cache.size() >= kCachedFiles) cache.erase(cache.begin());
    cache.push_back({key, std::make_unique<XmlText>(std::move(*bytes)), size, written, trusted});
    return &cache.back();
}

}  // namespace

std::wstring ReadXmlAttr(const std::wstring& file, const std::wstring& element, const std::wstring& attribute) {
    std::wstring key;
    CachedDocument* kept = DocumentOf(file, key);
    if (!kept) return {};
    return kept->text->Attribute(element, attribute).value_or(std::wstring());
}

std::wstring ReadXmlChildAttr(const std::wstring& file, const std::wstring& element, const std::wstring& child,
                              const std::wstring& attribute) {
    std::wstring key;
    CachedDocument* kept = DocumentOf(file, key);
    if (!kept) return {};
    return kept->text->ChildAttribute(element, child, attribute).value_or(std::wstring());
}

void WriteXmlAttr(const std::wstring& file, const std::wstring& element, const std::wstring& attribute,
                  const std::wstring& value) {
    WriteXmlAttrs(file, element, {{attribute, value}});
}

void WriteXmlAttrs(const std::wstring& file, const std::wstring& element,
                   const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    // the file as it is now, changed and saved before another copy can save its own change: none
    // of the two is lost
    const detail::FileLock lock(file);
    std::wstring key;
    CachedDocument* kept = DocumentOf(file, key);
    if (!kept) return;
    // the kept text is what the file holds now: a value it already has needs no save
    XmlText::Change change = kept->text->WithAttributes(element, values);
    if (change.result != XmlText::Change::Result::Written || !detail::ReplaceFileBytes(file, change.text->Bytes()))
        return;
    // the file now holds the new text; only a write from outside in the same instant could go
    // unnoticed, as it could have been lost to this write anyway
    ULONGLONG size = 0, written = 0;
    if (!StampOf(file, size, written)) {
        Forget(key);
        return;
    }
    kept->text = std::move(change.text);
    kept->size = size;
    kept->written = written;
    kept->trusted = true;
}

void XmlFileWrittenHere(const std::wstring& file) {
    std::wstring key;
    if (!KeyOf(file, key)) return;
    Forget(key);
    if (!TakeWrittenHere(key) && WrittenHere().size() >= kCachedFiles) WrittenHere().erase(WrittenHere().begin());
    WrittenHere().push_back(key);
}

}  // namespace PubModel
