#include "flvextract/flv_reader.h"

#include <algorithm>

#include "flvextract/avi_writer.h"
#include "flvextract/dialog_link.h"
#include "flvextract/flv_format.h"
#include "flvextract/mp3_output.h"
#include "flvextract/text.h"

namespace modFLVReader {

using flvextract::CutMp3Control;
using flvextract::MsgButtons;
using flvextract::MsgIcon;
namespace ui = flvextract::ui;

namespace {

constexpr size_t kInitialBuffer = 4096;
using flvextract::kTagAudio;
using flvextract::kTagScript;
using flvextract::kTagVideo;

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

// Picture size of the first video tag; width and height stay 0 when the tag is too short to hold it.
void PictureSize(int codec, int32_t& width, int32_t& height, int& hAdjust, int& vAdjust) {
    flvextract::PictureSize size = flvextract::ReadPictureSize(codec, Payload(), gState.readSize);
    if (size.sizeCode >= 0) gState.pictureSizeCode = size.sizeCode;
    width = size.width;
    height = size.height;
    hAdjust = size.hAdjust;
    vAdjust = size.vAdjust;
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
    unsigned char header[flvextract::kFlvHeaderBytes] = {};
    int64_t got = gState.source.Read(header, 4);
    gState.position = 4;
    flvextract::FlvHeader parsed;
    auto check = flvextract::ParseFlvHeader(header, static_cast<size_t>(std::max<int64_t>(got, 0)), parsed);
    if (check == flvextract::FlvHeaderCheck::NotFlv) {
        CloseFlvFile();
        return false;
    }
    if (check == flvextract::FlvHeaderCheck::BadVersion) {
        ui::Message(L"不支持的 FLV 文件版本 " + std::to_wstring(parsed.version) + L"，只能读取版本 1 的文件。",
                    L"错误", MsgIcon::Error, MsgButtons::Ok);
        CloseFlvFile();
        return false;
    }
    // the rest of the header must be there: its fields are not guessed
    got = gState.source.Read(header + 4, 5);
    if (got != 5 || flvextract::ParseFlvHeader(header, sizeof header, parsed) != flvextract::FlvHeaderCheck::Ok) {
        CloseFlvFile();
        return false;
    }
    gState.hasAudio = parsed.hasAudio;
    gState.hasVideo = parsed.hasVideo;
    ui::SetCheck(CutMp3Control::chkFlagVideo, gState.hasVideo);
    ui::SetCheck(CutMp3Control::chkFlagAudio, gState.hasAudio);
    gState.dataOffset = parsed.dataOffset;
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
        flvextract::AudioTagFormat format = flvextract::DecodeAudioByte(Payload()[0]);
        gState.soundFormat = format.soundFormat;
        gState.soundRate = format.soundRate;
        gState.soundSize = format.soundSize;
        gState.soundType = format.soundType;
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
        flvextract::FlvTagHeader tag = flvextract::ParseTagHeader(word);
        gState.tagType = tag.type;
        gState.dataSize = tag.dataSize;
        gState.timeStamp = tag.timeStamp;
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
