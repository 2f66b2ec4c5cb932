#include "flvextract/avi_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flv/flv_format.h"

using namespace flv;  // the container's fields

namespace flvextract {

namespace {

constexpr int kHeaderBytes = 224;

void Put32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void PutTag(unsigned char* p, const char* tag) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(tag[i]);
}

}  // namespace

bool Extraction::AviWriting() const { return !reader.videoDummy && avi.file.IsOpen() && !avi.writeFailed; }

void Extraction::AviWrite(const void* data, size_t count) {
    if (!avi.file.Write(data, count)) avi.writeFailed = true;
}

void Extraction::AviWriteAt(int64_t offset, uint32_t value) {
    if (!avi.file.Seek(offset)) {
        avi.writeFailed = true;
        return;
    }
    WriteLongLE(value);
}

void Extraction::AviWriteShortAt(int64_t offset, uint32_t value) {
    unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    if (!avi.file.Seek(offset)) {
        avi.writeFailed = true;
        return;
    }
    AviWrite(b, 2);
}

void Extraction::InitAvi() {
    avi.file.Close();
    avi.writeFailed = false;
    avi.full = false;
    avi.path.clear();
    avi.width = avi.height = 0;
    avi.frames = avi.frameBytes = avi.indexBytes = 0;
    avi.timeStamps = clsDynamicArray();
    avi.index = clsDynamicArray();
}

bool Extraction::OpenAvi() {
    if (reader.videoDummy) return true;
    avi.file.Close();
    avi.writeFailed = false;
    avi.path = Text(CutMp3Control::txtFolder) + L"video.avi";
    return CreateOutput(avi.file, avi.path, L"video", reader.videoDummy);
}

void Extraction::WriteAviHeader() {
    if (!AviWriting()) return;
    const char* handler = avi.fourCC == L"FLV1" ? "FLV1" : "FLV4";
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
    PutTag(h + 112, handler);
    Put32(h + 148, 0xFFFFFFFFu);  // default quality
    PutTag(h + 164, "strf");
    Put32(h + 168, 40);
    Put32(h + 172, 40);
    h[184] = 1;   // planes
    h[186] = 24;  // bits per pixel
    PutTag(h + 188, handler);
    PutTag(h + 212, "LIST");
    PutTag(h + 220, "movi");
    AviWrite(h, sizeof h);
}

void Extraction::WriteAviFrame() {
    if (!AviWriting() || avi.full) return;
    // only what was read: a tag cut short by the end of the file gives the part it holds
    int64_t skip = FrameDataOffset(reader.codecId);
    int64_t size = std::max<int64_t>(static_cast<int64_t>(reader.readSize) - skip, 0);
    int64_t even = size + (size & 1);
    // RIFF sizes and index offsets are 32-bit: the file with this frame and its index entry must
    // still fit, else the video ends here (and the run is not called finished)
    int64_t fileAfter = kHeaderBytes + avi.frameBytes + 8 + even + 8 + 16 * (avi.frames + 1);
    if (fileAfter > avi.sizeLimit || avi.frames >= avi.frameLimit) {
        avi.full = true;
        return;
    }
    avi.index.Add(reader.frameType == 1 ? 16 : 0);
    avi.index.Add(static_cast<int32_t>(static_cast<uint32_t>(avi.frameBytes + 4)));
    avi.index.Add(static_cast<int32_t>(size));
    AviWrite("00dc", 4);
    WriteLongLE(static_cast<uint32_t>(size));
    if (size > 0) AviWrite(Payload() + skip, static_cast<size_t>(size));
    if (size & 1) {
        unsigned char pad = 0;
        AviWrite(&pad, 1);
    }
    avi.frameBytes += 8 + even;
    ++avi.frames;
}

void Extraction::WriteAviIndex() {
    if (!AviWriting()) return;
    avi.indexBytes = 16 * avi.frames + 8;
    AviWrite("idx1", 4);
    WriteLongLE(static_cast<uint32_t>(16 * avi.frames));
    unsigned char entry[16];
    for (int64_t i = 0; i < avi.frames && !avi.writeFailed; ++i) {
        auto at = static_cast<int32_t>(3 * i);
        PutTag(entry, "00dc");
        Put32(entry + 4, static_cast<uint32_t>(avi.index.GetValue(at)));
        Put32(entry + 8, static_cast<uint32_t>(avi.index.GetValue(at + 1)));
        Put32(entry + 12, static_cast<uint32_t>(avi.index.GetValue(at + 2)));
        AviWrite(entry, sizeof entry);
    }
}

void Extraction::FinishAviHeader() {
    if (!AviWriting()) return;
    auto n = static_cast<uint32_t>(avi.frames);
    auto w = static_cast<uint32_t>(avi.width), h = static_cast<uint32_t>(avi.height);
    AviWriteAt(4, static_cast<uint32_t>(kHeaderBytes + avi.frameBytes + avi.indexBytes - 8));
    AviWriteAt(32, 0);
    AviWriteAt(48, n);
    AviWriteAt(64, w);
    AviWriteAt(68, h);
    avi.rate = 25;
    avi.scale = 1;
    CalcAviFrameRate();
    AviWriteAt(128, static_cast<uint32_t>(avi.scale));
    AviWriteAt(132, static_cast<uint32_t>(avi.rate));
    AviWriteAt(140, n);
    AviWriteShortAt(160, w);
    AviWriteShortAt(162, h);
    AviWriteAt(176, w);
    AviWriteAt(180, h);
    // a custom H.263 size can reach 65535 x 65535: an image size that does not fit is left 0
    uint64_t image = uint64_t{w} * h * 6;
    AviWriteAt(192, image <= 0xFFFFFFFFu ? static_cast<uint32_t>(image) : 0);
    AviWriteAt(216, static_cast<uint32_t>(avi.frameBytes + 4));
}

void Extraction::CloseAvi() {
    if (!avi.file.IsOpen()) return;
    if (!avi.file.Close()) avi.writeFailed = true;
}

void Extraction::WriteLongLE(uint32_t value) {
    unsigned char b[4];
    Put32(b, value);
    AviWrite(b, 4);
}

void Extraction::CalcAviFrameRate() {
    const clsDynamicArray& list = avi.timeStamps;
    int32_t count = list.GetCount();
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
    int32_t d = modAVIWriter::GreatestCommonDivisor(rate, scale);
    avi.rate = rate / d;
    avi.scale = scale / d;
}

}  // namespace flvextract

namespace modAVIWriter {

AviWriterState& State() { return flvextract::CurrentExtraction().avi; }

void InitAviWriter() { flvextract::CurrentExtraction().InitAvi(); }
bool OpenAviFile() { return flvextract::CurrentExtraction().OpenAvi(); }
void WriteAviHeader() { flvextract::CurrentExtraction().WriteAviHeader(); }
void WriteAviFrame() { flvextract::CurrentExtraction().WriteAviFrame(); }
void WriteAviIndex() { flvextract::CurrentExtraction().WriteAviIndex(); }
void FinishAviHeader() { flvextract::CurrentExtraction().FinishAviHeader(); }
void CloseAviFile() { flvextract::CurrentExtraction().CloseAvi(); }
void CalcAviFrameRate() { flvextract::CurrentExtraction().CalcAviFrameRate(); }
void WriteLongLE(uint32_t value) { flvextract::CurrentExtraction().WriteLongLE(value); }

int32_t GreatestCommonDivisor(int32_t a, int32_t b) {
    while (b != 0) {
        int32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

}  // namespace modAVIWriter
