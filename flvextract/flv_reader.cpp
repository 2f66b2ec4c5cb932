#include "flvextract/flv_reader.h"

#include <algorithm>

#include "flvextract/avi_writer.h"
#include "flv/flv_format.h"
#include "flvextract/api_mp3_output.h"
#include "flvextract/text.h"

using namespace flv;  // the container's fields

namespace flvextract {

namespace {

constexpr size_t kInitialBuffer = 4096;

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
        case kCodecH263: return L"Sorenson H.263";
        case kCodecScreen: return L"Screen Video";
        case kCodecVp6: return L"On2 VP6";
        case kCodecVp6Alpha: return L"On2 VP6 with alpha channel";
        case kCodecScreen2: return L"Screen Video version 2";
        default: return L"";
    }
}

std::wstring FourCC(int codec) {
    switch (codec) {
        case kCodecH263: return L"FLV1";
        case kCodecVp6:
        case kCodecVp6Alpha: return L"FLV4";
        default: return L"";
    }
}

// A tag whose declared payload runs past the end of the file is either the last tag of a file cut
// short (nothing after it) or a damaged size field with whole tags behind it. Within the bytes read
// as its payload, look for the size word that would close it followed by a whole tag.
bool WholeTagInside(const unsigned char* p, size_t length) {
    for (size_t at = 0; at + kPreviousTagSizeBytes + kTagHeaderBytes + kPreviousTagSizeBytes <= length; ++at) {
        if (BigEndian32(p + at) != kTagHeaderBytes + at) continue;
        const unsigned char* next = p + at + kPreviousTagSizeBytes;
        if (next[0] != kTagAudio && next[0] != kTagVideo && next[0] != kTagScript) continue;
        const std::optional<FlvTagHeader> header = ParseTagHeader(next, length - at - kPreviousTagSizeBytes);
        if (!header) continue;
        const FlvTagHeader& tag = *header;
        size_t end = at + kPreviousTagSizeBytes + kTagHeaderBytes + tag.dataSize;
        if (end + kPreviousTagSizeBytes <= length && PreviousTagSizeMatches(BigEndian32(p + end), tag)) return true;
    }
    return false;
}

// A tag header where a tag should begin: a known type, stream id 0 and a payload within the
// `bytesLeft` from the header's first byte on.
bool PlausibleTagHeader(const FlvTagHeader& tag, int64_t bytesLeft) {
    return (tag.type == kTagAudio || tag.type == kTagVideo || tag.type == kTagScript) && tag.streamId == 0 &&
           static_cast<int64_t>(kTagHeaderBytes) + tag.dataSize <= bytesLeft;
}

}  // namespace

void Extraction::ShowCounts() {
    Caption(CutMp3Control::lblTagTotal, std::to_wstring(reader.tagsCounted));
    Caption(CutMp3Control::lblTagVideo, std::to_wstring(reader.tagsVideo));
    Caption(CutMp3Control::lblTagAudio, std::to_wstring(reader.tagsAudio));
    Caption(CutMp3Control::lblTagScript, std::to_wstring(reader.tagsScript));
    Caption(CutMp3Control::lblVideoFrames, reader.framesText);
    Caption(CutMp3Control::lblAudioFormat, reader.audioFormatText);
}

void Extraction::UpdateDisplay() {
    ShowCounts();
    int64_t kb = RoundHalfEven(reader.position, 1024);
    Caption(CutMp3Control::lblProgressText, L"正在提取... " + std::to_wstring(kb) + L"KB");
    int64_t percent = reader.fileSize > 0 ? RoundHalfEven(reader.position * 100, reader.fileSize) : 100;
    Progress(static_cast<int>(std::min<int64_t>(percent, 100)));
}

void Extraction::UpdateFramesText() {
    reader.framesText = std::to_wstring(reader.keyFrames) + L" K, " + std::to_wstring(reader.interFrames) + L" I";
    if (reader.codecId == kCodecH263) reader.framesText += L", " + std::to_wstring(reader.disposableFrames) + L" DI";
}

