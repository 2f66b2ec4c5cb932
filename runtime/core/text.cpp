#include "runtime/core/text.h"

#include <algorithm>

#include "runtime/core/error.h"

namespace runtime {

namespace {

struct Range {
    wchar_t upperFirst, upperLast;
    int delta;  // lower = upper + delta
};

// Contiguous upper/lower blocks.
constexpr Range kBlocks[] = {
    {L'A', L'Z', 32},           {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32}, {0x0388, 0x038A, 37},
    {0x0391, 0x03A1, 32},       {0x03A3, 0x03AB, 32}, {0x0400, 0x040F, 80}, {0x0410, 0x042F, 32},
    {0x2160, 0x216F, 16},       {0x24B6, 0x24CF, 26}, {0xFF21, 0xFF3A, 32},
};

// Pairs where upper is even and lower odd (or the reverse), one step apart.
struct Alternating {
    wchar_t first, last;
    bool upperEven;
};
constexpr Alternating kAlternating[] = {
    {0x0100, 0x012F, true}, {0x0132, 0x0137, true}, {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x0460, 0x0481, true}, {0x048A, 0x04BF, true},  {0x04D0, 0x04FF, true},
};

struct Pair {
    wchar_t upper, lower;
};
constexpr Pair kPairs[] = {{0x0178, 0x00FF}, {0x0386, 0x03AC}, {0x038C, 0x03CC}, {0x038E, 0x03CD}, {0x038F, 0x03CE}};

wchar_t Lower(wchar_t c) {
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    for (const auto& r : kBlocks)
        if (c >= r.upperFirst && c <= r.upperLast) return static_cast<wchar_t>(c + r.delta);
    for (const auto& a : kAlternating)
        if (c >= a.first && c <= a.last && ((c % 2 == 0) == a.upperEven)) return static_cast<wchar_t>(c + 1);
    for (const auto& p : kPairs)
        if (c == p.upper) return p.lower;
    return c;
}

wchar_t Upper(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    for (const auto& r : kBlocks)
        if (c >= r.upperFirst + r.delta && c <= r.upperLast + r.delta) return static_cast<wchar_t>(c - r.delta);
    for (const auto& a : kAlternating)
        if (c >= a.first && c <= a.last && ((c % 2 == 0) != a.upperEven)) return static_cast<wchar_t>(c - 1);
    for (const auto& p : kPairs)
        if (c == p.lower) return p.upper;
    if (c == 0x03C2) return 0x03A3;  // final sigma
    return c;
}

// Full-width signs outside the ASCII block.
constexpr Pair kWide[] = {{0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC}, {0xFFE3, 0x00AF},
                          {0xFFE4, 0x00A6}, {0xFFE5, 0x00A5}, {0xFFE6, 0x20A9}};

}  // namespace

wchar_t FoldChar(wchar_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<wchar_t>(c - 0xFF01 + 0x21);
    else if (c == 0x3000) c = L' ';
    else if (c >= 0x3041 && c <= 0x3096) c = static_cast<wchar_t>(c + 0x60);
    else if (c == 0x309D || c == 0x309E) c = static_cast<wchar_t>(c + 0x60);
    else if (c >= 0xFFE0 && c <= 0xFFE6) {
        for (const auto& p : kWide)
            if (c == p.upper) c = p.lower;
    }
    if (c == 0x03C2) c = 0x03C3;
    return Lower(c);
}

std::wstring FoldText(std::wstring_view s) {
    std::wstring out(s);
    for (auto& c : out) c = FoldChar(c);
    return out;
}

std::wstring LCase(std::wstring_view s) {
    std::wstring out(s);
    for (auto& c : out) c = Lower(c);
    return out;
}

std::wstring UCase(std::wstring_view s) {
    std::wstring out(s);
    for (auto& c : out) c = Upper(c);
    return out;
}

namespace {

// 0-based index of `find` in `s` at or after `from`, or npos.
size_t Find(std::wstring_view s, std::wstring_view find, size_t from, Compare compare) {
    if (compare == Compare::Binary) return s.find(find, from);
    std::wstring fs = FoldText(s), ff = FoldText(find);
    return fs.find(ff, from);
}

}  // namespace

long InStr(long start, std::wstring_view s, std::wstring_view find, Compare compare) {
    if (start < 1) Raise(err::InvalidProcedureCall);
    if (s.empty()) return 0;
    if (find.empty()) return start <= static_cast<long>(s.size()) + 1 ? start : 0;
    if (start > static_cast<long>(s.size())) return 0;
    size_t at = Find(s, find, static_cast<size_t>(start - 1), compare);
    return at == std::wstring_view::npos ? 0 : static_cast<long>(at) + 1;
}

long InStr(std::wstring_view s, std::wstring_view find, Compare compare) { return InStr(1, s, find, compare); }

long InStrRev(std::wstring_view s, std::wstring_view find, long start, Compare compare) {
    if (start == 0 || start < -1) Raise(err::InvalidProcedureCall);
    long n = static_cast<long>(s.size());
    if (start == -1) start = n;
    if (start > n) return 0;
    if (find.empty()) return start;
    if (static_cast<long>(find.size()) > start) return 0;
    std::wstring_view hay = s.substr(0, static_cast<size_t>(start));
    size_t at;
    if (compare == Compare::Binary) {
        at = hay.rfind(find);
    } else {
        std::wstring fh = FoldText(hay), ff = FoldText(find);
        at = fh.rfind(ff);
    }
    return at == std::wstring_view::npos ? 0 : static_cast<long>(at) + 1;
}

std::wstring Replace(std::wstring_view s, std::wstring_view find, std::wstring_view with, long start, long count,
                     Compare compare) {
    if (start < 1 || count < -1) Raise(err::InvalidProcedureCall);
    if (start > static_cast<long>(s.size())) return {};
    std::wstring_view rest = s.substr(static_cast<size_t>(start - 1));
    if (find.empty() || count == 0) return std::wstring(rest);
    std::wstring folded, foldedFind;
    if (compare == Compare::Text) {
        folded = FoldText(rest);
        foldedFind = FoldText(find);
    }
    std::wstring out;
    size_t pos = 0;
    long done = 0;
    while (count == -1 || done < count) {
        size_t at = compare == Compare::Text ? folded.find(foldedFind, pos) : rest.find(find, pos);
        if (at == std::wstring_view::npos) break;
        out.append(rest.substr(pos, at - pos));
        out.append(with);
        pos = at + find.size();
        ++done;
    }
    out.append(rest.substr(pos));
    return out;
}

int StrComp(std::wstring_view a, std::wstring_view b, Compare compare) {
    int r;
    if (compare == Compare::Text) {
        std::wstring fa = FoldText(a), fb = FoldText(b);
        r = fa.compare(fb);
    } else {
        r = a.compare(b);
    }
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::vector<std::wstring> Split(std::wstring_view s, std::wstring_view delimiter, long limit, Compare compare) {
    if (limit < -1) Raise(err::InvalidProcedureCall);
    std::vector<std::wstring> out;
    if (s.empty() || limit == 0) return out;
    if (delimiter.empty()) {
        out.emplace_back(s);
        return out;
    }
    std::wstring folded, foldedDelim;
    if (compare == Compare::Text) {
        folded = FoldText(s);
        foldedDelim = FoldText(delimiter);
    }
    size_t pos = 0;
    while (limit == -1 || static_cast<long>(out.size()) < limit - 1) {
        size_t at = compare == Compare::Text ? folded.find(foldedDelim, pos) : s.find(delimiter, pos);
        if (at == std::wstring_view::npos) break;
        out.emplace_back(s.substr(pos, at - pos));
        pos = at + delimiter.size();
    }
    out.emplace_back(s.substr(pos));
    return out;
}

std::wstring Join(const std::vector<std::wstring>& pieces, std::wstring_view delimiter) {
    std::wstring out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) out.append(delimiter);
        out.append(pieces[i]);
    }
    return out;
}

