// The FLV reader: walks a file tag by tag, hands audio payloads to the MP3 output and video
// payloads to the AVI writer, and fills the extraction dialog's file information.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "flvextract/file.h"

namespace modFLVReader {

struct ReaderState {
    flvextract::File source;
    std::wstring sourcePath;
    int64_t fileSize = 0;
    int64_t position = 0;  // offset of the next byte to read; moves by the declared sizes
    int64_t dataOffset = 0;

    std::vector<unsigned char> tagBuffer;  // only grows; its size is its length
    uint32_t tagType = 0;
    uint32_t dataSize = 0;  // declared payload length of the current tag
    uint32_t readSize = 0;  // bytes of it actually read (less for a tag cut short by the end)
    uint32_t timeStamp = 0;

    bool hasAudio = false, hasVideo = false;
    int64_t tagsCounted = 0, tagsVideo = 0, tagsAudio = 0, tagsScript = 0;
    int64_t keyFrames = 0, interFrames = 0, disposableFrames = 0;
    bool firstAudioDone = false, firstVideoDone = false;
    bool audioDummy = false, videoDummy = false;

    int soundFormat = 0, soundRate = 0, soundSize = 0, soundType = 0;
    int frameType = 0, codecId = 0, pictureSizeCode = 0;

    std::wstring framesText, audioFormatText;
    bool readFailed = false;
};

ReaderState& State();

// Resets the reader, opens the file, checks its header and seeks to the first tag block.
bool OpenFlvFile(const std::wstring& path);
// The tag loop to the end of the file; finishes both outputs and shows the final counts.
void ExtractFlvStreams();
void CloseFlvFile();

void ResetFlvReader();
void ReadAudioTag();
void ReadVideoTag();

// The current tag's payload as read (readSize bytes).
const unsigned char* Payload();

}  // namespace modFLVReader
