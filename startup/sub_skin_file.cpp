#include "startup/sub_skin_file.h"

#include <windows.h>

#include <memory>

#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/pump.h"
#include "startup/fileio.h"
#include "startup/skin_carrier.h"

namespace SubSkinFile {

namespace {

std::wstring gTested;

struct CloseFile {
    void operator()(HANDLE h) const {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
// An open file (or INVALID_HANDLE_VALUE), closed when it goes.
class File : public std::unique_ptr<void, CloseFile> {
public:
    explicit File(HANDLE h) : unique_ptr(h) {}
    bool ok() const { return get() != INVALID_HANDLE_VALUE; }
};

HANDLE OpenForReading(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The unpacked description, made anew even when an older file of the name could not be deleted.
HANDLE CreateDescription(const std::wstring& to) {
    return CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

bool ReadExactly(HANDLE h, void* buffer, DWORD size) {
    DWORD got = 0;
    return ReadFile(h, buffer, size, &got, nullptr) && got == size;
}

bool WriteExactly(HANDLE h, const void* data, DWORD size) {
    DWORD put = 0;
    return size == 0 || (WriteFile(h, data, size, &put, nullptr) && put == size);
}

void ReportFailure() { runtime::MsgBox(L"发生了异常错误！", runtime::vbCritical, L"提示"); }

std::optional<SkinHeader> HeaderOf(HANDLE h) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) return std::nullopt;
    std::uint8_t head[kHeaderBytes];
    DWORD got = 0;
    if (!ReadFile(h, head, sizeof head, &got, nullptr)) return std::nullopt;
    return CheckSkinHeader(std::span<const std::uint8_t>(head, got), static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace

const std::wstring& LastTestedSkin() { return gTested; }

bool IsSkinFile(const std::wstring& path) {
    gTested = path;
    File f(OpenForReading(path));
    return f.ok() && HeaderOf(f.get()).has_value();
}

bool UnpackSkinPayload(void* skinFile, void* xmlFile) {
    HANDLE in = static_cast<HANDLE>(skinFile);
    HANDLE out = static_cast<HANDLE>(xmlFile);
    // The file may have changed since it was tested: its header is read and checked again.
    SetFilePointer(in, 0, nullptr, FILE_BEGIN);
    auto header = HeaderOf(in);
    if (!header) return false;
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(header->pixelOffset) + static_cast<LONGLONG>(kCarrierSkip);
    if (!SetFilePointerEx(in, start, nullptr, FILE_BEGIN)) return false;
    std::uint32_t left = header->payloadLength;
    std::uint8_t carriers[kGroupCarriers];
    std::uint8_t payload[kGroupPayload];
    while (left > 0) {
        runtime::DoEventsIfPending();
        if (!ReadExactly(in, carriers, sizeof carriers)) return false;
        UnpackGroup(carriers, payload);
        DWORD n = left < kGroupPayload ? left : static_cast<DWORD>(kGroupPayload);
        if (!WriteExactly(out, payload, n)) return false;
        left -= n;
    }
    return true;
}

void ExtractSkinXml(const std::wstring& to) {
    // Unpacked into a file of this process's own, then put in place whole: another copy starting
    // at the same time reads the description whole and never has it deleted under its writing.
    const std::wstring part = to + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
    bool ok = false;
    {
        File in(OpenForReading(gTested));
        File out(CreateDescription(part));
        ok = in.ok() && out.ok() && UnpackSkinPayload(in.get(), out.get());
    }
    // what was written before a failure stays, as it would have in place
    auto written = PubModel::detail::ReadWholeFile(part);
    DeleteFileW(part.c_str());
    if (!written || !PubModel::detail::PutWholeFile(to, *written)) ok = false;
    if (!ok) ReportFailure();
}

bool ExtractSkinXmlFromMemory(std::span<const std::uint8_t> skin, const std::wstring& to) {
    auto payload = ExtractPayload(skin);
    if (!payload) return false;
    return PubModel::detail::PutWholeFile(to, std::string(payload->begin(), payload->end()));
}

void ExtractSkinXmlFromFileBytes(std::span<const std::uint8_t> skin, const std::wstring& to) {
    if (!ExtractSkinXmlFromMemory(skin, to)) ReportFailure();
}

}  // namespace SubSkinFile
