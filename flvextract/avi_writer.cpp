#include "flvextract/avi_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flvextract/dialog_link.h"
#include "flvextract/flv_format.h"
#include "flvextract/flv_reader.h"
#include "flvextract/mp3_output.h"

namespace modAVIWriter {

using flvextract::CutMp3Control;
namespace ui = flvextract::ui;

namespace {

constexpr int kHeaderBytes = 224;

AviWriterState gAvi;

void Put32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void PutTag(unsigned char* p, const char* tag) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(tag[i]);
}

bool Writing() { return !modFLVReader::State().videoDummy && gAvi.file.IsOpen() && !gAvi.writeFailed; }

void Write(const void* data, size_t count) {
    if (!gAvi.file.Write(data, count)) gAvi.writeFailed = true;
}

void WriteTag(const char* tag) { Write(tag, 4); }

void WriteAt(int64_t offset, uint32_t value) {
    if (!gAvi.file.Seek(offset)) {
        gAvi.writeFailed = true;
        return;
    }
    WriteLongLE(value);
}

void WriteShortAt(int64_t offset, uint32_t value) {
    unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    if (!gAvi.file.Seek(offset)) {
        gAvi.writeFailed = true;
        return;
    }
    Write(b, 2);
}

const char* HandlerCode() { return gAvi.fourCC == L"FLV1" ? "FLV1" : "FLV4"; }

}  // namespace

AviWriterState& State() { return gAvi; }

int SkippedBytes(int codecId) { return flvextract::FrameDataOffset(codecId); }

void InitAviWriter() {
    gAvi.file.Close();
    gAvi.writeFailed = false;
    gAvi.path.clear();
    gAvi.width = gAvi.height = 0;
    gAvi.frames = gAvi.frameBytes = gAvi.indexBytes = 0;
    gAvi.timeStamps = clsDynamicArray();
    gAvi.index = clsDynamicArray();
}

bool OpenAviFile() {
    auto& reader = modFLVReader::State();
    if (reader.videoDummy) return true;
    gAvi.file.Close();
    gAvi.writeFailed = false;
    gAvi.path = ui::Text(CutMp3Control::txtFolder) + L"video.avi";
    return flvextract::CreateOutput(gAvi.file, gAvi.path, L"video", reader.videoDummy);
}

void WriteAviHeader() {
    if (!Writing()) return;
    unsigned char h[kHeaderBytes] = {};
    PutTag(h + 0, "RIFF");
    PutTag(h + 8, "AVI ");
    PutTag(h + 12, "LIST");
    Put32(h + 16, 192);
    PutTag(h + 20, "hdrl");
    PutTag(h + 24, "avih");
    Put32(h + 28, 56);
    Put32(h + 44, 16);  // has an index
    Put32(h + 56, 1);   // streams
    PutTag(h + 88, "LIST");
    Put32(h + 92, 116);
    PutTag(h + 96, "strl");
    PutTag(h + 100, "strh");
    Put32(h + 104, 56);
    PutTag(h + 108, "vids");
    PutTag(h + 112, HandlerCode());
    Put32(h + 148, 0xFFFFFFFFu);  // default quality
    PutTag(h + 164, "strf");
    Put32(h + 168, 40);
    Put32(h + 172, 40);
    h[184] = 1;   // planes
    h[186] = 24;  // bits per pixel
    PutTag(h + 188, HandlerCode());
    PutTag(h + 212, "LIST");
    PutTag(h + 220, "movi");
    Write(h, sizeof h);
}

void WriteAviFrame() {
    if (!Writing()) return;
    auto& reader = modFLVReader::State();
    // only what was read: a tag cut short by the end of the file gives the part it holds
    int64_t skip = SkippedBytes(reader.codecId);
    int64_t size = std::max<int64_t>(static_cast<int64_t>(reader.readSize) - skip, 0);
    gAvi.index.Add(reader.frameType == 1 ? 16 : 0);
    gAvi.index.Add(static_cast<int32_t>(static_cast<uint32_t>(gAvi.frameBytes + 4)));
    gAvi.index.Add(static_cast<int32_t>(size));
    WriteTag("00dc");
    WriteLongLE(static_cast<uint32_t>(size));
    if (size > 0) Write(modFLVReader::Payload() + skip, static_cast<size_t>(size));
    if (size & 1) {
        unsigned char pad = 0;
        Write(&pad, 1);
        ++size;
    }
    gAvi.frameBytes += 8 + size;
    ++gAvi.frames;
}

