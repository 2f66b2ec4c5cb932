#include "online/down_load.h"

#include <windows.h>
#include <wininet.h>

#include "online/http/http_core.h"
#include "runtime/core/convert.h"
#include "runtime/core/error.h"
#include "runtime/core/file.h"
#include "runtime/dialogs/input_box.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/app.h"
#include "runtime/forms/form.h"
#include "runtime/forms/lifetime.h"
#include "runtime/forms/pump.h"

namespace online {

namespace {

class OutputFile : public DownLoadOutput {
public:
    explicit OutputFile(runtime::File file) : file_(std::move(file)) {}
    bool Write(const std::uint8_t* data, std::size_t count) override {
        if (file_.Write(data, count)) return true;
        Note();
        return false;
    }
    bool Close() override {
        if (!file_.IsOpen()) return closed_;
        closed_ = file_.Close();
        if (!closed_) Note();
        return closed_;
    }
    std::wstring FailureText() const override { return failure_; }

private:
    void Note() {
        DWORD code = GetLastError();
        wchar_t* buf = nullptr;
        DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<LPWSTR>(&buf), 0, nullptr);
        failure_ = n && buf ? std::wstring(buf, n) : L"the file cannot be written (error " + std::to_wstring(code) + L")";
        if (buf) LocalFree(buf);
        while (!failure_.empty() && (failure_.back() == L'\n' || failure_.back() == L'\r' || failure_.back() == L' '))
            failure_.pop_back();
    }
    runtime::File file_;
    std::wstring failure_;
    bool closed_ = false;
};

std::wstring SystemText(DWORD code) {
    wchar_t* buf = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<LPWSTR>(&buf), 0, nullptr);
    std::wstring text = n && buf ? std::wstring(buf, n) : L"system error " + std::to_wstring(code);
    if (buf) LocalFree(buf);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

}  // namespace

struct DownLoad::Shell : DownLoadSite {
    explicit Shell(DownLoad& c) : control(c) {}
    DownLoad& control;

    // DownLoadSite
    void Execute(const std::wstring& url, const std::wstring& headers) override {
        control.I1.URL(url);
        control.I1.Execute({}, L"GET", {}, headers);
    }
    bool StillExecuting() override { return control.I1.StillExecuting(); }
    std::wstring Header() override { return control.I1.GetHeader(); }
    std::wstring HeaderField(const std::wstring& name) override { return control.I1.GetHeader(name); }
    std::vector<std::uint8_t> Chunk(std::int32_t size) override { return control.I1.GetChunkBytes(size); }
    void Abort() override { control.I1.Cancel(); }
    void WaitUntil(const std::function<bool()>& done) override {
        while (!runtime::PumpUntil(done, 1000)) {
        }
    }
    bool Closing() override { return control.Parent().Closing(); }
    double Seconds() override {
        static const double period = [] {
            LARGE_INTEGER f;
            QueryPerformanceFrequency(&f);
            return 1.0 / static_cast<double>(f.QuadPart);
        }();
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart) * period;
    }
    bool ConnectedState(unsigned& flags) override {
        DWORD state = 0;
        bool connected = InternetGetConnectedState(&state, 0) != FALSE;
        flags = state & 7;
        return connected;
    }
    bool FileExists(const std::wstring& path) override { return runtime::KindOfPath(path) == runtime::PathKind::PlainFile; }
    std::int64_t FileLength(const std::wstring& path) override {
        runtime::File f;
        if (!f.Open(path, runtime::File::Mode::Read, runtime::File::Share::Anyone)) return -1;
        return f.Size();
    }
    std::unique_ptr<DownLoadOutput> OpenFile(const std::wstring& path, bool append, std::wstring& failure) override {
        runtime::File f;
        if (!f.Open(path, append ? runtime::File::Mode::Update : runtime::File::Mode::Replace)) {
            failure = f.FailureText();
            return nullptr;
        }
        if (append) {
            std::int64_t size = f.Size();
            if (size < 0 || !f.Seek(size)) {
                failure = L"the partial file cannot be read";
                return nullptr;
            }
        }
        return std::make_unique<OutputFile>(std::move(f));
    }
    bool MoveOver(const std::wstring& from, const std::wstring& to, std::wstring& failure) override {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
            return true;
        failure = SystemText(GetLastError());
        return false;
    }
    int MsgBox(const std::wstring& prompt, int buttons, const std::wstring& title) override {
        return runtime::MsgBox(prompt, buttons, title);
    }
    std::wstring InputBox(const std::wstring& prompt, const std::wstring& title, const std::wstring& defaultText) override {
        return runtime::InputBox(prompt, title, defaultText);
    }
};

DownLoad::DownLoad(runtime::Form& form, runtime::Control* container)
    : UserControl(form, container), I1(form), shell_(std::make_unique<Shell>(*this)),
      engine_(std::make_unique<DownLoadEngine>(*shell_)) {
    // a server that takes the request and then says nothing fails the task instead of holding it
    I1.RequestTimeout(http::kTimeoutMs / 1000);
}

DownLoad::~DownLoad() = default;

