// modAPI, its portable half (the progress bars are commands/api_progress.h). The MP3 output: the MP3 frames of the FLV audio tags, joined in tag order, nothing added. The
// routines act on the current extraction run (flvextract/extraction.h).
#pragma once
#include <string>

#include "flvextract/extraction.h"

namespace modAPI {

using AudioOutputState = flvextract::AudioOutputState;

AudioOutputState& AudioState();

void ResetAudioFile();
// True when the file is open for writing, or at once in audio dummy mode; false when the stream
// went to dummy mode here.
bool OpenAudioFile();
void WriteAudioData();
void CloseAudioFile();

// The MP3 name for a source: its file name with every ".flv" (any letter case) made ".mp3".
std::wstring AudioFileName(const std::wstring& sourcePath);

}  // namespace modAPI
