// The AVI writer: every video tag's compressed frame becomes one "00dc" chunk of a single video
// stream, followed by an "idx1" index; the header is completed in place at the end.
#pragma once
#include <cstdint>
#include <string>

#include "flvextract/dynamic_array.h"
#include "flvextract/file.h"

namespace modAVIWriter {

using flvextract::clsDynamicArray;

struct AviWriterState {
    flvextract::File file;
    std::wstring path;
    int32_t width = 0, height = 0;
    std::wstring fourCC;    // "FLV1" or "FLV4"
    int64_t frames = 0;     // n: chunks written
    int64_t frameBytes = 0; // M: bytes of the chunks, pads included
    int64_t indexBytes = 0; // X
    int32_t rate = 25, scale = 1;
    clsDynamicArray timeStamps;  // ms of every video tag, in tag order (as unsigned 32-bit)
    clsDynamicArray index;       // flags, offset, size per chunk
    bool writeFailed = false;
};

AviWriterState& State();

void InitAviWriter();
bool OpenAviFile();
void WriteAviHeader();
void WriteAviFrame();
void WriteAviIndex();
void FinishAviHeader();
void CloseAviFile();
void CalcAviFrameRate();
int32_t GreatestCommonDivisor(int32_t a, int32_t b);
void WriteLongLE(uint32_t value);

// Payload bytes before the frame data for a video codec id.
int SkippedBytes(int codecId);

}  // namespace modAVIWriter