const std::wstring& DownLoad::Url() const { return engine_->Url; }
void DownLoad::Url(const std::wstring& url) { SetProperty(engine_->Url, url, L"Url"); }
std::int32_t DownLoad::CHUNK() const { return engine_->CHUNK; }
void DownLoad::CHUNK(std::int32_t bytes) {
    if (bytes < 1) runtime::Raise(runtime::err::InvalidPropertyValue, L"DownLoad");
    SetProperty(engine_->CHUNK, bytes, L"CHUNK");
}
void DownLoad::CHUNK(const std::wstring& text) { CHUNK(runtime::CLng(text)); }
const std::wstring& DownLoad::SaveLocation() const { return engine_->SaveLocation; }
void DownLoad::SaveLocation(const std::wstring& path) { SetProperty(engine_->SaveLocation, path, L"SaveLocation"); }
bool DownLoad::KeepType() const { return engine_->KeepType; }
void DownLoad::KeepType(bool on) { SetProperty(engine_->KeepType, on, L"KeepType"); }
bool DownLoad::OnlineCheck() const { return engine_->OnlineCheck; }
void DownLoad::OnlineCheck(bool on) { SetProperty(engine_->OnlineCheck, on, L"OnlineCheck"); }
bool DownLoad::PromptOverwrite() const { return engine_->PromptOverwrite; }
void DownLoad::PromptOverwrite(bool on) { SetProperty(engine_->PromptOverwrite, on, L"PromptOverwrite"); }

std::int64_t DownLoad::FileSize() const { return engine_->FileSize(); }
bool DownLoad::FileExists() const { return engine_->FileExists(); }
bool DownLoad::ResumeSupported() const { return engine_->ResumeSupported(); }
bool DownLoad::Connected() const { return engine_->Connected(); }
bool DownLoad::InDL() const { return engine_->InDL(); }
bool DownLoad::CPause() const { return engine_->CPause(); }
bool DownLoad::CCancel() const { return engine_->CCancel(); }

void DownLoad::DownLoad_() {
    runtime::Pin pin(&Parent());
    engine_->DownLoad();
}
void DownLoad::GetFileInformation() {
    runtime::Pin pin(&Parent());
    engine_->GetFileInformation();
}
void DownLoad::Cancel() { engine_->Cancel(); }
void DownLoad::DLResume() {
    runtime::Pin pin(&Parent());
    engine_->DLResume();
}
void DownLoad::Pause(bool blnPause) { engine_->Pause(blnPause); }
void DownLoad::Events(DownLoadEvents* handler) { engine_->Listen(handler); }

void DownLoad::UserControl_InitProperties() {
    engine_->Url = DownLoadEngine::kDefaultUrl;
    engine_->CHUNK = DownLoadEngine::kDefaultChunk;
    engine_->SaveLocation = DownLoadEngine::kDefaultSaveLocation;
    engine_->KeepType = engine_->OnlineCheck = engine_->PromptOverwrite = false;
    Shape();
}

void DownLoad::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    engine_->Url = bag.ReadProperty(L"URL", std::wstring(DownLoadEngine::kDefaultUrl));
    std::int32_t chunk = bag.ReadProperty(L"CHUNK", DownLoadEngine::kDefaultChunk);
    engine_->CHUNK = chunk >= 1 ? chunk : DownLoadEngine::kDefaultChunk;
    engine_->SaveLocation = bag.ReadProperty(L"SaveLocation", std::wstring(DownLoadEngine::kDefaultSaveLocation));
    engine_->KeepType = bag.ReadProperty(L"KeepType", false);
    engine_->OnlineCheck = bag.ReadProperty(L"OnlineCheck", false);
    engine_->PromptOverwrite = bag.ReadProperty(L"PromptOverwrite", false);
    Shape();
}

// Invisible at run time; a fixed 32 x 32 pixel icon in a designer.
void DownLoad::Shape() {
    if (Ambient().UserMode) {
        Visible(false);
        return;
    }
    const int mode = Container() ? Container()->ScaleMode() : Parent().ScaleMode();
    const float side = mode == runtime::vbPixels ? 32.f : 32.f * runtime::TwipsPerPixel;
    Width(side);
    Height(side);
}

void DownLoad::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"URL", engine_->Url, std::wstring(DownLoadEngine::kDefaultUrl));
    bag.WriteProperty(L"CHUNK", engine_->CHUNK, DownLoadEngine::kDefaultChunk);
    bag.WriteProperty(L"SaveLocation", engine_->SaveLocation, std::wstring(DownLoadEngine::kDefaultSaveLocation));
    bag.WriteProperty(L"KeepType", engine_->KeepType, false);
    bag.WriteProperty(L"OnlineCheck", engine_->OnlineCheck, false);
    bag.WriteProperty(L"PromptOverwrite", engine_->PromptOverwrite, false);
}

// In a designer the control is an icon: a sheet with a downward arrow.
void DownLoad::UserControl_Paint() {
    if (Ambient().UserMode) return;
    ScaleMode(runtime::vbPixels);
    Cls();
    Box(4, 2, 27, 29, 0x808080);
    Box(5, 3, 26, 28, 0xFFFFFF, true);
    Box(13, 6, 18, 17, 0x2E7D32, true);
    for (int i = 0; i < 7; ++i) Line(static_cast<float>(9 + i), static_cast<float>(17 + i), static_cast<float>(23 - i),
                                     static_cast<float>(17 + i), 0x2E7D32);
    Line(8, 26, 24, 26, 0x404040);
}

}  // namespace online
