// The browser stand-in's rules around a page: which bytes are read, how they become text, and how
// links are made absolute with runtime::inet::ResolveUrl. No <windows.h>; tested natively.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace runtime::browser {

// A page over this many bytes is cut there.
constexpr std::size_t kMaxPageBytes = 8u << 20;

// The code page a <meta charset> or <meta http-equiv="Content-Type" content="...charset=...">
// within the first 1024 bytes names, or 0.
unsigned MetaCharset(std::string_view bytes);

// A page as text: a UTF-8 mark, else the Content-Type's charset, else a <meta> charset, else GBK
// (code page 936), as the sites of the search window write their pages.
std::wstring DecodePage(std::string_view contentType, std::string_view bytes);

}  // namespace runtime::browser
