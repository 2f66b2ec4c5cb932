// The MP3 output: the MP3 frames of the FLV audio tags, joined in tag order, nothing added.
#pragma once
#include <string>

#include "flvextract/file.h"

namespace modAPI {

struct AudioOutputState {
    flvextract::File file;
    std::wstring path;
    bool writeFailed = false;
};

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

namespace flvextract {
// The overwrite prompt and the failure message shared by both outputs.
std::wstring CreatePromptText(const std::wstring& format, const std::wstring& path);
std::wstring CreateFailedText(const std::wstring& format, const std::wstring& path);
std::wstring WriteFailedText(const std::wstring& format, const std::wstring& path);

// Create-new, else ask to overwrite, else dummy mode; true when `file` is open.
bool CreateOutput(File& file, const std::wstring& path, const std::wstring& format, bool& dummy);
}  // namespace flvextract
