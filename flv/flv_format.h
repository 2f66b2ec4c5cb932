// The FLV container's fixed fields: the file header, the tag header and the picture size carried
// by the first bytes of an H.263 or VP6 frame. Plain byte parsing, no file access: the extraction
// and the player's streaming reader both build on it.
#pragma once
#include <optional>
#include <cstddef>
#include <cstdint>

namespace flv {

constexpr size_t kFlvHeaderBytes = 9;
constexpr size_t kTagHeaderBytes = 11;
constexpr size_t kPreviousTagSizeBytes = 4;

constexpr uint8_t kTagAudio = 8;
constexpr uint8_t kTagVideo = 9;
constexpr uint8_t kTagScript = 18;

constexpr int kCodecH263 = 2;
constexpr int kCodecScreen = 3;
constexpr int kCodecVp6 = 4;
constexpr int kCodecVp6Alpha = 5;
constexpr int kCodecScreen2 = 6;

enum class FlvHeaderCheck {
    Ok,
    NotFlv,      // too short for the signature, or not "FLV" (case matters)
    BadVersion,  // the signature is there, the version is not 1
    Short,       // signature and version fine, the rest of the header missing
};

struct FlvHeader {
    uint8_t version = 0;
    uint8_t typeFlags = 0;
    bool hasAudio = false;  // the flags byte as a whole: 4 or 5
    bool hasVideo = false;  // 1 or 5
    uint32_t dataOffset = 0;
};

// Checks the first bytes of a file; `header` is filled as far as the bytes allow.
FlvHeaderCheck ParseFlvHeader(const unsigned char* data, size_t length, FlvHeader& header);

struct FlvTagHeader {
    uint8_t type = 0;
    uint32_t dataSize = 0;   // 24 bits
    uint32_t timeStamp = 0;  // milliseconds: the extension byte on top of the lower 24 bits
    uint32_t streamId = 0;
};

// The tag header in the first 11 of `length` bytes; none when fewer are there.
std::optional<FlvTagHeader> ParseTagHeader(const unsigned char* bytes, size_t length);

uint32_t BigEndian32(const unsigned char* bytes);

// The size recorded after a tag must be its header plus its payload.
constexpr bool PreviousTagSizeMatches(uint32_t previousTagSize, const FlvTagHeader& tag) {
    return previousTagSize == kTagHeaderBytes + tag.dataSize;
}

// Payload byte 0 of an audio tag.
struct AudioTagFormat {
    int soundFormat = 0;  // bits 7-4
    int soundRate = 0;    // bits 3-2
    int soundSize = 0;    // bit 1: 0 = 8 bit, 1 = 16 bit
    int soundType = 0;    // bit 0: 0 = mono, 1 = stereo
};
constexpr AudioTagFormat DecodeAudioByte(unsigned char b) {
    return {b >> 4, (b >> 2) & 3, (b >> 1) & 1, b & 1};
}

// An AAC audio tag's payload: byte 1 is 0 for the decoder configuration (MPEG-4 AudioSpecificConfig,
// from byte 2), 1 for a raw frame.
constexpr int kSoundFormatAac = 10;
struct AacConfig {
    int objectType = 0;  // 2 = AAC LC, 5 = SBR (HE-AAC), 29 = PS
    int sampleRate = 0;  // of the core stream
    int channels = 0;    // 0: given by a program element inside the frames
};
// Reads an AudioSpecificConfig; false when it is cut or names no sampling rate.
bool ReadAacConfig(const unsigned char* bytes, size_t length, AacConfig& config);

// Payload byte 0 of a video tag.
constexpr int FrameType(unsigned char b) { return b >> 4; }  // 1 key, 2 inter, 3 disposable inter
constexpr int CodecId(unsigned char b) { return b & 0x0F; }

// Payload bytes before the frame data: 2 for VP6, 5 for VP6 with alpha, 1 for every other codec.
int FrameDataOffset(int codecId);

struct PictureSize {
    bool known = false;  // false: the codec carries no size here, or the payload is too short
    int sizeCode = -1;   // H.263 picture size code (0-7), -1 for other codecs
    int32_t width = 0, height = 0;
    int hAdjust = 0, vAdjust = 0;  // VP6: the crop, upper and lower 4 bits of payload byte 1
};

// The picture size of a video tag's payload (byte 0 included). H.263 size code 7 and codecs
// without a size leave width and height 0.
PictureSize ReadPictureSize(int codecId, const unsigned char* payload, size_t length);

}  // namespace flv
