// "Config.xml" and the skin description: UTF-8 files as text (xml_text.h), others through the
// system's XML DOM (MSXML over COM).
#include <windows.h>
#include <objbase.h>
#include <msxml2.h>
#include <oleauto.h>

#include <cstring>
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

// Not exported by the MinGW import libraries.
constexpr IID kIID_IXMLDOMDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

template <class T>
class Com {
public:
    Com() = default;
    ~Com() { reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com(Com&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    Com& operator=(Com&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    T** put() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

class Bstr {
public:
    explicit Bstr(const std::wstring& s) : b_(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return b_; }

private:
    BSTR b_;
};

std::wstring TakeBstr(BSTR b) {
    std::wstring s = b ? std::wstring(b, SysStringLen(b)) : std::wstring();
    SysFreeString(b);
    return s;
}

// A new document object, or null when MSXML cannot be had.
IXMLDOMDocument* NewDocument() {
    static bool unavailable = false;
    if (unavailable) return nullptr;
    // Apartment-threaded unless the thread already chose; either way MSXML works.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CLSID clsid;
    IXMLDOMDocument* doc = nullptr;
    if (FAILED(CLSIDFromProgID(L"MSXML2.DOMDocument", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&doc)))) {
        unavailable = true;
        return nullptr;
    }
    doc->put_async(VARIANT_FALSE);
    doc->put_validateOnParse(VARIANT_FALSE);
    doc->put_resolveExternals(VARIANT_FALSE);
    // The skin description comes out of skin files: no document type, so no entity bombs.
    Com<IXMLDOMDocument2> doc2;
    if (SUCCEEDED(doc->QueryInterface(kIID_IXMLDOMDocument2, reinterpret_cast<void**>(doc2.put())))) {
        VARIANT on;
        VariantInit(&on);
        on.vt = VT_BOOL;
        on.boolVal = VARIANT_TRUE;
        Bstr name(L"ProhibitDTD");
        doc2->setProperty(name.get(), on);
    }
    return doc;
}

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
// UTF-8 files are read and written as text (XmlText): the system's parser took seconds on a
// long comment and its writer dropped the file's layout; it serves only other encodings.
struct CachedDocument {
    std::wstring key;
    std::unique_ptr<XmlText> text;
    Com<IXMLDOMDocument> doc;  // other encodings only
    ULONGLONG size = 0, written = 0;
    bool trusted = false;  // its bytes were seen after its last write's time step had passed
    // The elements found in it so far (its elements stay while it is kept: writes only set
    // attributes): the skin's description is asked for a hundred of them while the window dresses,
    // and walking the children through the DOM each time was most of that.
    struct Found {
        std::wstring path;
        Com<IXMLDOMElement> element;
    };
    std::vector<Found> found;
};
std::vector<CachedDocument>& Cache() {
    // never destroyed: the documents must not be released after COM has gone at exit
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

// A document type could declare entities that expand without end; neither file has one.
bool HasDocumentType(const std::string& bytes) {
    static const std::string ascii = "<!DOCTYPE";
    std::string utf16le, utf16be;
    for (char c : ascii) {
        utf16le += c;
        utf16le += '\0';
        utf16be += '\0';
        utf16be += c;
    }
    return bytes.find(ascii) != std::string::npos || bytes.find(utf16le) != std::string::npos ||
           bytes.find(utf16be) != std::string::npos;
}

// Parses the file's bytes (so any path works and MSXML reads the declared encoding itself).
bool Load(IXMLDOMDocument* doc, const std::string& bytes) {
    if (bytes.empty() || HasDocumentType(bytes)) return false;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!mem) return false;
    void* p = GlobalLock(mem);
    if (!p) {
        GlobalFree(mem);
        return false;
    }
    memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(mem);
    Com<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(mem, TRUE, stream.put()))) {
        GlobalFree(mem);
        return false;
    }
    ULARGE_INTEGER size;
    size.QuadPart = bytes.size();
    stream->SetSize(size);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream.get();
    VARIANT_BOOL ok = VARIANT_FALSE;
    return SUCCEEDED(doc->load(source, &ok)) && ok == VARIANT_TRUE;
}

// The first direct child element of `parent` named `name` (case-sensitive).
bool FirstChild(IXMLDOMNode* parent, const std::wstring& name, Com<IXMLDOMElement>& out) {
    Com<IXMLDOMNode> node;
    if (parent->get_firstChild(node.put()) != S_OK) return false;
    while (node) {
        DOMNodeType type;
        if (SUCCEEDED(node->get_nodeType(&type)) && type == NODE_ELEMENT) {
            BSTR n = nullptr;
            if (SUCCEEDED(node->get_nodeName(&n)) && TakeBstr(n) == name)
                return SUCCEEDED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(out.put())));
        }
        Com<IXMLDOMNode> next;
        if (node->get_nextSibling(next.put()) != S_OK) return false;
        node = std::move(next);
    }
    return false;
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
    auto text = std::make_unique<XmlText>(std::move(*bytes));
    Com<IXMLDOMDocument> doc;
    if (text->GetVerdict() == XmlText::Verdict::Foreign) {
        *doc.put() = NewDocument();
        if (!doc || !Load(doc.get(), text->Bytes())) doc.reset();
    }
    if (cache.size() >= kCachedFiles) cache.erase(cache.begin());
    cache.push_back({key, std::move(text), std::move(doc), size, written, trusted, {}});
    return &cache.back();
}

