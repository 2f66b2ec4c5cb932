#include "runtime/controls/font.h"

#include <cmath>
#include <vector>

namespace runtime {

struct Font::Data {
    std::wstring name = L"宋体";
    double size = 9;
    int weight = FW_NORMAL;
    bool italic = false, underline = false, strike = false;
    int charset = GB2312_CHARSET_ID;
    mutable HFONT handle = nullptr;
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners;
    int nextId = 1;
    ~Data() {
        if (handle) DeleteObject(handle);
    }
};

Font::Font() : data_(std::make_shared<Data>()) {}

Font::Font(std::wstring name, double size, bool bold, bool italic, int charset) : Font() {
    data_->name = std::move(name);
    data_->size = size;
    data_->weight = bold ? FW_BOLD : FW_NORMAL;
    data_->italic = italic;
    data_->charset = charset;
}

Font Font::Clone() const {
    Font f;
    f.data_->name = data_->name;
    f.data_->size = data_->size;
    f.data_->weight = data_->weight;
    f.data_->italic = data_->italic;
    f.data_->underline = data_->underline;
    f.data_->strike = data_->strike;
    f.data_->charset = data_->charset;
    return f;
}

void Font::CopyFrom(const Font& o) {
    if (o.data_ == data_) return;
    data_->name = o.data_->name;
    data_->size = o.data_->size;
    data_->weight = o.data_->weight;
    data_->italic = o.data_->italic;
    data_->underline = o.data_->underline;
    data_->strike = o.data_->strike;
    data_->charset = o.data_->charset;
    Changed(L"");
}

void Font::Changed(const wchar_t* attribute) {
    // The old handle goes only after the holders have selected the new one into their DCs: a
    // font still selected somewhere cannot be deleted.
    HFONT old = data_->handle;
    data_->handle = nullptr;
    auto keep = data_;  // a listener may drop the last other reference
    auto listeners = data_->listeners;  // copy: a listener may remove itself or others
    for (auto& e : listeners)
        if (e.fn) e.fn(attribute);
    if (old) DeleteObject(old);
}

const std::wstring& Font::Name() const { return data_->name; }
void Font::Name(std::wstring name) {
    data_->name = std::move(name);
    Changed(L"Name");
}
double Font::Size() const { return data_->size; }
void Font::Size(double points) {
    data_->size = points;
    Changed(L"Size");
}
bool Font::Italic() const { return data_->italic; }
void Font::Italic(bool on) {
    data_->italic = on;
    Changed(L"Italic");
}
bool Font::Underline() const { return data_->underline; }
void Font::Underline(bool on) {
    data_->underline = on;
    Changed(L"Underline");
}
bool Font::Strikethrough() const { return data_->strike; }
void Font::Strikethrough(bool on) {
    data_->strike = on;
    Changed(L"Strikethrough");
}
int Font::Weight() const { return data_->weight; }
void Font::Weight(int weight) {
    data_->weight = weight;
    Changed(L"Weight");
}
int Font::Charset() const { return data_->charset; }
void Font::Charset(int charset) {
    data_->charset = charset;
    Changed(L"Charset");
}

LOGFONTW Font::LogFont() const {
    LOGFONTW lf{};
    lf.lfHeight = -static_cast<LONG>(std::lround(data_->size * 96.0 / 72.0));
    lf.lfWeight = data_->weight;
    lf.lfItalic = data_->italic;
    lf.lfUnderline = data_->underline;
    lf.lfStrikeOut = data_->strike;
    lf.lfCharSet = static_cast<BYTE>(data_->charset);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(lf.lfFaceName, data_->name.c_str(), LF_FACESIZE);
    return lf;
}

HFONT Font::Handle() const {
    if (!data_->handle) {
        LOGFONTW lf = LogFont();
        data_->handle = CreateFontIndirectW(&lf);
    }
    return data_->handle;
}

int Font::AddListener(Listener listener) {
    int id = data_->nextId++;
    data_->listeners.push_back({id, std::move(listener)});
    return id;
}

void Font::RemoveListener(int id) {
    auto& v = data_->listeners;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].id == id) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool Font::EqualAttributes(const Font& o) const {
    const Data& a = *data_;
    const Data& b = *o.data_;
    return CompareStringOrdinal(a.name.c_str(), -1, b.name.c_str(), -1, TRUE) == CSTR_EQUAL && a.size == b.size &&
           a.weight == b.weight && a.italic == b.italic && a.underline == b.underline && a.strike == b.strike &&
           a.charset == b.charset;
}

void FontWatch::Watch(const Font& font, Font::Listener listener) {
    Reset();
    font_ = font;
    id_ = font_.AddListener(std::move(listener));
}

void FontWatch::Reset() {
    if (id_) font_.RemoveListener(id_);
    id_ = 0;
}

}  // namespace runtime
