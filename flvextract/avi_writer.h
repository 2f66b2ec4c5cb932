// The AVI writer: every video tag's compressed frame becomes one "00dc" chunk of a single video
// stream, followed by an "idx1" index; the header is completed in place at the end. The routines
// act on the current extraction run (flvextract/extraction.h).
#pragma once
#include <cstdint>

#include "flvextract/extraction.h"

namespace modAVIWriter {

using AviWriterState = flvextract::AviWriterState;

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

}  // namespace modAVIWriter
