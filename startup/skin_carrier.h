// The skin file's two halves in one bitmap: the headers that mark a skin and the carrier scheme that
// hides the skin description in the low bits of the pixel bytes. Portable (no <windows.h>): the
// loader and the packer (tools/skinpack) share this one source.
//
// Carrier scheme: from offset OFF + 12 on, every group of 12 carrier bytes carries 3 payload bytes.
// Payload bit k of a group (0..23; bit 0 is the lowest bit of the first payload byte) is bit
// (k mod 2) of carrier byte k / 2, so only the two lowest bits of a carrier change and a colour
// channel moves by at most 3.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace SubSkinFile {

inline constexpr std::size_t kGroupCarriers = 12;
inline constexpr std::size_t kGroupPayload = 3;
inline constexpr std::size_t kCarrierSkip = 12;      // carriers begin at OFF + 12
inline constexpr std::uint8_t kSkinType = 24;        // byte 9
inline constexpr std::size_t kMarkerLengthAt = 57;   // L
inline constexpr std::size_t kMarkerAt = 58;         // the L marker characters
inline constexpr std::string_view kMarker = "ZavLL";
inline constexpr std::size_t kHeaderBytes = kMarkerAt + kMarker.size();  // what the check reads
inline constexpr std::uint32_t kMaxPayload = 0xFFFFFF;                     // N has 24 bits
// Past these a file is no skin: it is read whole, and its description is parsed again at every
// read of a layout value (the default skin is a sheet of 800 kB and a description of 2 kB).
inline constexpr std::uint64_t kMaxSkinFileBytes = std::uint64_t{64} << 20;
inline constexpr std::uint32_t kMaxDescriptionBytes = 1u << 20;

// Builds the 3 payload bytes of a group from its 12 carriers.
void UnpackGroup(const std::uint8_t* carriers, std::uint8_t* payload);
// Writes the 3 payload bytes into the low bits of 12 carriers; the other bits stay.
void PackGroup(const std::uint8_t* payload, std::uint8_t* carriers);

// Carrier bytes that N payload bytes take: a whole group for a remainder of 1 or 2.
constexpr std::uint64_t CarrierBytesFor(std::uint64_t n) {
    return (n + kGroupPayload - 1) / kGroupPayload * kGroupCarriers;
}
// Payload bytes that `carrierBytes` carriers hold.
constexpr std::uint64_t PayloadCapacity(std::uint64_t carrierBytes) {
    return carrierBytes / kGroupCarriers * kGroupPayload;
}

struct SkinHeader {
    std::uint32_t payloadLength = 0;  // N: bits 0..23 of the value at offset 6
    std::uint32_t pixelOffset = 0;    // OFF: the value at offset 10
};

// The check of a skin file from its first kHeaderBytes bytes (fewer when the file is shorter) and
// the file's size: the value at offset 6 not 0, type byte 24, marker length 5 and "ZavLL" exactly;
// and, since skins are outside input, a file long enough for its headers and no longer than
// kMaxSkinFileBytes, OFF + 12 inside the file, N no more than kMaxDescriptionBytes and its carriers
// inside the file too. nullopt: no skin.
std::optional<SkinHeader> CheckSkinHeader(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// The payload of a whole skin file's bytes (nullopt when CheckSkinHeader refuses it).
std::optional<std::vector<std::uint8_t>> ExtractPayload(std::span<const std::uint8_t> file);

// Makes a bitmap file a skin: writes N and the type byte into the reserved words, the marker at 57,
// and the payload into the carriers. The file must be a bitmap with OFF >= 54 (so the marker lies in
// the 12 skipped pixel bytes) whose carriers hold the payload, both within the limits the check
// keeps; false (file unchanged) otherwise.
bool EmbedPayload(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> payload);

}  // namespace SubSkinFile