void Extraction::ResetReader() {
    reader = ReaderState{};
    reader.tagBuffer.Reserve(kInitialBuffer);
}

void Extraction::CloseSource() { reader.source.Close(); }

bool Extraction::Open(const std::wstring& path) {
    ResetReader();
    if (!reader.source.Open(path, runtime::File::Mode::Read)) return false;
    reader.sourcePath = path;
    reader.fileSize = std::max<int64_t>(reader.source.Size(), 0);
    unsigned char header[kFlvHeaderBytes] = {};
    int64_t got = reader.source.Read(header, 4);
    reader.position = 4;
    FlvHeader parsed;
    FlvHeaderCheck check = ParseFlvHeader(header, static_cast<size_t>(std::max<int64_t>(got, 0)), parsed);
    if (check == FlvHeaderCheck::NotFlv) {
        CloseSource();
        return false;
    }
    if (check == FlvHeaderCheck::BadVersion) {
        Message(L"不支持的 FLV 文件版本 " + std::to_wstring(parsed.version) + L"，只能读取版本 1 的文件。", L"错误",
                MsgIcon::Error, MsgButtons::Ok);
        CloseSource();
        return false;
    }
    // the rest of the header must be there: its fields are not guessed
    got = reader.source.Read(header + 4, 5);
    if (got != 5 || ParseFlvHeader(header, sizeof header, parsed) != FlvHeaderCheck::Ok) {
        CloseSource();
        return false;
    }
    reader.hasAudio = parsed.hasAudio;
    reader.hasVideo = parsed.hasVideo;
    SetCheck(CutMp3Control::chkFlagVideo, reader.hasVideo);
    SetCheck(CutMp3Control::chkFlagAudio, reader.hasAudio);
    reader.dataOffset = parsed.dataOffset;
    reader.position = 9;
    // a first tag block beyond the end is a damaged header, not an empty file
    if (reader.dataOffset > reader.fileSize || !reader.source.Seek(reader.dataOffset)) {
        CloseSource();
        Caption(CutMp3Control::lblProgressText, L"提取失败。");
        return false;
    }
    reader.position = reader.dataOffset;
    return true;
}

void Extraction::ReadAudioTag() {
    if (!reader.firstAudioDone) {
        // a tag without its format byte cannot decide the format; the next one does
        if (reader.readSize == 0) return;
        reader.audioDummy = !Checked(CutMp3Control::chkAudio);
        AudioTagFormat format = DecodeAudioByte(Payload()[0]);
        reader.soundFormat = format.soundFormat;
        reader.soundRate = format.soundRate;
        reader.soundSize = format.soundSize;
        reader.soundType = format.soundType;
        Caption(CutMp3Control::lblAudioCodec, AudioCodecText(reader.soundFormat));
        reader.audioFormatText = SoundRateText(reader.soundRate) + (reader.soundSize ? L", 16 Bit" : L", 8 Bit") +
                                 (reader.soundType ? L", Stereo" : L", Mono");
        if (reader.soundFormat != 2 && !reader.audioDummy) {
            Message(L"此 FLV 文件的音频不是 MP3 格式 (" + AudioCodecText(reader.soundFormat) +
                        L")，切换到虚拟模式(跳过提取音频)。",
                    L"错误", MsgIcon::Information, MsgButtons::Ok);
            reader.audioDummy = true;
        }
        OpenAudio();
        reader.firstAudioDone = true;
    }
    if (!reader.audioDummy) WriteAudio();
}

