#include "online/down_load_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/core/convert.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/core/format.h"
#include "runtime/core/text.h"

namespace online {

namespace {

constexpr wchar_t kReceiving[] = L"Recieving File, Inputting DATA to File.";
constexpr wchar_t kAborted[] = L"Download Aborted Due To Error In Download!";
constexpr wchar_t kErrorFrom[] = L"Error Downloading File from : ";
constexpr wchar_t kNoConnection[] = L"No Connection Found!";
constexpr wchar_t kNoConnectionStatus[] = L"Download aborted, no connection present!";

// The runtime's message-box values the prompts use.
constexpr int kYesNo = 4, kCritical = 16, kExclamation = 48, kInformation = 64, kYes = 6;

std::wstring TwoDigits(double v) { return runtime::Format(v, L"00"); }

// The old runtime's Mod: both sides rounded to whole numbers, the sign of the dividend.
double ModWhole(double a, double b) { return std::fmod(runtime::Round(a), runtime::Round(b)); }

std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

bool FileNameChar(wchar_t c) {
    return c >= 0x20 && c != 0x7F && std::wstring_view(L"\\/:*?\"<>|").find(c) == std::wstring_view::npos;
}

// A whole number of bytes written in decimal digits (nothing else), or -1.
std::int64_t ParseLength(std::wstring_view text) {
    text = runtime::TrimBlanks(text);
    if (text.empty() || text.size() > 18) return -1;
    std::int64_t n = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return -1;
        n = n * 10 + (c - L'0');
    }
    return n;
}

// The reason a transfer step failed, in the transfer control's words.
std::wstring Describe(const std::exception& e) {
    if (auto* error = dynamic_cast<const runtime::Error*>(&e)) {
        std::wstring text = error->description.empty() ? runtime::ErrorText(error->number) : error->description;
        return text.empty() ? L"error " + std::to_wstring(error->number) : text;
    }
    return runtime::FromUtf8(e.what());
}

}  // namespace

std::wstring FormatRate(double v) {
    if (v >= 0 && v <= 1023) return std::to_wstring(static_cast<long long>(runtime::Round(v))) + L" Byt/S";
    if (v >= 1024 && v <= 1048575) return std::to_wstring(static_cast<long long>(runtime::Round(v / 1024))) + L" KB/S";
    return {};
}

std::wstring FormatTimeLeft(float seconds) {
    const double s = seconds;
    if (!std::isfinite(s)) return {};
    if (s >= 0 && s <= 59) return L"00:00:" + TwoDigits(s);
    if (s >= 60 && s <= 3599) return L"00:" + TwoDigits(runtime::Int(s / 60)) + L":" + TwoDigits(ModWhole(s, 60));
    return TwoDigits(runtime::Int(s / 3600)) + L":" + TwoDigits(ModWhole(runtime::Round(s / 60), 60)) + L":00";
}

std::optional<std::wstring> KeepUrlExtension(std::wstring_view url, std::wstring_view saveLocation) {
    if (url.size() <= 5 || saveLocation.size() <= 5) return std::nullopt;
    std::wstring_view urlTail = url.substr(url.size() - 6);
    std::size_t dot = urlTail.find(L'.');
    std::wstring_view ext = dot == std::wstring_view::npos ? url : urlTail.substr(dot + 1);
    // the extension comes from the address: it may not leave the chosen folder or name a device
    if (!std::all_of(ext.begin(), ext.end(), FileNameChar)) return std::nullopt;
    std::wstring_view pathTail = saveLocation.substr(saveLocation.size() - 6);
    std::size_t pathDot = pathTail.find(L'.');
    std::wstring out;
    if (pathDot != std::wstring_view::npos) out.assign(saveLocation.substr(0, saveLocation.size() - 6 + pathDot + 1));
    out.append(ext);
    return out;
}

// ---------------------------------------------------------------- the engine

DownLoadEngine::DownLoadEngine(DownLoadSite& site, DownLoadEvents& events) : site_(site), events_(&events) {}

DownLoadEngine::DownLoadEngine(DownLoadSite& site) : site_(site) { Listen(nullptr); }

void DownLoadEngine::Listen(DownLoadEvents* events) {
    static DownLoadEvents nobody;
    events_ = events ? events : &nobody;
}

