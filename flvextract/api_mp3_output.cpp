#include "flvextract/api_mp3_output.h"

#include "flvextract/text.h"

namespace flvextract {

void Extraction::ResetAudio() { audio = AudioOutputState{}; }

bool Extraction::OpenAudio() {
    if (reader.audioDummy) return true;
    audio.file.Close();
    audio.writeFailed = false;
    audio.path = Text(CutMp3Control::txtFolder) + modAPI::AudioFileName(Text(CutMp3Control::txtInputFile));
    if (SamePathText(audio.path, reader.sourcePath)) {
        Message(CreateFailedText(L"audio", audio.path), L"错误", MsgIcon::Warning, MsgButtons::Ok);
        reader.audioDummy = true;
        createFailed = true;
        return false;
    }
    return CreateOutput(audio.file, audio.path, L"audio", reader.audioDummy);
}

void Extraction::WriteAudio() {
    if (reader.audioDummy || !audio.file.IsOpen() || audio.writeFailed) return;
    // only what was read: a tag cut short by the end of the file adds its part, nothing more
    if (reader.readSize <= 1) return;
    if (!audio.file.Write(Payload() + 1, reader.readSize - 1)) audio.writeFailed = true;
}

void Extraction::CloseAudio() {
    if (!audio.file.IsOpen()) return;
    if (!audio.file.Close()) audio.writeFailed = true;
}

}  // namespace flvextract

namespace modAPI {

AudioOutputState& AudioState() { return flvextract::CurrentExtraction().audio; }

std::wstring AudioFileName(const std::wstring& sourcePath) {
    return flvextract::ReplaceNoCase(flvextract::GetFileName(sourcePath), L".flv", L".mp3");
}

void ResetAudioFile() { flvextract::CurrentExtraction().ResetAudio(); }
bool OpenAudioFile() { return flvextract::CurrentExtraction().OpenAudio(); }
void WriteAudioData() { flvextract::CurrentExtraction().WriteAudio(); }
void CloseAudioFile() { flvextract::CurrentExtraction().CloseAudio(); }

}  // namespace modAPI