void Extraction::ReadVideoTag() {
    if (!reader.firstVideoDone) {
        if (reader.readSize == 0) return;
        reader.videoDummy = !Checked(CutMp3Control::chkVideo);
        if (reader.videoDummy) {
            reader.firstVideoDone = true;
            return;
        }
        reader.frameType = FrameType(Payload()[0]);
        reader.codecId = CodecId(Payload()[0]);
        std::wstring codecText = VideoCodecText(reader.codecId);
        if (!codecText.empty()) Caption(CutMp3Control::lblVideoCodec, codecText);
        std::wstring fourCC = FourCC(reader.codecId);
        if (!fourCC.empty()) {
            avi.fourCC = fourCC;
        } else {
            Message(L"The video format of this FLV file is not supported. Switching to Dummy mode (skip extracting video)",
                    L"Warning", MsgIcon::Warning, MsgButtons::Ok);
            reader.videoDummy = true;
        }
        PictureSize size = ReadPictureSize(reader.codecId, Payload(), reader.readSize);
        if (size.sizeCode >= 0) reader.pictureSizeCode = size.sizeCode;
        avi.width = size.width;
        avi.height = size.height;
        std::wstring format =
            std::to_wstring(size.width + size.hAdjust) + L"x" + std::to_wstring(size.height + size.vAdjust);
        if (size.hAdjust != 0 || size.vAdjust != 0)
            format += L" (crop to " + std::to_wstring(size.width) + L"x" + std::to_wstring(size.height) + L")";
        Caption(CutMp3Control::lblVideoFormat, format);
        OpenAvi();
        WriteAviHeader();
        reader.firstVideoDone = true;
    }
    if (reader.videoDummy) return;
    if (reader.readSize > 0) {
        reader.frameType = FrameType(Payload()[0]);
        reader.codecId = CodecId(Payload()[0]);
    } else {
        reader.frameType = 0;  // nothing to count; the chunk is empty
    }
    switch (reader.frameType) {
        case 1: ++reader.keyFrames; break;
        case 2: ++reader.interFrames; break;
        case 3: ++reader.disposableFrames; break;
        default: break;
    }
    WriteAviFrame();
    UpdateFramesText();
}