void WriteAviIndex() {
    if (!Writing()) return;
    gAvi.indexBytes = 16 * gAvi.frames + 8;
    WriteTag("idx1");
    WriteLongLE(static_cast<uint32_t>(16 * gAvi.frames));
    unsigned char entry[16];
    for (int64_t i = 0; i < gAvi.frames && !gAvi.writeFailed; ++i) {
        auto at = static_cast<int32_t>(3 * i);
        PutTag(entry, "00dc");
        Put32(entry + 4, static_cast<uint32_t>(gAvi.index.GetValue(at)));
        Put32(entry + 8, static_cast<uint32_t>(gAvi.index.GetValue(at + 1)));
        Put32(entry + 12, static_cast<uint32_t>(gAvi.index.GetValue(at + 2)));
        Write(entry, sizeof entry);
    }
}

void FinishAviHeader() {
    if (!Writing()) return;
    auto n = static_cast<uint32_t>(gAvi.frames);
    auto w = static_cast<uint32_t>(gAvi.width), h = static_cast<uint32_t>(gAvi.height);
    WriteAt(4, static_cast<uint32_t>(kHeaderBytes + gAvi.frameBytes + gAvi.indexBytes - 8));
    WriteAt(32, 0);
    WriteAt(48, n);
    WriteAt(64, w);
    WriteAt(68, h);
    gAvi.rate = 25;
    gAvi.scale = 1;
    CalcAviFrameRate();
    WriteAt(128, static_cast<uint32_t>(gAvi.scale));
    WriteAt(132, static_cast<uint32_t>(gAvi.rate));
    WriteAt(140, n);
    WriteShortAt(160, w);
    WriteShortAt(162, h);
    WriteAt(176, w);
    WriteAt(180, h);
    WriteAt(192, w * h * 6);
    WriteAt(216, static_cast<uint32_t>(gAvi.frameBytes + 4));
}

void CloseAviFile() {
    if (!gAvi.file.IsOpen()) return;
    if (!gAvi.file.Close()) gAvi.writeFailed = true;
}

void WriteLongLE(uint32_t value) {
    unsigned char b[4];
    Put32(b, value);
    Write(b, 4);
}

int32_t GreatestCommonDivisor(int32_t a, int32_t b) {
    while (b != 0) {
        int32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

void CalcAviFrameRate() {
    const clsDynamicArray& list = gAvi.timeStamps;
    int32_t count = list.GetCount() + 1;
    if (count <= 0) return;
    auto stamp = [&](int32_t i) { return static_cast<int64_t>(static_cast<uint32_t>(list.GetValue(i))); };
    // A stream that starts one second or more into the file is measured from its first frame.
    int64_t origin = stamp(0) >= 1000 ? stamp(0) : 0;
    int64_t k = count, t = stamp(count - 1) - origin;
    for (int32_t i = 0; i < count; ++i) {
        if (stamp(i) - origin >= 1000) {
            k = i;
            t = stamp(i) - origin;
            break;
        }
    }
    if (t <= 0) return;
    double x = static_cast<double>(k) / static_cast<double>(t) * 1000.0;
    double scaled = std::nearbyint(x * 1000.0);
    if (!(scaled >= 1.0 && scaled <= std::numeric_limits<int32_t>::max())) return;  // keeps 25/1
    int32_t rate = static_cast<int32_t>(scaled), scale = 1000;
    struct Snap {
        double low, high;
        int32_t rate, scale;
    };
    static constexpr Snap kSnaps[] = {
        {6.1, 6.4, 625, 100},       {7.4, 7.6, 75, 10},     {9.9, 10.1, 10, 1},
        {11.9, 11.999, 11998, 1000}, {12.4, 12.6, 125, 10},  {14.95, 14.99, 14985, 1000},
        {14.99, 15.1, 15, 1},        {23.9, 23.99, 23976, 1000}, {23.99, 24.2, 24, 1},
        {24.9, 25.2, 25, 1},         {29.9, 29.99, 2997, 100}, {29.99, 30.1, 30, 1},
    };
    if (x >= 5.9 && x <= 6.1) {
        rate = 5994;
        scale = 1000;
    } else {
        for (const Snap& s : kSnaps) {
            if (x > s.low && x <= s.high) {
                rate = s.rate;
                scale = s.scale;
                break;
            }
        }
    }
    int32_t d = GreatestCommonDivisor(rate, scale);
    gAvi.rate = rate / d;
    gAvi.scale = scale / d;
}

}  // namespace modAVIWriter
