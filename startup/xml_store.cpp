// "Config.xml" and the skin description through the system's XML DOM (MSXML over COM).
#include <windows.h>
#include <objbase.h>
#include <msxml2.h>
#include <oleauto.h>

#include <cstring>
#include <string>
#include <utility>

#include "startup/fileio.h"
#include "startup/pub_model.h"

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

// One document object for the process, reloaded by every call.
IXMLDOMDocument* Document() {
    static IXMLDOMDocument* doc = nullptr;
    static bool tried = false;
    if (doc || tried) return doc;
    tried = true;
    // Apartment-threaded unless the thread already chose; either way MSXML works.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"MSXML2.DOMDocument", &clsid))) return nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&doc))))
        return doc = nullptr;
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

// Loads the file's bytes (so any path works and MSXML reads the declared encoding itself).
bool Load(IXMLDOMDocument* doc, const std::wstring& file) {
    auto bytes = detail::ReadWholeFile(file);
    if (!bytes || bytes->empty() || HasDocumentType(*bytes)) return false;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes->size());
    if (!mem) return false;
    void* p = GlobalLock(mem);
    if (!p) {
        GlobalFree(mem);
        return false;
    }
    memcpy(p, bytes->data(), bytes->size());
    GlobalUnlock(mem);
    Com<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(mem, TRUE, stream.put()))) {
        GlobalFree(mem);
        return false;
    }
    ULARGE_INTEGER size;
    size.QuadPart = bytes->size();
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

// Loads the file and finds root/element[/child].
bool Locate(const std::wstring& file, const std::wstring& element, const std::wstring* child,
            Com<IXMLDOMElement>& out) {
    IXMLDOMDocument* doc = Document();
    if (!doc || !Load(doc, file)) return false;
    Com<IXMLDOMElement> root;
    if (doc->get_documentElement(root.put()) != S_OK || !root) return false;
    Com<IXMLDOMElement> el;
    if (!FirstChild(root.get(), element, el)) return false;
    if (!child) {
        out = std::move(el);
        return true;
    }
    return FirstChild(el.get(), *child, out);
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
    Com<IXMLDOMElement> el;
    if (!Locate(file, element, nullptr, el)) return {};
    return Attribute(el.get(), attribute);
}

std::wstring ReadXmlChildAttr(const std::wstring& file, const std::wstring& element, const std::wstring& child,
                              const std::wstring& attribute) {
    Com<IXMLDOMElement> el;
    if (!Locate(file, element, &child, el)) return {};
    return Attribute(el.get(), attribute);
}

void WriteXmlAttr(const std::wstring& file, const std::wstring& element, const std::wstring& attribute,
                  const std::wstring& value) {
    Com<IXMLDOMElement> el;
    if (!Locate(file, element, nullptr, el)) return;
    Bstr name(attribute);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    HRESULT hr = el->setAttribute(name.get(), v);
    VariantClear(&v);
    if (FAILED(hr)) return;
    std::string bytes;
    if (!SaveToBytes(Document(), bytes)) return;
    detail::ReplaceFileBytes(file, bytes);
}

}  // namespace PubModel
