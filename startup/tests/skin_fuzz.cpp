// Fuzz target: any bytes as a skin file (header check and payload extraction).
#include <cstddef>
#include <cstdint>
#include <span>

#include "startup/skin_carrier.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    auto header = SubSkinFile::CheckSkinHeader(file.first(size < SubSkinFile::kHeaderBytes ? size : SubSkinFile::kHeaderBytes), size);
    auto payload = SubSkinFile::ExtractPayload(file);
    if (header.has_value() != payload.has_value()) __builtin_trap();
    if (payload && payload->size() != header->payloadLength) __builtin_trap();
    return 0;
}