std::wstring LTrim(std::wstring_view s) {
    size_t a = s.find_first_not_of(L' ');
    return a == std::wstring_view::npos ? std::wstring() : std::wstring(s.substr(a));
}

std::wstring RTrim(std::wstring_view s) {
    size_t b = s.find_last_not_of(L' ');
    return b == std::wstring_view::npos ? std::wstring() : std::wstring(s.substr(0, b + 1));
}

std::wstring Trim(std::wstring_view s) { return LTrim(RTrim(s)); }

std::wstring Left(std::wstring_view s, long length) {
    if (length < 0) Raise(err::InvalidProcedureCall);
    return std::wstring(s.substr(0, std::min(static_cast<size_t>(length), s.size())));
}

std::wstring Right(std::wstring_view s, long length) {
    if (length < 0) Raise(err::InvalidProcedureCall);
    size_t n = std::min(static_cast<size_t>(length), s.size());
    return std::wstring(s.substr(s.size() - n));
}

std::wstring Mid(std::wstring_view s, long start) {
    if (start < 1) Raise(err::InvalidProcedureCall);
    if (static_cast<size_t>(start) > s.size()) return {};
    return std::wstring(s.substr(static_cast<size_t>(start - 1)));
}

std::wstring Mid(std::wstring_view s, long start, long length) {
    if (start < 1 || length < 0) Raise(err::InvalidProcedureCall);
    if (static_cast<size_t>(start) > s.size()) return {};
    return std::wstring(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

std::wstring Space(long count) {
    if (count < 0) Raise(err::InvalidProcedureCall);
    return std::wstring(static_cast<size_t>(count), L' ');
}

std::wstring String(long count, wchar_t c) {
    if (count < 0) Raise(err::InvalidProcedureCall);
    return std::wstring(static_cast<size_t>(count), c);
}

}  // namespace runtime
