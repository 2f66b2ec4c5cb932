// Hand-built FLV files, a recording dialog and a one-call extraction for the tests.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "flvextract/extract_dialog.h"

namespace flvtest {

using Bytes = std::vector<unsigned char>;
using flvextract::CutMp3Control;
using flvextract::MsgAnswer;
using flvextract::MsgButtons;
using flvextract::MsgIcon;

struct Tag {
    int type = 8;
    Bytes data;
    uint32_t timeStamp = 0;   // lower 24 bits in the header, upper 8 in the extension byte
    int64_t zeros = 0;        // payload of this many zero bytes instead of `data` (left as a hole)
};

struct Flv {
    std::string signature = "FLV";
    int version = 1;
    int flags = 5;
    uint32_t dataOffset = 9;
    std::vector<Tag> tags;
    int64_t cutAfter = -1;  // file cut to this many bytes when >= 0

    // Writes the file; zero payloads are left as holes, so huge files cost nothing.
    void Write(const std::filesystem::path& path) const;
};

Tag AudioTag(unsigned char format, size_t payloadBytes, uint32_t timeStamp = 0);  // payload 1.. = 1,2,3...
Tag VideoTag(unsigned char frameAndCodec, Bytes codecData, uint32_t timeStamp = 0);
// An H.263 picture header (after the frame byte) with the given size code and custom size.
Bytes H263Header(int sizeCode, int width = 0, int height = 0, size_t frameBytes = 32);

struct Message {
    std::wstring text, title;
    MsgIcon icon;
    MsgButtons buttons;
};

class RecordingDialog : public flvextract::IExtractDialog {
public:
    std::wstring source, folder;
    bool audio = true, video = false, timeStamps = false;
    std::vector<MsgAnswer> answers;  // for Yes/No questions in order; No when used up
    std::vector<Message> messages;
    std::vector<std::pair<CutMp3Control, std::wstring>> captions;
    std::vector<std::pair<CutMp3Control, bool>> flags;
    std::vector<int> progress;
    int pumps = 0;
    int detachAfterPumps = -1;  // detaches itself inside that pump
    int callsAfterDetach = 0;
    bool detached = false;

    std::wstring GetText(CutMp3Control box) override;
    bool GetCheck(CutMp3Control box) override;
    void SetCheck(CutMp3Control box, bool checked) override;
    void SetCaption(CutMp3Control label, const std::wstring& text) override;
    void SetProgressValue(int value) override;
    MsgAnswer ShowMessage(const std::wstring& text, const std::wstring& title, MsgIcon icon,
                          MsgButtons buttons) override;
    void DoEventsIfBusy() override;

    // Last caption of a label; `set` tells whether it was ever set.
    std::wstring Caption(CutMp3Control label, bool* set = nullptr) const;
    bool EverCaptioned(CutMp3Control label, const std::wstring& prefix) const;
    bool Flag(CutMp3Control box) const;

private:
    void Touch();
};

// The dialog's start sequence: open, reset both outputs, extract, close. False when the open failed.
bool Extract(RecordingDialog& dialog);

// A fresh folder for one test under the build folder (as this program must name it).
std::filesystem::path TestFolder(const std::string& name);
// Paths from and to wide text (UTF-8 file names on POSIX, whatever the locale).
std::filesystem::path PathOf(const std::wstring& text);
std::wstring Text(const std::filesystem::path& p);
std::wstring FolderText(const std::filesystem::path& p);  // with a trailing separator
Bytes ReadAll(const std::filesystem::path& p);
void WriteAll(const std::filesystem::path& p, const Bytes& data);
uint32_t Le32(const Bytes& b, size_t at);
uint32_t Le16(const Bytes& b, size_t at);
std::string FourCC(const Bytes& b, size_t at);

}  // namespace flvtest
