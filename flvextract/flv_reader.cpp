#include "flvextract/flv_reader.h"

#include <algorithm>

#include "flvextract/avi_writer.h"
#include "flvextract/dialog_link.h"
#include "flvextract/mp3_output.h"
#include "flvextract/text.h"

namespace modFLVReader {

using flvextract::CutMp3Control;
using flvextract::MsgButtons;
using flvextract::MsgIcon;
namespace ui = flvextract::ui;

namespace {

constexpr size_t kInitialBuffer = 4096;
constexpr uint32_t kTagAudio = 8, kTagVideo = 9, kTagScript = 18;

ReaderState gState;
uint64_t gOpenings = 0;  // every opening starts a new run

std::wstring AudioCodecText(int format) {
    switch (format) {
        case 0: return L"Uncompressed [RAW]";
        case 1: return L"ADPCM";
        case 2: return L"MP3";
        case 5: return L"Nellymoser 8kHz mono";
        case 6: return L"Nellymoser";
        default: return L"Unknown [" + std::to_wstring(format) + L"]";
    }
}

std::wstring SoundRateText(int rate) {
    static const wchar_t* const kRates[] = {L"5.5 kHz", L"11.025 Hz", L"22.050 Hz", L"44.100 Hz"};
    return kRates[rate & 3];
}

std::wstring VideoCodecText(int codec) {
    switch (codec) {
        case 2: return L"Sorenson H.263";
        case 3: return L"Screen Video";
        case 4: return L"On2 VP6";
        case 5: return L"On2 VP6 with alpha channel";
        case 6: return L"Screen Video version 2";
        default: return L"";
    }
}

std::wstring FourCC(int codec) {
    switch (codec) {
        case 2: return L"FLV1";
        case 4:
        case 5: return L"FLV4";
        default: return L"";
    }
}

uint32_t BigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// `count` bits of the H.263 picture header at `bitOffset`, counted from the top bit of payload
// byte 1; false when they lie beyond what the tag holds.
bool HeaderBits(const unsigned char* payload, uint32_t length, uint32_t bitOffset, int count, uint32_t& value) {
    uint64_t end = 8ull * 1 + bitOffset + static_cast<uint64_t>(count);
    if (end > 8ull * length) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t bit = 8ull + bitOffset + i;
        value = (value << 1) | ((payload[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return true;
}

// Picture size of the first video tag; width and height stay 0 when the tag is too short to hold it.
void PictureSize(int codec, int32_t& width, int32_t& height, int& hAdjust, int& vAdjust) {
    const unsigned char* p = Payload();
    uint32_t len = gState.readSize;
    width = height = 0;
    hAdjust = vAdjust = 0;
    if (codec == 2) {
        uint32_t code = 0, w = 0, h = 0;
        if (!HeaderBits(p, len, 30, 3, code)) return;
        gState.pictureSizeCode = static_cast<int>(code);
        switch (code) {
            case 0:
                if (HeaderBits(p, len, 33, 8, w) && HeaderBits(p, len, 41, 8, h)) width = w, height = h;
                break;
            case 1:
                if (HeaderBits(p, len, 33, 16, w) && HeaderBits(p, len, 49, 16, h)) width = w, height = h;
                break;
            case 2: width = 352, height = 288; break;
            case 3: width = 176, height = 144; break;
            case 4: width = 128, height = 96; break;
            case 5: width = 320, height = 240; break;
            case 6: width = 160, height = 120; break;
            default: break;
        }
    } else if (codec == 4 || codec == 5) {
        uint32_t at = codec == 4 ? 5 : 8;
        if (len < at + 2) return;
        width = 16 * p[at];
        height = 16 * p[at + 1];
        hAdjust = p[1] >> 4;
        vAdjust = p[1] & 0x0F;
    }
}

void ShowCounts() {
    ui::Caption(CutMp3Control::lblTagTotal, std::to_wstring(gState.tagsCounted));
    ui::Caption(CutMp3Control::lblTagVideo, std::to_wstring(gState.tagsVideo));
    ui::Caption(CutMp3Control::lblTagAudio, std::to_wstring(gState.tagsAudio));
    ui::Caption(CutMp3Control::lblTagScript, std::to_wstring(gState.tagsScript));
    ui::Caption(CutMp3Control::lblVideoFrames, gState.framesText);
    ui::Caption(CutMp3Control::lblAudioFormat, gState.audioFormatText);
}

void UpdateDisplay() {
    ShowCounts();
    int64_t kb = flvextract::RoundHalfEven(gState.position, 1024);
    ui::Caption(CutMp3Control::lblProgressText, L"正在提取... " + std::to_wstring(kb) + L"KB");
    int64_t percent = gState.fileSize > 0 ? flvextract::RoundHalfEven(gState.position * 100, gState.fileSize) : 100;
    ui::Progress(static_cast<int>(std::min<int64_t>(percent, 100)));
}

void UpdateFramesText() {
    gState.framesText = std::to_wstring(gState.keyFrames) + L" K, " + std::to_wstring(gState.interFrames) + L" I";
    if (gState.codecId == 2) gState.framesText += L", " + std::to_wstring(gState.disposableFrames) + L" DI";
}

}  // namespace

ReaderState& State() { return gState; }

const unsigned char* Payload() { return gState.tagBuffer.data(); }

void ResetFlvReader() {
    gState = ReaderState{};
    gState.tagBuffer.assign(kInitialBuffer, 0);
}

void CloseFlvFile() { gState.source.Close(); }

bool OpenFlvFile(const std::wstring& path) {
    ++gOpenings;
    ResetFlvReader();
    if (!gState.source.Open(path, flvextract::File::Mode::Read)) return false;
    gState.sourcePath = path;
    gState.fileSize = std::max<int64_t>(gState.source.Size(), 0);
    unsigned char header[9] = {};
    int64_t got = gState.source.Read(header, 4);
    gState.position = 4;
    if (got != 4 || header[0] != 'F' || header[1] != 'L' || header[2] != 'V') {
        CloseFlvFile();
        return false;
    }
    if (header[3] != 1) {
        ui::Message(L"不支持的 FLV 文件版本 " + std::to_wstring(header[3]) + L"，只能读取版本 1 的文件。",
                    L"错误", MsgIcon::Error, MsgButtons::Ok);
        CloseFlvFile();
        return false;
    }
    // the rest of the header must be there: its fields are not guessed
    if (gState.source.Read(header + 4, 5) != 5) {
        CloseFlvFile();
        return false;
    }
    int flags = header[4];
    gState.hasAudio = flags == 4 || flags == 5;
    gState.hasVideo = flags == 1 || flags == 5;
    ui::SetCheck(CutMp3Control::chkFlagVideo, gState.hasVideo);
    ui::SetCheck(CutMp3Control::chkFlagAudio, gState.hasAudio);
    gState.dataOffset = BigEndian(header + 5, 4);
    gState.position = 9;
    if (!gState.source.Seek(gState.dataOffset)) {
        CloseFlvFile();
        return false;
    }
    gState.position = gState.dataOffset;
    return true;
}

void ReadAudioTag() {
    if (!gState.firstAudioDone) {
        // a tag without its format byte cannot decide the format; the next one does
        if (gState.readSize == 0) return;
        gState.audioDummy = !ui::Checked(CutMp3Control::chkAudio);
        unsigned char b = Payload()[0];
        gState.soundFormat = b >> 4;
        gState.soundRate = (b >> 2) & 3;
        gState.soundSize = (b >> 1) & 1;
        gState.soundType = b & 1;
        ui::Caption(CutMp3Control::lblAudioCodec, AudioCodecText(gState.soundFormat));
        gState.audioFormatText = SoundRateText(gState.soundRate) + (gState.soundSize ? L", 16 Bit" : L", 8 Bit") +
                                 (gState.soundType ? L", Stereo" : L", Mono");
        if (gState.soundFormat != 2 && !gState.audioDummy) {
            ui::Message(L"此 FLV 文件的音频不是 MP3 格式 (" + AudioCodecText(gState.soundFormat) +
                            L")，切换到虚拟模式(跳过提取音频)。",
                        L"错误", MsgIcon::Information, MsgButtons::Ok);
            gState.audioDummy = true;
        }
        modAPI::OpenAudioFile();
        gState.firstAudioDone = true;
    }
    if (!gState.audioDummy) modAPI::WriteAudioData();
}

void ReadVideoTag() {
    if (!gState.firstVideoDone) {
        if (gState.readSize == 0) return;
        gState.videoDummy = !ui::Checked(CutMp3Control::chkVideo);
        if (gState.videoDummy) {
            gState.firstVideoDone = true;
            return;
        }
        unsigned char b = Payload()[0];
        gState.frameType = b >> 4;
        gState.codecId = b & 0x0F;
        std::wstring codecText = VideoCodecText(gState.codecId);
        if (!codecText.empty()) ui::Caption(CutMp3Control::lblVideoCodec, codecText);
        auto& avi = modAVIWriter::State();
        std::wstring fourCC = FourCC(gState.codecId);
        if (!fourCC.empty()) {
            avi.fourCC = fourCC;
        } else {
            ui::Message(L"The video format of this FLV file is not supported. Switching to Dummy mode (skip extracting video)",
                        L"Warning", MsgIcon::Warning, MsgButtons::Ok);
            gState.videoDummy = true;
        }
        int32_t width = 0, height = 0;
        int hAdjust = 0, vAdjust = 0;
        PictureSize(gState.codecId, width, height, hAdjust, vAdjust);
        avi.width = width;
        avi.height = height;
        std::wstring format = std::to_wstring(width + hAdjust) + L"x" + std::to_wstring(height + vAdjust);
        if (hAdjust != 0 || vAdjust != 0)
            format += L" (crop to " + std::to_wstring(width) + L"x" + std::to_wstring(height) + L")";
        ui::Caption(CutMp3Control::lblVideoFormat, format);
        modAVIWriter::OpenAviFile();
        modAVIWriter::WriteAviHeader();
        gState.firstVideoDone = true;
    }
    if (gState.videoDummy) return;
    if (gState.readSize > 0) {
        gState.frameType = Payload()[0] >> 4;
        gState.codecId = Payload()[0] & 0x0F;
    } else {
        gState.frameType = 0;  // nothing to count; the chunk is empty
    }
    switch (gState.frameType) {
        case 1: ++gState.keyFrames; break;
        case 2: ++gState.interFrames; break;
        case 3: ++gState.disposableFrames; break;
        default: break;
    }
    modAVIWriter::WriteAviFrame();
    UpdateFramesText();
}

void ExtractFlvStreams() {
    if (!gState.source.IsOpen()) return;
    auto& source = gState.source;
    unsigned char word[11];
    if (source.Read(word, 4) < 0) gState.readFailed = true;
    gState.position += 4;
    int step = 0;
    // The run belongs to the dialog that started it. When that dialog goes away (and perhaps a new
    // one starts its own run from inside the message pump), this run ends and touches nothing more.
    flvextract::IExtractDialog* const owner = flvextract::AttachedDialog();
    const uint64_t opening = gOpenings;
    auto ours = [owner, opening] { return owner && flvextract::AttachedDialog() == owner && gOpenings == opening; };
    while (!gState.readFailed && gState.position < gState.fileSize && ours()) {
        int64_t got = source.Read(word, 11);
        gState.position += 11;
        if (got < 0) {
            gState.readFailed = true;
            break;
        }
        if (got < 11) break;  // a header cut short: there is no tag to hand on
        gState.tagType = word[0];
        gState.dataSize = BigEndian(word + 1, 3);
        gState.timeStamp = (static_cast<uint32_t>(word[7]) << 24) | BigEndian(word + 4, 3);
        if (gState.dataSize > gState.tagBuffer.size()) gState.tagBuffer.assign(gState.dataSize, 0);
        got = gState.dataSize ? source.Read(gState.tagBuffer.data(), gState.dataSize) : 0;
        if (got < 0) {
            gState.readFailed = true;
            break;
        }
        gState.readSize = static_cast<uint32_t>(got);
        gState.position += gState.dataSize;
        if (source.Read(word, 4) < 0) gState.readFailed = true;
        gState.position += 4;

        if (gState.tagType != kTagAudio && gState.tagType != kTagVideo && gState.tagType != kTagScript) continue;
        ++gState.tagsCounted;
        if (gState.tagType == kTagAudio) {
            ++gState.tagsAudio;
            ReadAudioTag();
        } else if (gState.tagType == kTagVideo) {
            ++gState.tagsVideo;
            ReadVideoTag();
            modAVIWriter::State().timeStamps.Add(static_cast<int32_t>(gState.timeStamp));
        } else {
            ++gState.tagsScript;
        }
        if (++step > 5) {
            UpdateDisplay();
            step = 0;
        }
        ui::DoEventsIfBusy();
    }

    modAPI::CloseAudioFile();
    modAVIWriter::WriteAviIndex();
    modAVIWriter::FinishAviHeader();
    modAVIWriter::CloseAviFile();

    if (!ours()) return;
    bool failed = false;
    auto& audio = modAPI::AudioState();
    if (audio.writeFailed) {
        failed = true;
        ui::Message(flvextract::WriteFailedText(L"audio", audio.path), L"错误", MsgIcon::Error, MsgButtons::Ok);
    }
    auto& avi = modAVIWriter::State();
    if (avi.writeFailed) {
        failed = true;
        ui::Message(flvextract::WriteFailedText(L"video", avi.path), L"错误", MsgIcon::Error, MsgButtons::Ok);
    }
    if (gState.readFailed) {
        failed = true;
        ui::Message(L"读取 FLV 文件 " + gState.sourcePath + L" 时出错，提取没有完成！", L"错误", MsgIcon::Error,
                    MsgButtons::Ok);
    }
    ShowCounts();
    ui::Progress(0);
    ui::Caption(CutMp3Control::lblProgressText, failed ? L"提取失败。" : L"提取完毕。");
}

}  // namespace modFLVReader
