// Buffered file access by wide path with 64-bit positions, kept free of <windows.h>: one
// implementation over the Win32 file functions (file_win.cpp), one over POSIX (file_posix.cpp), so
// portable code that reads or writes files is tested natively and under Wine alike.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

class File {
public:
    enum class Mode {
        Read,        // an existing file
        CreateNew,   // fails when the name exists
        Replace,     // created, or truncated to zero length
        Update,      // an existing file opened for writing, its bytes kept
        OpenAlways,  // opened for writing, its bytes kept; created when missing
    };
    // Who else may use the file while this object holds it.
    enum class Share {
        Readers,  // others may read; nobody else (this process included) may write
        Nobody,   // no other handle at all
        Anyone,   // read, write and delete by others (reading a store another program may replace)
    };
    // Why the last Open failed.
    enum class Failure { None, Exists, NotFound, Denied, NotAFile, InUse, Other };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;  // closes what this one held

    // Only plain disk files open: a folder, a device, a pipe or a FIFO never does.
    bool Open(const std::wstring& path, Mode mode, Share share = Share::Readers);
    bool IsOpen() const { return handle_ != kNone; }
    Failure LastFailure() const { return failure_; }
    // The system's own words for the last failure (empty when there is none).
    const std::wstring& FailureText() const { return failureText_; }

    // Bytes read; fewer at the end of the file, -1 when reading failed.
    int64_t Read(void* data, int64_t count);
    // False once any write (now or an earlier buffered one) failed.
    bool Write(const void* data, size_t count);
    bool Seek(int64_t position);
    int64_t Position() const { return position_; }
    int64_t Size();  // -1 when unknown
    // Cuts the file at the current position.
    bool Truncate();
    // Buffered bytes written and the file's data on disk.
    bool Sync();
    // False when buffered data could not be written.
    bool Close();

    // Platform side (file_win.cpp / file_posix.cpp).
    struct Native {
        static intptr_t Open(const std::wstring& path, Mode mode, Share share, Failure& failure, std::wstring& text);
        // One read or write of at most kPiece bytes: the bytes moved (0 at the end of the file), -1 on
        // failure; the loops over them are the portable side's.
        static constexpr size_t kPiece = size_t{1} << 30;
        static int64_t ReadSome(intptr_t h, void* data, size_t count);
        static int64_t WriteSome(intptr_t h, const void* data, size_t count);
        static bool Seek(intptr_t h, int64_t position);
        static int64_t Size(intptr_t h);
        static bool Truncate(intptr_t h);  // at the current position
        static bool Sync(intptr_t h);
        static bool Close(intptr_t h);
    };

private:
    static constexpr intptr_t kNone = -1;
    bool Flush();

    intptr_t handle_ = kNone;
    bool writable_ = false;
    bool failed_ = false;
    Failure failure_ = Failure::None;
    std::wstring failureText_;
    int64_t position_ = 0;  // of the next byte for the caller
    std::unique_ptr<unsigned char[]> buffer_;
    size_t bufferPos_ = 0;  // next byte to hand out (reading)
    size_t bufferLen_ = 0;  // bytes held
};

// Creates every missing folder of a path; true when it is a folder afterwards.
bool MakeFolders(const std::wstring& path);

enum class PathKind { Missing, PlainFile, Folder, Other };
// What a name stands for now (links followed).
PathKind KindOfPath(const std::wstring& path);

}  // namespace runtime