DownLoadEngine::~DownLoadEngine() { *alive_ = false; }

void DownLoadEngine::Pause(bool blnPause) {
    cPause_ = blnPause;
    if (!blnPause) events_->StatusChange(L"Unpausing");
}

void DownLoadEngine::Cancel() {
    cCancel_ = true;
    // a step waiting for the server stops waiting now (its read fails and the request is noted)
    if (busy_) site_.Abort();
    events_->StatusChange(L"Cancelling..");
}

bool DownLoadEngine::CheckOnline() {
    unsigned flags = 0;
    bool connected = site_.ConnectedState(flags);
    if (flags & 1) events_->ConnectionState(L"Connected Via Modem.");
    if (flags & 2) events_->ConnectionState(L"Connected Via LAN.");
    if (flags & 4) events_->ConnectionState(L"Connected Through A Proxy.");
    return connected;
}

// Step 2 of DownLoad and DLResume: false (and the events raised) when the test found no connection.
bool DownLoadEngine::OnlineGate() {
    if (!OnlineCheck || connected_) return true;
    events_->DLECode(5);
    events_->DLError(kNoConnection);
    events_->StatusChange(kNoConnectionStatus);
    site_.Abort();
    bodyReady_ = false;
    return false;
}

void DownLoadEngine::Busy(const std::function<bool()>& done) {
    busy_ = true;
    site_.WaitUntil([&] { return done() || cCancel_ || site_.Closing(); });
    busy_ = false;
}

void DownLoadEngine::FailReceive(const std::wstring& detail) {
    inDL_ = false;
    bodyReady_ = false;
    std::wstring text = kErrorFrom + Url;
    if (!detail.empty()) text += L" (" + detail + L")";
    events_->DLError(text);
    events_->StatusChange(kAborted);
    events_->DLECode(1);
    site_.Abort();
}

bool DownLoadEngine::CancelledAsking(const wchar_t* text, bool forgetSize) {
    if (!cCancel_ && !site_.Closing()) return false;
    cCancel_ = false;
    if (forgetSize) fileSize_ = 0;
    site_.Abort();
    events_->DLECode(4);
    events_->StatusChange(text);
    return true;
}

std::wstring DownLoadEngine::StatusCode(const std::wstring& header) {
    return header.size() >= 12 ? header.substr(9, 3) : std::wstring();
}