// Finds root/element[/child] in a file the system's parser read.
bool Locate(CachedDocument& kept, const std::wstring& element, const std::wstring* child, Com<IXMLDOMElement>& out) {
    IXMLDOMDocument* doc = kept.doc.get();
    if (!doc) return false;
    // no element name holds a control character
    const std::wstring path = child ? element + L'\x01' + *child : element;
    auto share = [](IXMLDOMElement* el, Com<IXMLDOMElement>& to) {
        el->AddRef();
        *to.put() = el;
    };
    for (const CachedDocument::Found& f : kept.found)
        if (f.path == path) {
            share(f.element.get(), out);
            return true;
        }
    Com<IXMLDOMElement> root;
    if (doc->get_documentElement(root.put()) != S_OK || !root) return false;
    Com<IXMLDOMElement> el;
    if (!FirstChild(root.get(), element, el)) return false;
    if (child) {
        Com<IXMLDOMElement> inner;
        if (!FirstChild(el.get(), *child, inner)) return false;
        el = std::move(inner);
    }
    kept.found.push_back({path, {}});
    share(el.get(), kept.found.back().element);
    out = std::move(el);
    return true;
}

std::wstring Attribute(IXMLDOMElement* el, const std::wstring& attribute) {
    Bstr name(attribute);
    VARIANT v;
    VariantInit(&v);
    std::wstring value;
    if (el->getAttribute(name.get(), &v) == S_OK && v.vt == VT_BSTR && v.bstrVal)
        value.assign(v.bstrVal, SysStringLen(v.bstrVal));
    VariantClear(&v);
    return value;
}

bool HasAttribute(IXMLDOMElement* el, const std::wstring& attribute, const std::wstring& value) {
    Bstr name(attribute);
    VARIANT v;
    VariantInit(&v);
    const bool same = el->getAttribute(name.get(), &v) == S_OK && v.vt == VT_BSTR &&
                      std::wstring_view(v.bstrVal ? v.bstrVal : L"", v.bstrVal ? SysStringLen(v.bstrVal) : 0) == value;
    VariantClear(&v);
    return same;
}

bool SaveToBytes(IXMLDOMDocument* doc, std::string& bytes) {
    Com<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return false;
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_UNKNOWN;
    target.punkVal = stream.get();
    if (FAILED(doc->save(target))) return false;
    STATSTG st{};
    if (FAILED(stream->Stat(&st, STATFLAG_NONAME))) return false;
    HGLOBAL mem = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.get(), &mem))) return false;
    const void* p = GlobalLock(mem);
    if (!p) return false;
    bytes.assign(static_cast<const char*>(p), static_cast<size_t>(st.cbSize.QuadPart));
    GlobalUnlock(mem);
    return !bytes.empty();
}

}  // namespace

std::wstring ReadXmlAttr(const std::wstring& file, const std::wstring& element, const std::wstring& attribute) {
    std::wstring key;
    CachedDocument* kept = DocumentOf(file, key);
    if (!kept) return {};
    if (kept->text->GetVerdict() == XmlText::Verdict::Utf8)
        return kept->text->Attribute(element, attribute).value_or(std::wstring());
    Com<IXMLDOMElement> el;
    if (!Locate(*kept, element, nullptr, el)) return {};
    return Attribute(el.get(), attribute);
}

std::wstring ReadXmlChildAttr(const std::wstring& file, const std::wstring& element, const std::wstring& child,
                              const std::wstring& attribute) {
    std::wstring key;
    CachedDocument* kept = DocumentOf(file, key);
    if (!kept) return {};
    if (kept->text->GetVerdict() == XmlText::Verdict::Utf8)
        return kept->text->ChildAttribute(element, child, attribute).value_or(std::wstring());
    Com<IXMLDOMElement> el;
    if (!Locate(*kept, element, &child, el)) return {};
    return Attribute(el.get(), attribute);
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
    std::string bytes;
    if (kept->text->GetVerdict() == XmlText::Verdict::Utf8) {
        auto changed = kept->text->WithAttributes(element, values);
        // the kept text is what the file holds now: a value it already has needs no save
        if (!changed || changed->empty() || !detail::ReplaceFileBytes(file, *changed)) return;
        bytes = std::move(*changed);
    } else {
        Com<IXMLDOMElement> el;
        if (!Locate(*kept, element, nullptr, el)) return;
        bool changed = false;
        HRESULT hr = S_OK;
        for (const auto& [attribute, value] : values) {
            if (HasAttribute(el.get(), attribute, value)) continue;
            Bstr name(attribute);
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
            hr = el->setAttribute(name.get(), v);
            VariantClear(&v);
            changed = true;
            if (FAILED(hr)) break;
        }
        if (!changed) return;
        const bool saved = SUCCEEDED(hr) && SaveToBytes(kept->doc.get(), bytes) && detail::ReplaceFileBytes(file, bytes);
        // the kept document now holds the change: it stays only with the bytes the file now holds
        if (!saved) {
            Forget(key);
            return;
        }
    }
    // the file now holds what the document holds; only a write from outside in the same instant
    // could go unnoticed, as it could have been lost to this write anyway
    ULONGLONG size = 0, written = 0;
    if (!StampOf(file, size, written)) {
        Forget(key);
        return;
    }
    kept->text = std::make_unique<XmlText>(std::move(bytes));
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