void Extraction::Extract() {
    if (!reader.source.IsOpen()) return;
    // The run belongs to the dialog that started it. When that dialog goes away or another run
    // starts from inside the message pump, this run stops and only closes its own files.
    if (!Live()) {
        CloseSource();
        return;
    }
    runtime::File& source = reader.source;
    unsigned char word[kTagHeaderBytes];
    if (source.Read(word, 4) < 0) reader.readFailed = true;
    reader.position += 4;
    int step = 0;
    while (!reader.readFailed && reader.position < reader.fileSize && Live()) {
        const int64_t tagStart = reader.position;
        int64_t got = source.Read(word, kTagHeaderBytes);
        reader.position += kTagHeaderBytes;
        if (got < 0) {
            reader.readFailed = true;
            break;
        }
        // a header cut short: no tag to hand on
        const std::optional<FlvTagHeader> header = ParseTagHeader(word, static_cast<size_t>(got));
        if (!header) break;
        const FlvTagHeader& tag = *header;
        reader.tagType = tag.type;
        reader.dataSize = tag.dataSize;
        reader.timeStamp = tag.timeStamp;
        // the buffer holds what the file can still give, not what a damaged size claims
        const int64_t left = std::max<int64_t>(reader.fileSize - reader.position, 0);
        const uint32_t want = static_cast<uint32_t>(std::min<int64_t>(reader.dataSize, left));
        reader.tagBuffer.Reserve(want);
        got = want ? source.Read(reader.tagBuffer.data(), want) : 0;
        if (got < 0) {
            reader.readFailed = true;
            break;
        }
        reader.readSize = static_cast<uint32_t>(got);
        reader.position += reader.dataSize;
        unsigned char sizeWord[kPreviousTagSizeBytes];
        int64_t sizeGot = reader.dataSize > left ? 0 : source.Read(sizeWord, kPreviousTagSizeBytes);
        if (sizeGot < 0) reader.readFailed = true;
        reader.position += kPreviousTagSizeBytes;

        bool damaged;
        if (reader.dataSize > left) {
            damaged = WholeTagInside(reader.tagBuffer.data(), reader.readSize);  // else: cut short by the end
        } else if (sizeGot == static_cast<int64_t>(kPreviousTagSizeBytes) &&
                   !PreviousTagSizeMatches(BigEndian32(sizeWord), tag)) {
            // writers are known to get the back-pointer wrong: the tag's own size decides, unless
            // what follows is no tag header
            unsigned char next[kTagHeaderBytes];
            int64_t nextGot = source.Read(next, kTagHeaderBytes);
            if (nextGot < 0) reader.readFailed = true;
            const std::optional<FlvTagHeader> nextTag =
                nextGot > 0 ? ParseTagHeader(next, static_cast<size_t>(nextGot)) : std::nullopt;
            damaged = nextTag && !PlausibleTagHeader(*nextTag, reader.fileSize - reader.position);
            if (nextGot > 0 && !source.Seek(reader.position)) reader.readFailed = true;
        } else {
            damaged = false;
        }
        if (damaged) {
            reader.damagedAt = tagStart;
            break;
        }

        if (reader.tagType != kTagAudio && reader.tagType != kTagVideo && reader.tagType != kTagScript) continue;
        ++reader.tagsCounted;
        if (reader.tagType == kTagAudio) {
            ++reader.tagsAudio;
            ReadAudioTag();
        } else if (reader.tagType == kTagVideo) {
            ++reader.tagsVideo;
            ReadVideoTag();
            // (the frame rate is measured within the first second: the stamps past the AVI's
            // frames are not kept)
            if (avi.timeStamps.GetCount() < avi.frameLimit) avi.timeStamps.Add(static_cast<int32_t>(reader.timeStamp));
        } else {
            ++reader.tagsScript;
        }
        if (++step > 5) {
            UpdateDisplay();
            step = 0;
        }
        DoEventsIfBusy();
    }

    CloseAudio();
    WriteAviIndex();
    FinishAviHeader();
    CloseAvi();

    if (!Live()) {
        CloseSource();
        return;
    }
    bool failed = createFailed;
    if (audio.writeFailed) {
        failed = true;
        Message(WriteFailedText(L"audio", audio.path), L"错误", MsgIcon::Error, MsgButtons::Ok);
    }
    if (avi.writeFailed) {
        failed = true;
        Message(WriteFailedText(L"video", avi.path), L"错误", MsgIcon::Error, MsgButtons::Ok);
    } else if (avi.full) {
        failed = true;
        Message(avi.frames >= avi.frameLimit ? AviFramesText(avi.path, avi.frameLimit) : AviFullText(avi.path), L"错误",
                MsgIcon::Error, MsgButtons::Ok);
    }
    if (reader.readFailed) {
        failed = true;
        Message(L"读取 FLV 文件 " + reader.sourcePath + L" 时出错，提取没有完成！", L"错误", MsgIcon::Error,
                MsgButtons::Ok);
    }
    if (reader.damagedAt >= 0) {
        failed = true;
        Message(DamagedFileText(reader.sourcePath, reader.damagedAt), L"错误", MsgIcon::Error, MsgButtons::Ok);
    }
    ShowCounts();
    Progress(0);
    Caption(CutMp3Control::lblProgressText, failed ? L"提取失败。" : L"提取完毕。");
}

}  // namespace flvextract

namespace modFLVReader {

ReaderState& State() { return flvextract::CurrentExtraction().reader; }

const unsigned char* Payload() { return flvextract::CurrentExtraction().Payload(); }

void ResetFlvReader() { flvextract::CurrentExtraction().ResetReader(); }

bool OpenFlvFile(const std::wstring& path) { return flvextract::BeginExtraction()->Open(path); }

void ExtractFlvStreams() {
    // held here: a run started inside the pump replaces the current one while this one finishes
    std::shared_ptr<flvextract::Extraction> run = flvextract::CurrentExtractionShared();
    run->Extract();
}

void CloseFlvFile() { flvextract::CurrentExtraction().CloseSource(); }

void ReadAudioTag() { flvextract::CurrentExtraction().ReadAudioTag(); }

void ReadVideoTag() { flvextract::CurrentExtraction().ReadVideoTag(); }

}  // namespace modFLVReader