void DownLoadEngine::GetFileInformation() {
    cCancel_ = false;
    bodyReady_ = false;
    lengthKnown_ = false;
    std::shared_ptr<bool> alive = alive_;
    if (OnlineCheck) {
        if (CheckOnline()) {
            connected_ = true;
        } else {
            site_.MsgBox(L"You are not currently connected to the internet!\r\nThe download will be aborted!", 0, {});
            connected_ = false;
            events_->DLECode(5);
            events_->DLError(kNoConnection);
            events_->StatusChange(kNoConnectionStatus);
            return;
        }
    }
    try {
        site_.Execute(Url, {});
    } catch (const std::exception&) {
        // an address the transfer control refuses: no header, and an earlier answer's never counts
        site_.Abort();
        fileSize_ = 0;
        events_->DLError(L"Error Reading File Headers.");
        events_->StatusChange(L"Error Reading File Headers!");
        events_->DLECode(3);
        return;
    }
    events_->StatusChange(L"Initiating Connection.");
    Busy([&] { return !site_.StillExecuting(); });
    if (!*alive) return;
    events_->StatusChange(L"Connection Accepted, Retrieving File Information.");
    if (CancelledAsking(L"cancelled.", true)) return;
    const std::wstring header = site_.Header();
    const std::wstring code = StatusCode(header);
    if (code == L"401") {
        events_->StatusChange(L"Unauthorized Access, Download Terminated!");
        events_->DLECode(401);
        events_->DLError(L"Unauthorized Access!");
        resumeSupported_ = false;
        site_.Abort();
        fileExists_ = true;
        fileSize_ = 0;
        return;
    }
    if (code == L"403") {
        events_->StatusChange(L"Access Denied, Download Terminated!");
        events_->DLECode(403);
        events_->DLError(L"Access Denied!");
        resumeSupported_ = false;
        fileExists_ = true;
        fileSize_ = 0;
        site_.Abort();
        return;
    }
    if (code == L"404") {
        events_->DLError(L"File Not Found!");
        events_->StatusChange(L"File Not Found!");
        events_->DLECode(2);
        fileExists_ = false;
        fileSize_ = 0;
        site_.Abort();
        return;
    }
    const bool statusLine = runtime::StartsWithNoCase(std::wstring_view(header), std::wstring_view(L"HTTP/")) &&
                            code.size() == 3 && std::all_of(code.begin(), code.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (statusLine && code != L"200") {
        // an error page is no video: it is never fetched as one
        fileSize_ = 0;
        FailReceive(L"HTTP status " + code);
        return;
    }
    if (statusLine) {
        resumeSupported_ = header.substr(5, 3) == L"1.1";
        fileExists_ = true;
        startTime_ = site_.Seconds() - 1;
        bodyReady_ = true;
    }
    const std::int64_t length = statusLine ? ParseLength(site_.HeaderField(L"Content-Length")) : -1;
    if (length < 0) {
        // no usable length: the body may still be fetched to its clean end by DownLoad
        fileSize_ = 0;
        events_->DLError(L"Error Reading File Headers.");
        events_->StatusChange(L"Error Reading File Headers!");
        events_->DLECode(3);
        return;
    }
    fileSize_ = length;
    lengthKnown_ = true;
    events_->StatusChange(L"Retrieving File Information Complete!");
}

// The overwrite prompt: the path to write, or nullopt when it cannot be asked for.
std::optional<std::wstring> DownLoadEngine::ChoosePath(const std::wstring& path) {
    if (!PromptOverwrite || !site_.FileExists(path)) return path;
    if (site_.MsgBox(L"Would you like to overwrite the file at: " + path + L" ?", kYesNo + kInformation, L"Overwrite?") == kYes)
        return path;
    for (;;) {
        std::wstring answer = site_.InputBox(L"Please type in a new file path and name.\r\nExample: C:\\File2.txt", L"New File...", path);
        if (answer.empty()) {
            site_.MsgBox(L"You didn't specify a file!", kExclamation, L"Error!");
            continue;
        }
        if (answer == path) {
            if (site_.MsgBox(L"You typed in the same file! Would you like type in a different file?", kYesNo + kCritical,
                             L"Try Again?") == kYes)
                continue;
            return path;
        }
        return answer;
    }
}

void DownLoadEngine::DownLoad() {
    if (cCancel_) return;
    if (!OnlineGate()) return;
    std::shared_ptr<bool> alive = alive_;
    std::wstring path = SaveLocation;
    if (KeepType) {
        auto kept = KeepUrlExtension(Url, SaveLocation);
        if (!kept) return FailReceive(L"no file extension can be taken from the address");
        path = *kept;
    }
    if (!bodyReady_) return FailReceive(L"no file information");
    auto chosen = ChoosePath(path);
    if (!*alive) return;
    path = *chosen;
    const std::wstring part = path + kPartSuffix;
    std::wstring failure;
    auto file = site_.OpenFile(part, false, failure);
    if (!file) return FailReceive(failure);
    events_->StatusChange(L"Opening " + path + L" For DATA Input.");
    RunLoop(std::move(file), part, path, 0);
}

void DownLoadEngine::DLResume() {
    if (cCancel_) return;
    if (!OnlineGate()) return;
    std::shared_ptr<bool> alive = alive_;
    const std::wstring path = SaveLocation;
    const std::wstring part = path + kPartSuffix;
    if (!site_.FileExists(part)) {
        events_->DLError(L"Resume File Not Found!");
        events_->DLECode(6);
        events_->StatusChange(L"Resume File Not Found, Aborting Download!");
        return;
    }
    if (!resumeSupported_) {
        events_->DLError(L"Resume Not Supported!");
        events_->DLECode(7);
        events_->StatusChange(L"Resume NotSupported, Aborting Download!");
        return;
    }
    const std::int64_t existing = site_.FileLength(part);
    if (existing < 0) return FailReceive(L"the partial file cannot be read");
    bodyReady_ = false;
    try {
        site_.Execute(Url, L"Range: bytes=" + std::to_wstring(existing) + L"-\r\n");
    } catch (const std::exception& e) {
        return FailReceive(Describe(e));
    }
    Busy([&] { return !site_.StillExecuting(); });
    if (!*alive) return;
    if (CancelledAsking(L"Cancelled.", false)) return;
    const std::wstring header = site_.Header();
    const std::wstring code = StatusCode(header);
    // only the asked range may be appended: a whole file sent again would double the start
    const std::wstring range = site_.HeaderField(L"Content-Range");
    const std::wstring expected = L"bytes " + std::to_wstring(existing) + L"-";
    if (code != L"206" || range.compare(0, expected.size(), expected) != 0)
        return FailReceive(code.empty() ? L"no reply" : L"HTTP status " + code);
    std::wstring failure;
    auto file = site_.OpenFile(part, true, failure);
    if (!file) return FailReceive(failure);
    events_->StatusChange(L"Opening " + path + L" For DATA Input.");
    RunLoop(std::move(file), part, path, existing);
}

void DownLoadEngine::RunLoop(std::unique_ptr<DownLoadOutput> file, const std::wstring& part, const std::wstring& target,
                             std::int64_t existing) {
    std::shared_ptr<bool> alive = alive_;
    inDL_ = true;
    receivedTotal_ = 0;
    const bool known = lengthKnown_;
    auto cancelled = [&] {
        cCancel_ = false;
        file->Close();
        inDL_ = false;
        bodyReady_ = false;
        site_.Abort();
        events_->DLECode(4);
        events_->StatusChange(L"Cancelled.");
    };
    auto fail = [&](const std::wstring& detail) {
        file->Close();
        FailReceive(detail);
    };
    for (;;) {
        if (cCancel_ || site_.Closing()) return cancelled();
        std::vector<std::uint8_t> piece;
        busy_ = true;
        try {
            piece = site_.Chunk(CHUNK);
        } catch (const std::exception& e) {
            busy_ = false;
            if (!*alive) return;
            if (cCancel_ || site_.Closing()) return cancelled();
            return fail(Describe(e));
        }
        busy_ = false;
        if (!*alive) return;
        if (!piece.empty() && !file->Write(piece.data(), piece.size())) return fail(file->FailureText());
        receivedTotal_ += static_cast<std::int64_t>(piece.size());
        const std::int64_t have = existing + receivedTotal_;
        if (known && have > fileSize_) return fail(L"more bytes than announced");
        double elapsed = site_.Seconds() - startTime_;
        if (elapsed <= 0) elapsed = 1e-3;
        bytesPerSecond_ = static_cast<double>(receivedTotal_) / elapsed;
        secondsLeft_ = bytesPerSecond_ > 0 ? static_cast<double>(fileSize_ - have) / bytesPerSecond_ : 0;
        events_->Rate(FormatRate(bytesPerSecond_));
        if (!*alive) return;
        events_->TimeLeft(known && bytesPerSecond_ > 0 ? FormatTimeLeft(static_cast<float>(secondsLeft_)) : std::wstring());
        if (!*alive) return;
        events_->RecievedBytes(Clamp32(have));
        if (!*alive) return;
        const std::int32_t percent =
            known && fileSize_ > 0 ? static_cast<std::int32_t>(std::min(100.0, runtime::Round(static_cast<double>(have) / static_cast<double>(fileSize_) * 100)))
                                   : 0;
        events_->Percent(percent);
        if (!*alive) return;
        events_->StatusChange(kReceiving);
        if (!*alive) return;
        if (cPause_ && !cCancel_) {
            events_->StatusChange(L"Paused.");
            if (!*alive) return;
            site_.WaitUntil([&] { return !*alive || !cPause_ || cCancel_ || site_.Closing(); });
            if (!*alive) return;
        }
        if (piece.empty()) break;
    }
    if (!file->Close()) return FailReceive(file->FailureText());
    const std::int64_t have = existing + receivedTotal_;
    if (known && have != fileSize_)
        return FailReceive(L"received " + std::to_wstring(have) + L" of " + std::to_wstring(fileSize_) + L" bytes");
    std::wstring failure;
    if (!site_.MoveOver(part, target, failure)) return FailReceive(failure);
    inDL_ = false;
    bodyReady_ = false;
    events_->DLComplete();
    if (!*alive) return;
    events_->StatusChange(L"Download Successful!");
    site_.Abort();
}

}  // namespace online
