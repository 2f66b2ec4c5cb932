// Fuzz target: a skin file from outside, through the carrier to its description. The first byte
// picks what the rest is: a whole skin file (header check, payload extraction), or a description
// that is embedded into a bitmap first (so the fuzzer reaches the description directly). Either way
// the payload read back is embedded again and read back the same, and the description (UTF-8, its
// attributes found as the loader asks for them) is read as the loader reads it: the main window's
// sheet rectangle and the layout, whose numbers and alignment words keep their rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/encoding.h"
#include "startup/pub_model_text.h"
#include "startup/skin_carrier.h"
#include "startup/skin_layout_fill.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

std::uint32_t U32At(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A grey 24-bit bitmap of `width` x `height`.
Bytes Bitmap(std::int32_t width, std::int32_t height) {
    const std::uint32_t row = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixels = row * static_cast<std::uint32_t>(height);
    Bytes b(54 + pixels, 0x80);
    auto put = [&b](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size())), put(6, 0), put(10, 54), put(14, 40);
    put(18, static_cast<std::uint32_t>(width)), put(22, static_cast<std::uint32_t>(height));
    b[26] = 1, b[27] = 0, b[28] = 24, b[29] = 0;
    put(30, 0), put(34, pixels);
    return b;
}

// The value of `attribute` in the first `<element ...>` tag of `text` at or after `from`; "" when
// missing. `at` becomes where the tag begins (npos when there is none).
std::wstring Attribute(std::wstring_view text, std::wstring_view element, std::wstring_view attribute, size_t from,
                       size_t& at) {
    const std::wstring open = L"<" + std::wstring(element);
    for (at = text.find(open, from); at != std::wstring_view::npos; at = text.find(open, at + 1)) {
        const size_t after = at + open.size();
        if (after < text.size() && (text[after] == L' ' || text[after] == L'\t' || text[after] == L'\r' ||
                                    text[after] == L'\n' || text[after] == L'/' || text[after] == L'>'))
            break;
    }
    if (at == std::wstring_view::npos) return {};
    const std::wstring_view tag = text.substr(at, text.find(L'>', at) - at);
    const std::wstring key = L" " + std::wstring(attribute) + L"=\"";
    const size_t v = tag.find(key);
    if (v == std::wstring_view::npos) return {};
    const size_t start = v + key.size(), end = tag.find(L'"', start);
    return std::wstring(tag.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
}

// "-" and one to nine digits: the numbers whose value every reading agrees on.
bool PlainNumber(std::wstring_view s, long& value) {
    const bool negative = !s.empty() && s[0] == L'-';
    if (negative) s.remove_prefix(1);
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (wchar_t c : s) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    if (negative) value = -value;
    return true;
}

void Description(const Bytes& payload, std::int64_t sheetWidth, std::int64_t sheetHeight) {
    const std::wstring text = runtime::FromUtf8(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
    size_t window = 0;
    const std::wstring source = Attribute(text, L"player_window", L"source", 0, window);
    // the main window's rectangle: four numbers, on the sheet, and still on a larger sheet
    const bool usable = SubLoad::SkinWindowUsable(source, sheetWidth, sheetHeight);
    if (usable) {
        Check(SubLoad::SkinWindowUsable(source, sheetWidth + 1, sheetHeight + 7));
        Check(!SubLoad::SkinWindowUsable(source, 0, 0));
        for (long n = 1; n <= 4; ++n) Check(!PubModel::GetCommaField(source, n).empty());
    }
    // the layout, as the loader reads it: each number of a field that is a plain number is that number
    std::vector<std::wstring> asked;
    const SubLoad::SkinLayout l = SubLoad::FillSkinLayout(
        [&](std::wstring_view element, std::wstring_view attribute) {
            size_t at = 0;
            std::wstring value;
            if (element.empty()) value = Attribute(text, L"player_window", attribute, 0, at);
            else if (window != std::wstring::npos) value = Attribute(text, element, attribute, window, at);
            asked.push_back(value);
            return value;
        },
        [&] { return payload.size() % 3 == 0 ? std::wstring() : std::to_wstring(payload.size()); });
    for (const std::wstring& value : asked)
        for (long n = 1; n <= 8; ++n) {
            const std::wstring field = PubModel::GetCommaField(value, n);
            Check(field.find(L',') == std::wstring::npos);
            long v = 0;
            if (PlainNumber(field, v)) Check(SubLoad::SkinNumber(field) == v);
        }
    for (const std::wstring* a :
         {&l.MiniAlign, &l.MaxAlign, &l.CloseAlign, &l.VolumeAlign, &l.VolumeAlign2, &l.ProgressAlign, &l.PrevAlign,
          &l.PrevAlign2, &l.PlayAlign, &l.PlayAlign2, &l.OpenAlign, &l.OpenAlign2, &l.StopAlign, &l.StopAlign2,
          &l.NextAlign, &l.NextAlign2, &l.PlayListAlign, &l.VideoAlign, &l.ClosePLAlign, &l.HomeAlign2})
        Check(SubLoad::SkinAlign(*a) == *a);
    if (payload.size() % 3 != 0) Check(l.PlayListWidth == static_cast<long>(payload.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Bytes file;
    if (data[0] & 1) {
        // a description embedded as the packer embeds it
        const std::span<const std::uint8_t> payload(data + 1, size - 1);
        const std::int32_t width = 1 + data[0] / 2;
        const std::int32_t height =
            static_cast<std::int32_t>(SubSkinFile::CarrierBytesFor(payload.size() + 1) / (static_cast<std::uint32_t>(width) * 3) + 2);
        file = Bitmap(width, height);
        if (payload.size() > SubSkinFile::kMaxDescriptionBytes) {
            Check(!SubSkinFile::EmbedPayload(file, payload));  // the packer makes no skin the loader refuses
            return 0;
        }
        Check(SubSkinFile::EmbedPayload(file, payload));
    } else {
        file.assign(data + 1, data + size);
    }
    const std::span<const std::uint8_t> bytes(file);
    const auto header = SubSkinFile::CheckSkinHeader(
        bytes.first(std::min(bytes.size(), SubSkinFile::kHeaderBytes)), bytes.size());
    const auto payload = SubSkinFile::ExtractPayload(bytes);
    Check(header.has_value() == payload.has_value());
    if (header) Check(header->payloadLength <= SubSkinFile::kMaxDescriptionBytes && bytes.size() <= SubSkinFile::kMaxSkinFileBytes);
    if (data[0] & 1) Check(payload && payload->size() == size - 1 && std::equal(payload->begin(), payload->end(), data + 1));
    if (!payload) return 0;
    Check(payload->size() == header->payloadLength);
    // embedded again (a bitmap with room for it), it reads back the same
    Bytes again = file;
    if (SubSkinFile::EmbedPayload(again, *payload)) {
        const auto back = SubSkinFile::ExtractPayload(again);
        Check(back && *back == *payload);
    }
    const std::int64_t width = file.size() >= 26 ? static_cast<std::int32_t>(U32At(file, 18)) : 0;
    const std::int64_t height = file.size() >= 26 ? static_cast<std::int32_t>(U32At(file, 22)) : 0;
    Description(*payload, width, height < 0 ? -height : height);
    return 0;
}
