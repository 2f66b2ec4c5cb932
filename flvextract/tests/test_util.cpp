#include "flvextract/tests/test_util.h"

#include <algorithm>
#include <stdexcept>

#include "flvextract/avi_writer.h"
#include "flvextract/flv_reader.h"
#include "flvextract/api_mp3_output.h"
#include "flvextract/text.h"
#include "runtime/core/file.h"
#include "testsupport/testsupport.h"

namespace flvtest {

namespace fs = std::filesystem;

namespace {
void Put24(Bytes& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v >> 16));
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
void Put32(Bytes& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v >> 24));
    Put24(b, v);
}
}  // namespace

// Written through the extraction's own file class: it takes wide names on every platform.
void Flv::Write(const fs::path& path) const {
    runtime::File f;
    if (!f.Open(Text(path), runtime::File::Mode::Replace)) throw std::runtime_error("cannot write test file");
    Bytes b(signature.begin(), signature.end());
    if (signature.size() >= 3) {
        b.push_back(static_cast<unsigned char>(version));
        b.push_back(static_cast<unsigned char>(flags));
        Put32(b, dataOffset);
        f.Write(b.data(), b.size());
        f.Seek(dataOffset);
        b.clear();
        Put32(b, 0);
        int64_t at = dataOffset;  // where the bytes held in b go
        for (const Tag& t : tags) {
            int64_t size = t.zeros ? t.zeros : static_cast<int64_t>(t.data.size());
            b.push_back(static_cast<unsigned char>(t.type));
            Put24(b, static_cast<uint32_t>(size));
            Put24(b, t.timeStamp & 0xFFFFFF);
            b.push_back(static_cast<unsigned char>(t.timeStamp >> 24));
            Put24(b, 0);
            if (t.zeros) {
                f.Write(b.data(), b.size());
                at += static_cast<int64_t>(b.size()) + t.zeros;
                f.Seek(at);  // a hole
                b.clear();
            } else {
                b.insert(b.end(), t.data.begin(), t.data.end());
            }
            Put32(b, static_cast<uint32_t>(11 + size));
        }
    }
    bool ok = f.Write(b.data(), b.size()) && f.Close();
    if (!ok) throw std::runtime_error("cannot write test file");
    if (cutAfter >= 0) fs::resize_file(path, static_cast<uintmax_t>(cutAfter));
}

Tag AudioTag(unsigned char format, size_t payloadBytes, uint32_t timeStamp) {
    Tag t;
    t.type = 8;
    t.timeStamp = timeStamp;
    t.data.resize(payloadBytes);
    if (payloadBytes) t.data[0] = format;
    for (size_t i = 1; i < payloadBytes; ++i) t.data[i] = static_cast<unsigned char>(i * 7 + payloadBytes);
    return t;
}

Tag VideoTag(unsigned char frameAndCodec, Bytes codecData, uint32_t timeStamp) {
    Tag t;
    t.type = 9;
    t.timeStamp = timeStamp;
    t.data.assign(1 + codecData.size(), frameAndCodec);
    std::copy(codecData.begin(), codecData.end(), t.data.begin() + 1);
    return t;
}

Bytes H263Header(int sizeCode, int width, int height, size_t frameBytes) {
    Bytes out;
    uint64_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc = (acc << 1) | ((v >> i) & 1);
            if (++bits == 8) {
                out.push_back(static_cast<unsigned char>(acc));
                acc = 0;
                bits = 0;
            }
        }
    };
    put(1, 17);  // picture start code
    put(0, 5);   // version
    put(0, 8);   // temporal reference
    put(static_cast<uint32_t>(sizeCode), 3);
    if (sizeCode == 0) put(static_cast<uint32_t>(width), 8), put(static_cast<uint32_t>(height), 8);
    if (sizeCode == 1) put(static_cast<uint32_t>(width), 16), put(static_cast<uint32_t>(height), 16);
    while (bits) put(0, 1);
    while (out.size() < frameBytes) out.push_back(static_cast<unsigned char>(0x55 + out.size()));
    return out;
}

void RecordingDialog::Touch() {
    if (detached) ++callsAfterDetach;
}

