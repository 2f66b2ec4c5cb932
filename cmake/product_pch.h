// The headers nearly every product source of the Windows builds parses, precompiled once per build
// (zavflv_product_pch in ZavFlv.cmake). Each source still includes what it uses.
//
// No <string>, <string_view> or <memory>: they bring libstdc++'s char_traits.h, whose
// "#pragma GCC diagnostic ignored" on its own copies GCC 12 does not keep in a precompiled
// header, and at -O2 every std::wstring(L"") then warns -Warray-bounds inside wmemcpy.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>
