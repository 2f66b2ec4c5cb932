#include "runtime/controls/property_bag.h"

#include <cmath>
#include <cstring>

#include "runtime/core/convert.h"
#include "runtime/core/error.h"

namespace runtime {

namespace {

[[noreturn]] void Mismatch() { Raise(err::TypeMismatch, L"PropertyBag"); }

bool KeyEquals(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool IsNumber(const PropertyValue& v, double& out) {
    if (auto* b = std::get_if<bool>(&v)) {
        out = *b ? -1 : 0;  // True is -1, as the old runtime stores it
        return true;
    }
    if (auto* i = std::get_if<std::int32_t>(&v)) {
        out = *i;
        return true;
    }
    if (auto* d = std::get_if<double>(&v)) {
        out = *d;
        return true;
    }
    return false;
}

// ---- byte form: "ZPB1", count, then per entry: name, type tag, payload

enum Tag : std::uint8_t { kNothing, kBool, kInt, kDouble, kText, kPicture, kFont, kBytes };

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutText(Bytes& out, const std::wstring& s) {
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    for (wchar_t c : s) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
}
void PutBlock(Bytes& out, const Bytes& b) {
    PutU32(out, static_cast<std::uint32_t>(b.size()));
    out.insert(out.end(), b.begin(), b.end());
}

struct Reader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    std::uint32_t U32() {
        if (end - p < 4) Mismatch();
        std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        p += 4;
        return v;
    }
    std::uint8_t U8() {
        if (p >= end) Mismatch();
        return *p++;
    }
    std::wstring Text() {
        std::uint32_t n = U32();
        if (static_cast<size_t>(end - p) / 2 < n) Mismatch();
        std::wstring s(n, L'\0');
        for (std::uint32_t i = 0; i < n; ++i, p += 2) s[i] = static_cast<wchar_t>(p[0] | (p[1] << 8));
        return s;
    }
    Bytes Block() {
        std::uint32_t n = U32();
        if (static_cast<size_t>(end - p) < n) Mismatch();
        Bytes b(p, p + n);
        p += n;
        return b;
    }
};

}  // namespace

namespace detail {

bool ValueToBool(const PropertyValue& v) {
    double d;
    if (IsNumber(v, d)) return d != 0;
    if (auto* s = std::get_if<std::wstring>(&v)) {
        if (CompareStringOrdinal(s->c_str(), -1, L"True", -1, TRUE) == CSTR_EQUAL) return true;
        if (CompareStringOrdinal(s->c_str(), -1, L"False", -1, TRUE) == CSTR_EQUAL) return false;
        return CDbl(*s) != 0;
    }
    if (std::holds_alternative<std::monostate>(v)) return false;
    Mismatch();
}

std::int64_t ValueToInteger(const PropertyValue& v) {
    double d = ValueToDouble(v);
    return static_cast<std::int64_t>(Round(d));
}

double ValueToDouble(const PropertyValue& v) {
    double d;
    if (IsNumber(v, d)) return d;
    if (auto* s = std::get_if<std::wstring>(&v)) return CDbl(*s);
    if (std::holds_alternative<std::monostate>(v)) return 0;
    Mismatch();
}

std::wstring ValueToText(const PropertyValue& v) {
    if (auto* s = std::get_if<std::wstring>(&v)) return *s;
    if (auto* b = std::get_if<bool>(&v)) return *b ? L"True" : L"False";
    if (auto* i = std::get_if<std::int32_t>(&v)) return CStr(static_cast<long long>(*i));
    if (auto* d = std::get_if<double>(&v)) return CStr(*d);
    if (std::holds_alternative<std::monostate>(v)) return {};
    Mismatch();
}

Picture ValueToPicture(const PropertyValue& v) {
    if (auto* p = std::get_if<Picture>(&v)) return *p;
    if (std::holds_alternative<std::monostate>(v)) return Picture();
    if (auto* b = std::get_if<Bytes>(&v)) return Picture::FromBytes(b->data(), b->size());
    Mismatch();
}

Font ValueToFont(const PropertyValue& v) {
    // a holder of the font read gets its own object, not the one kept in the set
    if (auto* f = std::get_if<Font>(&v)) return f->Clone();
    Mismatch();
}

Bytes ValueToBytes(const PropertyValue& v) {
    if (auto* b = std::get_if<Bytes>(&v)) return *b;
    if (std::holds_alternative<std::monostate>(v)) return {};
    Mismatch();
}

}  // namespace detail

bool PropertyValuesEqual(const PropertyValue& a, const PropertyValue& b) {
    double x, y;
    if (IsNumber(a, x) && IsNumber(b, y)) return x == y;
    if (a.index() != b.index()) {
        // nothing and an empty picture both mean "no picture"
        auto* pa = std::get_if<Picture>(&a);
        auto* pb = std::get_if<Picture>(&b);
        if (pa && std::holds_alternative<std::monostate>(b)) return pa->IsNothing();
        if (pb && std::holds_alternative<std::monostate>(a)) return pb->IsNothing();
        return false;
    }
    if (auto* s = std::get_if<std::wstring>(&a)) return *s == std::get<std::wstring>(b);
    if (auto* p = std::get_if<Picture>(&a)) return p->SameAs(std::get<Picture>(b));
    if (auto* f = std::get_if<Font>(&a)) return f->EqualAttributes(std::get<Font>(b));
    if (auto* by = std::get_if<Bytes>(&a)) return *by == std::get<Bytes>(b);
    return true;  // both nothing
}

long PropertyBag::Find(std::wstring_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (KeyEquals(entries_[i].name, name)) return static_cast<long>(i);
    return -1;
}

void PropertyBag::WriteValue(std::wstring_view name, PropertyValue value, const PropertyValue& defaultValue) {
    long i = Find(name);
    if (PropertyValuesEqual(value, defaultValue)) {
        if (i >= 0) entries_.erase(entries_.begin() + i);
        return;
    }
    // a font is kept as it is now, not as the holder may change it later
    if (auto* f = std::get_if<Font>(&value)) value = f->Clone();
    if (i >= 0)
        entries_[static_cast<size_t>(i)].value = std::move(value);
    else
        entries_.push_back({std::wstring(name), std::move(value)});
}

PropertyValue PropertyBag::ReadValue(std::wstring_view name, const PropertyValue& defaultValue) const {
    long i = Find(name);
    return i < 0 ? defaultValue : entries_[static_cast<size_t>(i)].value;
}

void PropertyBag::Remove(std::wstring_view name) {
    long i = Find(name);
    if (i >= 0) entries_.erase(entries_.begin() + i);
}

std::vector<std::wstring> PropertyBag::Keys() const {
    std::vector<std::wstring> keys;
    for (auto& e : entries_) keys.push_back(e.name);
    return keys;
}

Bytes PropertyBag::Contents() const {
    Bytes out{'Z', 'P', 'B', '1'};
    PutU32(out, static_cast<std::uint32_t>(entries_.size()));
    for (auto& e : entries_) {
        PutText(out, e.name);
        const PropertyValue& v = e.value;
        if (auto* b = std::get_if<bool>(&v)) {
            out.push_back(kBool);
            out.push_back(*b ? 1 : 0);
        } else if (auto* i = std::get_if<std::int32_t>(&v)) {
            out.push_back(kInt);
            PutU32(out, static_cast<std::uint32_t>(*i));
        } else if (auto* d = std::get_if<double>(&v)) {
            out.push_back(kDouble);
            std::uint64_t bits;
            std::memcpy(&bits, d, 8);
            PutU32(out, static_cast<std::uint32_t>(bits));
            PutU32(out, static_cast<std::uint32_t>(bits >> 32));
        } else if (auto* s = std::get_if<std::wstring>(&v)) {
            out.push_back(kText);
            PutText(out, *s);
        } else if (auto* p = std::get_if<Picture>(&v)) {
            out.push_back(kPicture);
            PutBlock(out, p->ToBytes());
        } else if (auto* f = std::get_if<Font>(&v)) {
            out.push_back(kFont);
            PutText(out, f->Name());
            std::int64_t size10k = std::llround(f->Size() * 10000);  // a font size has four decimals
            PutU32(out, static_cast<std::uint32_t>(size10k));
            PutU32(out, static_cast<std::uint32_t>(f->Weight()));
            out.push_back(static_cast<std::uint8_t>((f->Italic() ? 1 : 0) | (f->Underline() ? 2 : 0) |
                                                    (f->Strikethrough() ? 4 : 0)));
            PutU32(out, static_cast<std::uint32_t>(f->Charset()));
        } else if (auto* by = std::get_if<Bytes>(&v)) {
            out.push_back(kBytes);
            PutBlock(out, *by);
        } else {
            out.push_back(kNothing);
        }
    }
    return out;
}

void PropertyBag::Contents(const Bytes& bytes) {
    std::vector<Entry> entries;
    if (!bytes.empty()) {
        if (bytes.size() < 8 || std::memcmp(bytes.data(), "ZPB1", 4) != 0) Mismatch();
        Reader r{bytes.data() + 4, bytes.data() + bytes.size()};
        std::uint32_t n = r.U32();
        for (std::uint32_t k = 0; k < n; ++k) {
            Entry e;
            e.name = r.Text();
            switch (r.U8()) {
            case kNothing: break;
            case kBool: e.value = r.U8() != 0; break;
            case kInt: e.value = static_cast<std::int32_t>(r.U32()); break;
            case kDouble: {
                std::uint64_t lo = r.U32(), hi = r.U32();
                std::uint64_t bits = lo | (hi << 32);
                double d;
                std::memcpy(&d, &bits, 8);
                e.value = d;
                break;
            }
            case kText: e.value = r.Text(); break;
            case kPicture: {
                Bytes b = r.Block();
                e.value = Picture::FromBytes(b.data(), b.size());
                break;
            }
            case kFont: {
                Font f;
                f.Name(r.Text());
                f.Size(static_cast<std::int32_t>(r.U32()) / 10000.0);
                f.Weight(static_cast<int>(r.U32()));
                std::uint8_t styles = r.U8();
                f.Italic(styles & 1);
                f.Underline(styles & 2);
                f.Strikethrough(styles & 4);
                f.Charset(static_cast<int>(r.U32()));
                e.value = f;
                break;
            }
            case kBytes: e.value = r.Block(); break;
            default: Mismatch();
            }
            entries.push_back(std::move(e));
        }
    }
    entries_ = std::move(entries);
}

}  // namespace runtime
