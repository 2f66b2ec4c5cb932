// The configuration text on arbitrary bytes: any text the store accepts takes a write of any value
// and reads it back, and stays XML; what it refuses is never written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/encoding.h"
#include "startup/xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const PubModel::XmlText text(bytes);
    (void)text.ChildAttribute(L"player", L"play", L"pos");
    // the last bytes also serve as the value
    const std::wstring value = runtime::FromUtf8(std::string_view(bytes).substr(size / 2));
    for (const wchar_t* element : {L"player", L"skin"}) {
        const auto written = text.WithAttributes(element, {{L"a", value}, {L"b", L"1"}});
        if (text.GetVerdict() != PubModel::XmlText::Verdict::Utf8 && written) __builtin_trap();
        if (!written || written->empty()) continue;
        const PubModel::XmlText again(*written);
        if (again.GetVerdict() != PubModel::XmlText::Verdict::Utf8) __builtin_trap();
        if (again.Attribute(element, L"a") != value || again.Attribute(element, L"b") != L"1") __builtin_trap();
    }
    return 0;
}
