// One extraction run: the FLV reader's state, the MP3 output and the AVI writer of one source,
// and the dialog that started it. The routines of modFLVReader, modAPI and modAVIWriter act on the
// current run; a run started from inside another run's message pump becomes the current one, and
// the outer run then only closes and completes its own files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "flvextract/dynamic_array.h"
#include "flvextract/extract_dialog.h"
#include "runtime/core/file.h"

namespace flvextract {

// The tag payload buffer: only grows, and is never cleared before a read fills it.
class TagBuffer {
public:
    size_t size() const { return size_; }
    unsigned char* data() { return bytes_.get(); }
    const unsigned char* data() const { return bytes_.get(); }
    void Reserve(size_t bytes);  // at least `bytes`; what it held is not kept

private:
    std::unique_ptr<unsigned char[]> bytes_;
    size_t size_ = 0;
};

struct ReaderState {
    runtime::File source;
    std::wstring sourcePath;
    int64_t fileSize = 0;
    int64_t position = 0;  // offset of the next byte to read; moves by the declared sizes
    int64_t dataOffset = 0;

    TagBuffer tagBuffer;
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
    int64_t damagedAt = -1;  // offset of the tag whose sizes do not hold, -1 when none
};

struct AudioOutputState {
    runtime::File file;
    std::wstring path;
    bool writeFailed = false;
};

struct AviWriterState {
    runtime::File file;
    std::wstring path;
    int32_t width = 0, height = 0;
    std::wstring fourCC;     // "FLV1" or "FLV4"
    int64_t frames = 0;      // n: chunks written
    int64_t frameBytes = 0;  // M: bytes of the chunks, pads included
    int64_t indexBytes = 0;  // X
    int32_t rate = 25, scale = 1;
    clsDynamicArray timeStamps;  // ms of every video tag, in tag order (as unsigned 32-bit)
    clsDynamicArray index;       // flags, offset, size per chunk
    bool writeFailed = false;
    // The whole file, index included, must stay within the 32-bit sizes of RIFF.
    int64_t sizeLimit = 0xFFFFFFFFll;
    // The index and the time stamps are held until the end, 16 bytes a frame: a file of tiny video
    // tags would otherwise take as much memory as it is long. 2,097,152 frames are 23 hours at 25
    // frames a second.
    int64_t frameLimit = int64_t{1} << 21;
    bool full = false;  // frames were left out at a limit
};

class Extraction {
public:
    explicit Extraction(IExtractDialog* dialog) : dialog_(dialog) {}
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

    ReaderState reader;
    AudioOutputState audio;
    AviWriterState avi;
    bool createFailed = false;  // an output could not be created: the run does not end "finished"

    // The reader (flv_reader.cpp).
    void ResetReader();
    bool Open(const std::wstring& path);
    void Extract();
    void CloseSource();
    void ReadAudioTag();
    void ReadVideoTag();
    const unsigned char* Payload() const { return reader.tagBuffer.data(); }

    // The MP3 output (mp3_output.cpp).
    void ResetAudio();
    bool OpenAudio();
    void WriteAudio();
    void CloseAudio();

    // The AVI writer (avi_writer.cpp).
    void InitAvi();
    bool OpenAvi();
    void WriteAviHeader();
    void WriteAviFrame();
    void WriteAviIndex();
    void FinishAviHeader();
    void CloseAvi();
    void CalcAviFrameRate();
    void WriteLongLE(uint32_t value);

    // This run's dialog, while the run is current and the dialog attached; otherwise the calls do
    // nothing (questions are answered No, options read as off).
    bool Live() const;
    std::wstring Text(CutMp3Control box) const;
    bool Checked(CutMp3Control box) const;
    void SetCheck(CutMp3Control box, bool checked) const;
    void Caption(CutMp3Control label, const std::wstring& text) const;
    void Progress(int value) const;
    MsgAnswer Message(const std::wstring& text, const std::wstring& title, MsgIcon icon, MsgButtons buttons) const;
    void DoEventsIfBusy() const;

    // Create-new; ask before replacing a plain file; otherwise the failure message with the
    // system's reason and dummy mode. True when `file` is open.
    bool CreateOutput(runtime::File& file, const std::wstring& path, const std::wstring& format, bool& dummy);

private:
    void ShowCounts();
    void UpdateDisplay();
    void UpdateFramesText();
    bool AviWriting() const;
    void AviWrite(const void* data, size_t count);
    void AviWriteAt(int64_t offset, uint32_t value);
    void AviWriteShortAt(int64_t offset, uint32_t value);

    IExtractDialog* dialog_;
};

// The run the routines act on; an idle one without a dialog when none was started.
Extraction& CurrentExtraction();
// A new current run for the attached dialog; the previous run keeps only its own files.
std::shared_ptr<Extraction> BeginExtraction();
std::shared_ptr<Extraction> CurrentExtractionShared();

}  // namespace flvextract
