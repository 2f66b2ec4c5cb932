// Buffered file access for the extraction formats, kept free of <windows.h>: one implementation over
// the Win32 file functions, one over POSIX, so the format code is tested natively and under Wine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace flvextract {

class File {
public:
    enum class Mode {
        Read,       // existing file, others may only read it while it is open
        CreateNew,  // fails when the name exists
        Replace,    // created or truncated to zero length
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;  // closes what this one held

    // Every mode denies writers other than this object: a source being read can never be truncated
    // by an output that names it, in whatever spelling, and two outputs cannot share one file.
    bool Open(const std::wstring& path, Mode mode);
    bool IsOpen() const { return handle_ != kNone; }

    // Bytes read; fewer at the end of the file, -1 when reading failed.
    int64_t Read(void* data, int64_t count);
    // False once any write (now or an earlier buffered one) failed.
    bool Write(const void* data, size_t count);
    bool Seek(int64_t position);
    int64_t Size();  // -1 when unknown
    // False when buffered data could not be written.
    bool Close();

private:
    static constexpr intptr_t kNone = -1;
    bool Flush();

    intptr_t handle_ = kNone;
    bool writable_ = false;
    bool failed_ = false;
    std::vector<unsigned char> buffer_;
    size_t bufferPos_ = 0;  // next byte to hand out (reading)
    size_t bufferLen_ = 0;  // bytes held
};

// Platform primitives behind File (file_posix.cpp / file_win32.cpp).
namespace native {
intptr_t Open(const std::wstring& path, File::Mode mode);  // -1 on failure
int64_t Read(intptr_t h, void* data, int64_t count);         // -1 on failure
bool Write(intptr_t h, const void* data, size_t count);
bool Seek(intptr_t h, int64_t position);
int64_t Size(intptr_t h);
bool Close(intptr_t h);
}  // namespace native

}  // namespace flvextract