std::wstring RecordingDialog::GetText(CutMp3Control box) {
    Touch();
    if (box == CutMp3Control::txtInputFile) return source;
    if (box == CutMp3Control::txtFolder) return folder;
    return L"";
}

bool RecordingDialog::GetCheck(CutMp3Control box) {
    Touch();
    switch (box) {
        case CutMp3Control::chkAudio: return audio;
        case CutMp3Control::chkVideo: return video;
        case CutMp3Control::chkTimeStamps: return timeStamps;
        default: return Flag(box);
    }
}

void RecordingDialog::SetCheck(CutMp3Control box, bool checked) {
    Touch();
    flags.emplace_back(box, checked);
}

void RecordingDialog::SetCaption(CutMp3Control label, const std::wstring& text) {
    Touch();
    captions.emplace_back(label, text);
}

void RecordingDialog::SetProgressValue(int value) {
    Touch();
    progress.push_back(value);
}

MsgAnswer RecordingDialog::ShowMessage(const std::wstring& text, const std::wstring& title, MsgIcon icon,
                                       MsgButtons buttons) {
    Touch();
    messages.push_back({text, title, icon, buttons});
    if (buttons != MsgButtons::YesNo) return MsgAnswer::Ok;
    if (answers.empty()) return MsgAnswer::No;
    MsgAnswer a = answers.front();
    answers.erase(answers.begin());
    return a;
}

void RecordingDialog::DoEventsIfBusy() {
    Touch();
    if (++pumps == detachAfterPumps) {
        flvextract::DetachDialog(this);
        detached = true;
    }
}

std::wstring RecordingDialog::Caption(CutMp3Control label, bool* set) const {
    for (auto it = captions.rbegin(); it != captions.rend(); ++it) {
        if (it->first == label) {
            if (set) *set = true;
            return it->second;
        }
    }
    if (set) *set = false;
    return L"";
}

bool RecordingDialog::EverCaptioned(CutMp3Control label, const std::wstring& prefix) const {
    for (const auto& [l, t] : captions)
        if (l == label && t.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

bool RecordingDialog::Flag(CutMp3Control box) const {
    for (auto it = flags.rbegin(); it != flags.rend(); ++it)
        if (it->first == box) return it->second;
    return false;
}

bool Extract(RecordingDialog& dialog) {
    flvextract::AttachDialog(&dialog);
    bool opened = modFLVReader::OpenFlvFile(dialog.source);
    if (opened) {
        modAPI::ResetAudioFile();
        modAVIWriter::InitAviWriter();
        modFLVReader::ExtractFlvStreams();
        modFLVReader::CloseFlvFile();
    }
    flvextract::DetachDialog(&dialog);
    return opened;
}

fs::path TestFolder(const std::string& name) {
    fs::path p = fs::path(testsupport::BinaryDir()) / "flvextract-tests" / PathOf(flvextract::FromUtf8(name));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

#ifdef _WIN32
fs::path PathOf(const std::wstring& text) { return fs::path(text); }
std::wstring Text(const fs::path& p) { return p.wstring(); }
#else
fs::path PathOf(const std::wstring& text) { return fs::path(flvextract::ToUtf8(text)); }
std::wstring Text(const fs::path& p) { return flvextract::FromUtf8(p.string()); }
#endif

std::wstring FolderText(const fs::path& p) { return Text(p / ""); }

Bytes ReadAll(const fs::path& p) {
    runtime::File f;
    if (!f.Open(Text(p), runtime::File::Mode::Read)) return {};
    Bytes b(static_cast<size_t>(std::max<int64_t>(f.Size(), 0)));
    b.resize(static_cast<size_t>(std::max<int64_t>(f.Read(b.data(), static_cast<int64_t>(b.size())), 0)));
    return b;
}

void WriteAll(const fs::path& p, const Bytes& data) {
    runtime::File f;
    if (!f.Open(Text(p), runtime::File::Mode::Replace) || !f.Write(data.data(), data.size()) || !f.Close())
        throw std::runtime_error("cannot write test file");
}

uint32_t Le32(const Bytes& b, size_t at) {
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<uint32_t>(b.at(at + 3)) << 24);
}

uint32_t Le16(const Bytes& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

std::string FourCC(const Bytes& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

}  // namespace flvtest
