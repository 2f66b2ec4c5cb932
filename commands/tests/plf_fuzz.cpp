// Fuzz target: the playlist-file reader, and a write/read round trip of what it read that must give
// the same rows back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/plf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > commands::plf::kMaxFileBytes) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto rows = commands::plf::ReadRows(bytes);
    auto again = commands::plf::ReadRows(commands::plf::WriteRows(rows));
    if (again.size() != rows.size()) __builtin_trap();
    for (size_t i = 0; i < rows.size(); ++i)
        if (again[i].title != rows[i].title || again[i].address != rows[i].address) __builtin_trap();
    return 0;
}
