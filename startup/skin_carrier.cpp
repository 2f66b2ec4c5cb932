#include "startup/skin_carrier.h"

#include <algorithm>

namespace SubSkinFile {

namespace {

std::uint32_t U32At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void UnpackGroup(const std::uint8_t* carriers, std::uint8_t* payload) {
    std::uint32_t bits = 0;
    for (unsigned k = 0; k < 24; ++k) bits |= static_cast<std::uint32_t>((carriers[k / 2] >> (k % 2)) & 1u) << k;
    payload[0] = static_cast<std::uint8_t>(bits);
    payload[1] = static_cast<std::uint8_t>(bits >> 8);
    payload[2] = static_cast<std::uint8_t>(bits >> 16);
}

void PackGroup(const std::uint8_t* payload, std::uint8_t* carriers) {
    std::uint32_t bits = payload[0] | payload[1] << 8 | static_cast<std::uint32_t>(payload[2]) << 16;
    for (unsigned i = 0; i < kGroupCarriers; ++i) {
        std::uint8_t low = static_cast<std::uint8_t>((bits >> (2 * i)) & 3u);
        carriers[i] = static_cast<std::uint8_t>((carriers[i] & ~3u) | low);
    }
}

std::optional<SkinHeader> CheckSkinHeader(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    if (head.size() < kMarkerAt || fileSize < head.size() || fileSize > kMaxSkinFileBytes) return std::nullopt;
    if (U32At(head, 6) == 0) return std::nullopt;
    if (head[9] != kSkinType) return std::nullopt;
    if (head[kMarkerLengthAt] != kMarker.size() || head.size() < kHeaderBytes) return std::nullopt;
    if (!std::equal(kMarker.begin(), kMarker.end(), head.begin() + kMarkerAt)) return std::nullopt;
    SkinHeader h;
    h.payloadLength = U32At(head, 6) & kMaxPayload;
    h.pixelOffset = U32At(head, 10);
    if (h.payloadLength > kMaxDescriptionBytes) return std::nullopt;
    // Outside input: the carriers of every promised byte must lie inside the file.
    std::uint64_t first = static_cast<std::uint64_t>(h.pixelOffset) + kCarrierSkip;
    if (first > fileSize) return std::nullopt;
    if (CarrierBytesFor(h.payloadLength) > fileSize - first) return std::nullopt;
    return h;
}

std::optional<std::vector<std::uint8_t>> ExtractPayload(std::span<const std::uint8_t> file) {
    auto h = CheckSkinHeader(file.first(std::min(file.size(), kHeaderBytes)), file.size());
    if (!h) return std::nullopt;
    std::vector<std::uint8_t> out(h->payloadLength);
    const std::uint8_t* carrier = file.data() + h->pixelOffset + kCarrierSkip;
    std::uint8_t group[kGroupPayload];
    for (std::size_t done = 0; done < out.size(); done += kGroupPayload, carrier += kGroupCarriers) {
        UnpackGroup(carrier, group);
        std::copy_n(group, std::min(kGroupPayload, out.size() - done), out.begin() + done);
    }
    return out;
}

bool EmbedPayload(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> payload) {
    if (file.size() < 54 || file.size() > kMaxSkinFileBytes || file[0] != 'B' || file[1] != 'M' ||
        payload.size() > kMaxDescriptionBytes)
        return false;
    std::uint32_t off = U32At(file, 10);
    std::uint64_t first = static_cast<std::uint64_t>(off) + kCarrierSkip;
    if (off < 54 || first > file.size() || CarrierBytesFor(payload.size()) > file.size() - first) return false;
    PutU32(file, 6, static_cast<std::uint32_t>(payload.size()) | static_cast<std::uint32_t>(kSkinType) << 24);
    file[kMarkerLengthAt] = static_cast<std::uint8_t>(kMarker.size());
    std::copy(kMarker.begin(), kMarker.end(), file.begin() + kMarkerAt);
    std::uint8_t* carrier = file.data() + first;
    for (std::size_t done = 0; done < payload.size(); done += kGroupPayload, carrier += kGroupCarriers) {
        std::uint8_t group[kGroupPayload] = {};
        std::copy_n(payload.begin() + done, std::min(kGroupPayload, payload.size() - done), group);
        PackGroup(group, carrier);
    }
    return true;
}

}  // namespace SubSkinFile
