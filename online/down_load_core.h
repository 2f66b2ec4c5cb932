// The download control's behaviour without a window: the texts, the header check, the receive loop,
// pause and cancel, the overwrite prompt and the formatting rules. No <windows.h>; tested natively
// against a fake transfer. The control (down_load.h) runs it over its Inet control I1.
//
// Sound where the old control was not: only 200 (206 with the asked range when resuming) is a
// success; the file is written to "<path>.part" and renamed over the target only when exactly the
// announced length (or, without one, a cleanly ended body) arrived; every write is checked; elapsed
// time comes from a monotonic clock; byte counts are 64-bit inside and clamped in the 32-bit events.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// Speed text: 0..1023 -> "N Byt/S", 1024..1048575 -> "N KB/S" (N rounded half to even), else "".
std::wstring FormatRate(double bytesPerSecond);
// Time-left text "hh:mm:ss" by the control's three ranges (0..59, 60..3599, the rest).
std::wstring FormatTimeLeft(float seconds);
// The save path with the address's extension: both cut at the first "." of their last six
// characters. nullopt when the address or the path has five characters or fewer.
std::optional<std::wstring> KeepUrlExtension(std::wstring_view url, std::wstring_view saveLocation);

// The nine events of the download control, in declaration order, with their argument names: the
// engine raises them, the control hands them to its host's handler (the manager's queue).
class DownLoadEvents {
public:
    virtual ~DownLoadEvents() = default;
    virtual void DLComplete() {}
    virtual void DLError(const std::wstring& lpErrorDescription) {}
    virtual void DLECode(std::int32_t lErrorCode) {}
    virtual void RecievedBytes(std::int32_t lnumBYTES) {}
    virtual void Percent(std::int32_t lPercent) {}
    virtual void StatusChange(const std::wstring& lpStatus) {}
    virtual void Rate(const std::wstring& lpRate) {}
    virtual void TimeLeft(const std::wstring& lpTime) {}
    virtual void ConnectionState(const std::wstring& strState) {}
};

// A file being written.
class DownLoadOutput {
public:
    virtual ~DownLoadOutput() = default;
    virtual bool Write(const std::uint8_t* data, std::size_t count) = 0;
    virtual bool Close() = 0;  // false when buffered bytes could not be written
    virtual std::wstring FailureText() const = 0;  // the system's words for the last failure
};

// What the engine needs of its platform: the transfer control (I1), files, dialogs, the clock and
// the message pump. Failures of the transfer are thrown (runtime::Error).
class DownLoadSite {
public:
    virtual ~DownLoadSite() = default;
    // transfer
    virtual void Execute(const std::wstring& url, const std::wstring& requestHeaders) = 0;
    virtual bool StillExecuting() = 0;
    virtual std::wstring Header() = 0;  // the whole header block, from the status line on
    virtual std::wstring HeaderField(const std::wstring& name) = 0;
    virtual std::vector<std::uint8_t> Chunk(std::int32_t size) = 0;  // empty: the body ended
    virtual void Abort() = 0;
    // waiting: lets pending interface events run until done() (or the host goes away)
    virtual void WaitUntil(const std::function<bool()>& done) = 0;
    virtual bool Closing() = 0;  // the host form is unloading
    virtual double Seconds() = 0;  // a monotonic clock
    // connection state flags (1 modem, 2 LAN, 4 proxy) and whether connected
    virtual bool ConnectedState(unsigned& flags) = 0;
    // files
    virtual bool FileExists(const std::wstring& path) = 0;
    virtual std::int64_t FileLength(const std::wstring& path) = 0;  // -1 when missing
    // Opens for writing: emptied (append false) or positioned after its last byte (append true).
    virtual std::unique_ptr<DownLoadOutput> OpenFile(const std::wstring& path, bool append, std::wstring& failure) = 0;
    virtual bool MoveOver(const std::wstring& from, const std::wstring& to, std::wstring& failure) = 0;
    // dialogs (the runtime's message and input boxes)
    virtual int MsgBox(const std::wstring& prompt, int buttons, const std::wstring& title) = 0;
    virtual std::wstring InputBox(const std::wstring& prompt, const std::wstring& title, const std::wstring& defaultText) = 0;
};

class DownLoadEngine {
public:
    static constexpr wchar_t kDefaultUrl[] = L"http://www.example.com/video.flv";
    static constexpr wchar_t kDefaultSaveLocation[] = L"C:\\File1.tmp";
    static constexpr std::int32_t kDefaultChunk = 1024;
    static constexpr wchar_t kPartSuffix[] = L".part";

    DownLoadEngine(DownLoadSite& site, DownLoadEvents& events);
    explicit DownLoadEngine(DownLoadSite& site);  // no handler of the events yet
    ~DownLoadEngine();
    DownLoadEngine(const DownLoadEngine&) = delete;
    DownLoadEngine& operator=(const DownLoadEngine&) = delete;
    // Another handler of the events (nullptr: none).
    void Listen(DownLoadEvents* events);

    // stored properties
    std::wstring Url = kDefaultUrl;
    std::int32_t CHUNK = kDefaultChunk;  // the control's setter refuses values below 1
    std::wstring SaveLocation = kDefaultSaveLocation;
    bool KeepType = false;
    bool OnlineCheck = false;
    bool PromptOverwrite = false;

    // read-only state
    std::int64_t FileSize() const { return fileSize_; }
    bool FileExists() const { return fileExists_; }
    bool ResumeSupported() const { return resumeSupported_; }
    bool Connected() const { return connected_; }
    bool InDL() const { return inDL_; }
    bool CPause() const { return cPause_; }
    bool CCancel() const { return cCancel_; }
    // Bytes of the running (or last) transfer, and whether the server announced a length.
    std::int64_t ReceivedTotal() const { return receivedTotal_; }
    bool LengthKnown() const { return lengthKnown_; }

    void GetFileInformation();
    void DownLoad();
    void DLResume();
    void Pause(bool blnPause);
    void Cancel();

private:
    struct Receive;
    bool CheckOnline();
    bool OnlineGate();
    // A cancel asked (or the host closing) while the server was asked ends the request: code 4 and
    // `text`, the size forgotten with `forgetSize`. True when it did.
    bool CancelledAsking(const wchar_t* text, bool forgetSize);
    // The three digits of the answer's status line ("" for a header too short to hold them).
    static std::wstring StatusCode(const std::wstring& header);
    void FailReceive(const std::wstring& detail);
    void Busy(const std::function<bool()>& done);
    std::optional<std::wstring> ChoosePath(const std::wstring& path);
    void RunLoop(std::unique_ptr<DownLoadOutput> file, const std::wstring& part, const std::wstring& target,
                 std::int64_t existing);

    DownLoadSite& site_;
    DownLoadEvents* events_ = nullptr;
    std::int64_t fileSize_ = 0;
    bool lengthKnown_ = false;
    bool bodyReady_ = false;  // a 200 answer's body waits to be read
    bool fileExists_ = false;
    bool resumeSupported_ = false;
    bool connected_ = false;
    bool inDL_ = false;
    bool cPause_ = false;
    bool cCancel_ = false;
    bool busy_ = false;  // a step waits for the server or reads the body
    double startTime_ = 0;
    std::int64_t receivedTotal_ = 0;
    double bytesPerSecond_ = 0;
    double secondsLeft_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace online
