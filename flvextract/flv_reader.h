// The FLV reader: walks a file tag by tag, hands audio payloads to the MP3 output and video
// payloads to the AVI writer, and fills the extraction dialog's file information. The routines act
// on the current extraction run (flvextract/extraction.h).
#pragma once
#include <string>

#include "flvextract/extraction.h"

namespace modFLVReader {

using ReaderState = flvextract::ReaderState;

ReaderState& State();

// Starts a new run: resets the reader, opens the file, checks its header and seeks to the first
// tag block.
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
