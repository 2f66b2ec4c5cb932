// The download control under Wine against the fake sites: fetching with and without a length, the
// status answers, a server that closes early, resuming a ".part", a throttled body paused and
// resumed, cancelling, the runtime's own overwrite prompt, the stored set and the drawing objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/down_load.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/forms.h"
#include "testsupport/fake_sites.h"
#include "testsupport/gdicount.h"
#include "testsupport/responder.h"

namespace {

class FrmDL : public runtime::FormOf<FrmDL> {
public:
    FrmDL() {
        ScaleMode(runtime::vbPixels);
        if (stored) DL1.DesignValues(*stored);
    }
    inline static std::unique_ptr<runtime::PropertyBag> stored;
    online::DownLoad DL1{*this};
};

std::wstring Site() { return L"http://" + runtime::FromUtf8(testsupport::FakeSitesHost()); }

// The bytes the fake sites serve for an FLV of `size` bytes.
std::string Flv(std::size_t size) {
    static const char head[] = "FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00";
    std::string out(head, head + 13);
    for (std::size_t i = 0; out.size() < size; ++i) out.push_back(static_cast<char>((i * 7) & 0xFF));
    out.resize(size);
    return out;
}

std::string ReadAll(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(missing)";
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(h);
    return out;
}

// What a thread timer does when it fires once (a user's later click).
std::function<void()> g_later;
void CALLBACK RunLater(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_later) g_later();
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteAll(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
}

// Every event of the control as "Name:argument" (rate, time left and connection state aside);
// `onReceived` and `onStatus` run after a byte count and a status text are recorded.
struct Recorder : online::DownLoadEvents {
    std::vector<std::wstring> log;
    std::int32_t received = 0, percent = -1, maxPercent = -1, code = 0;
    std::function<void(std::int32_t)> onReceived;
    std::function<void(const std::wstring&)> onStatus;
    online::DownLoad& d;
    explicit Recorder(online::DownLoad& dl) : d(dl) { d.Events(this); }
    ~Recorder() override { d.Events(nullptr); }
    void DLComplete() override { log.push_back(L"DLComplete"); }
    void DLError(const std::wstring& t) override { log.push_back(L"DLError:" + t); }
    void DLECode(std::int32_t c) override {
        code = c;
        log.push_back(L"DLECode:" + std::to_wstring(c));
    }
    void RecievedBytes(std::int32_t n) override {
        received = n;
        if (onReceived) onReceived(n);
    }
    void Percent(std::int32_t p) override {
        percent = p;
        maxPercent = std::max(maxPercent, p);
    }
    void StatusChange(const std::wstring& t) override {
        if (log.empty() || log.back() != L"StatusChange:" + t) log.push_back(L"StatusChange:" + t);
        if (onStatus) onStatus(t);
    }
    bool Has(const std::wstring& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }
};

class DownLoadWin : public ctltest::Fixture {
protected:
    void SetUp() override {
        ctltest::Fixture::SetUp();
        ASSERT_FALSE(testsupport::FakeSitesHost().empty());
        FrmDL::stored.reset();
        folder = ctltest::TempFolder(L"dl38_下载");
        target = folder + L"\\视频 [1]&.flv";
    }
    online::DownLoad& DL() { return FrmDL::Get().DL1; }
    std::wstring folder, target;
};

}  // namespace

TEST_F(DownLoadWin, FetchesWithAndWithoutALength) {
    online::DownLoad& dl = DL();
    Recorder r(dl);
    dl.Url(Site() + L"/flv/clip.flv?size=300000");
    dl.SaveLocation(target);
    dl.GetFileInformation();
    ASSERT_EQ(dl.FileSize(), 300000);
    EXPECT_FALSE(dl.ResumeSupported());  // an HTTP/1.0 server
    EXPECT_EQ(r.log, (std::vector<std::wstring>{L"StatusChange:Initiating Connection.",
                                                L"StatusChange:Connection Accepted, Retrieving File Information.",
                                                L"StatusChange:Retrieving File Information Complete!"}));
    r.log.clear();
    dl.DownLoad_();
    EXPECT_EQ(r.log.back(), L"StatusChange:Download Successful!");
    EXPECT_TRUE(r.Has(L"DLComplete"));
    EXPECT_EQ(r.received, 300000);
    EXPECT_EQ(r.percent, 100);
    EXPECT_EQ(ReadAll(target), Flv(300000));
    EXPECT_FALSE(Exists(target + L".part"));
    EXPECT_FALSE(dl.InDL());

    // without Content-Length: the check fails with code 3, the body still comes to its clean end
    Recorder r2(dl);
    dl.Url(Site() + L"/flv/nolength/clip.flv?size=70000");
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 0);
    EXPECT_EQ(r2.log.back(), L"DLECode:3");
    EXPECT_TRUE(r2.Has(L"DLError:Error Reading File Headers."));
    dl.DownLoad_();
    EXPECT_TRUE(r2.Has(L"DLComplete"));
    EXPECT_EQ(r2.maxPercent, 0);
    EXPECT_EQ(ReadAll(target), Flv(70000));
}

// A file behind a redirect whose Location holds raw bytes outside ASCII, as many servers send it
// (UTF-8 or GBK, a path or a whole address): the site serves it only where the request sent those
// bytes percent-encoded, and the whole file arrives.
TEST_F(DownLoadWin, ARedirectToALocationOfRawBytesGetsTheFileNamedByThem) {
    online::DownLoad& dl = DL();
    for (const wchar_t* redirect : {L"/u8go", L"/u8gbk", L"/u8abs"}) {
        SCOPED_TRACE(runtime::ToUtf8(redirect));
        DeleteFileW(target.c_str());
        Recorder r(dl);
        dl.Url(Site() + redirect + L"/dl/raw.flv?size=300000");
        dl.SaveLocation(target);
        dl.GetFileInformation();
        EXPECT_EQ(dl.FileSize(), 300000);
        dl.DownLoad_();
        EXPECT_TRUE(r.Has(L"DLComplete"));
        const std::string got = ReadAll(target);
        EXPECT_TRUE(got == Flv(300000)) << got.size() << " bytes";
    }
}

TEST_F(DownLoadWin, StatusAnswersSaveNothing) {
    const struct {
        const wchar_t* status;
        std::vector<std::wstring> last;
    } cases[] = {
        {L"401", {L"StatusChange:Unauthorized Access, Download Terminated!", L"DLECode:401", L"DLError:Unauthorized Access!"}},
        {L"403", {L"StatusChange:Access Denied, Download Terminated!", L"DLECode:403", L"DLError:Access Denied!"}},
        {L"404", {L"DLError:File Not Found!", L"StatusChange:File Not Found!", L"DLECode:2"}},
        {L"500", {L"DLError:Error Downloading File from : " + Site() + L"/status/500 (HTTP status 500)",
                  L"StatusChange:Download Aborted Due To Error In Download!", L"DLECode:1"}},
    };
    online::DownLoad& dl = DL();
    dl.SaveLocation(target);
    for (const auto& c : cases) {
        Recorder r(dl);
        dl.Url(Site() + L"/status/" + c.status);
        dl.GetFileInformation();
        EXPECT_EQ(dl.FileSize(), 0) << c.status;
        ASSERT_GE(r.log.size(), 3u);
        EXPECT_EQ(std::vector<std::wstring>(r.log.end() - 3, r.log.end()), c.last) << c.status;
        dl.DownLoad_();
        EXPECT_FALSE(r.Has(L"DLComplete")) << c.status;
        EXPECT_FALSE(Exists(target)) << c.status;
        EXPECT_FALSE(Exists(target + L".part")) << c.status;
    }
    // nobody listens: no header to read
    Recorder r(dl);
    dl.Url(L"http://127.0.0.1:1/x.flv");
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 0);
    EXPECT_EQ(r.log.back(), L"DLECode:3");
    dl.DownLoad_();
    EXPECT_FALSE(r.Has(L"DLComplete"));
    EXPECT_FALSE(Exists(target));
}

TEST_F(DownLoadWin, AServerThatClosesEarlyLeavesAPartThatResumes) {
    online::DownLoad& dl = DL();
    Recorder r(dl);
    WriteAll(target, "the earlier file");
    dl.Url(Site() + L"/dl/r.flv?size=300000&cut=100000");
    dl.SaveLocation(target);
    dl.GetFileInformation();
    ASSERT_EQ(dl.FileSize(), 300000);
    EXPECT_TRUE(dl.ResumeSupported());
    EXPECT_TRUE(dl.AResume());
    dl.DownLoad_();
    EXPECT_FALSE(r.Has(L"DLComplete"));
    EXPECT_EQ(r.log.back(), L"DLECode:1");
    EXPECT_TRUE(r.Has(L"StatusChange:Download Aborted Due To Error In Download!"));
    EXPECT_LT(r.received, 300000);
    EXPECT_LE(r.maxPercent, 100);
    EXPECT_EQ(ReadAll(target), "the earlier file");
    const std::string part = ReadAll(target + L".part");
    ASSERT_GT(part.size(), 0u);
    ASSERT_LE(part.size(), 100000u);
    EXPECT_EQ(part, Flv(300000).substr(0, part.size()));

    // resume from the ".part" with a range
    Recorder r2(dl);
    dl.Url(Site() + L"/dl/r.flv?size=300000");
    dl.GetFileInformation();
    dl.DLResume();
    EXPECT_TRUE(r2.Has(L"DLComplete")) << r2.log.back();
    EXPECT_EQ(r2.received, 300000);
    EXPECT_EQ(r2.percent, 100);
    EXPECT_EQ(ReadAll(target), Flv(300000));
    EXPECT_FALSE(Exists(target + L".part"));

    // nothing left to resume
    Recorder r3(dl);
    dl.DLResume();
    EXPECT_EQ(r3.log, (std::vector<std::wstring>{L"DLError:Resume File Not Found!", L"DLECode:6",
                                                 L"StatusChange:Resume File Not Found, Aborting Download!"}));
}

TEST_F(DownLoadWin, AThrottledBodyPausedAndResumed) {
    online::DownLoad& dl = DL();
    Recorder r(dl);
    dl.Url(Site() + L"/dl/t.flv?size=40000&rate=80000");
    dl.SaveLocation(target);
    dl.CHUNK(4096);
    std::int32_t atPause = -1, atUnpause = -1;
    r.onReceived = [&](std::int32_t n) {
        if (atPause < 0) {
            atPause = n;
            dl.Pause(true);
        }
    };
    g_later = [&dl] { dl.Pause(false); };
    r.onStatus = [&](const std::wstring& t) {
        if (t == L"Paused.") SetTimer(nullptr, 0, 300, RunLater);
        if (t == L"Unpausing") atUnpause = r.received;
    };
    dl.GetFileInformation();
    dl.DownLoad_();
    EXPECT_TRUE(r.Has(L"DLComplete"));
    EXPECT_EQ(atUnpause, atPause) << "bytes were read while paused";
    EXPECT_TRUE(r.Has(L"StatusChange:Paused."));
    EXPECT_FALSE(dl.CPause());
    EXPECT_EQ(ReadAll(target), Flv(40000));
}

TEST_F(DownLoadWin, CancelWhileReceivingWhilePausedAndWhileWaiting) {
    online::DownLoad& dl = DL();
    dl.SaveLocation(target);
    WriteAll(target, "kept");
    {
        Recorder r(dl);
        dl.Url(Site() + L"/dl/c.flv?size=400000&rate=40000");
        dl.GetFileInformation();
        r.onReceived = [&](std::int32_t n) {
            if (n >= 2048) dl.Cancel();
        };
        dl.DownLoad_();
        EXPECT_EQ(std::vector<std::wstring>(r.log.end() - 2, r.log.end()),
                  (std::vector<std::wstring>{L"DLECode:4", L"StatusChange:Cancelled."}));
        EXPECT_FALSE(dl.CCancel());
        EXPECT_FALSE(dl.InDL());
        EXPECT_LT(r.received, 400000);
        EXPECT_EQ(ReadAll(target), "kept");
        EXPECT_EQ(ReadAll(target + L".part"), Flv(400000).substr(0, r.received));
    }
    {
        Recorder r(dl);
        dl.GetFileInformation();
        r.onReceived = [&](std::int32_t) { dl.Pause(true); };
        r.onStatus = [&](const std::wstring& t) {
            if (t == L"Paused.") dl.Cancel();
        };
        dl.DownLoad_();
        EXPECT_EQ(r.log.back(), L"StatusChange:Cancelled.");
        EXPECT_TRUE(dl.CPause());
        dl.Pause(false);
        EXPECT_EQ(ReadAll(target), "kept");
    }
    {
        Recorder r(dl);
        dl.Url(Site() + L"/never");
        g_later = [&dl] { dl.Cancel(); };
        r.onStatus = [&](const std::wstring& t) {
            if (t == L"Initiating Connection.") SetTimer(nullptr, 0, 200, RunLater);
        };
        dl.GetFileInformation();
        EXPECT_EQ(dl.FileSize(), 0);
        EXPECT_EQ(r.log.back(), L"StatusChange:cancelled.");
        EXPECT_EQ(r.code, 4);
    }
}

TEST_F(DownLoadWin, TheOverwritePromptUsesTheRuntimesBoxes) {
    online::DownLoad& dl = DL();
    Recorder r(dl);
    WriteAll(target, "old");
    const std::wstring other = folder + L"\\另一个.flv";
    dl.PromptOverwrite(true);
    dl.Url(Site() + L"/flv/clip.flv?size=5000");
    dl.SaveLocation(target);
    testsupport::TestResponder answers;
    answers.MsgBox(runtime::vbNo).Input(other);
    dl.GetFileInformation();
    dl.DownLoad_();
    ASSERT_EQ(answers.Requests().size(), 2u);
    EXPECT_EQ(answers.Requests()[0].title, L"Overwrite?");
    EXPECT_EQ(answers.Requests()[0].flags, runtime::vbYesNo + runtime::vbInformation);
    EXPECT_EQ(answers.Requests()[1].title, L"New File...");
    EXPECT_EQ(answers.Requests()[1].defaultText, target);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(ReadAll(other), Flv(5000));
}

TEST_F(DownLoadWin, StoredSetAndSetters) {
    online::DownLoad& dl = DL();
    EXPECT_EQ(dl.CHUNK(), 1024);
    EXPECT_EQ(dl.SaveLocation(), L"C:\\File1.tmp");
    EXPECT_FALSE(dl.KeepType() || dl.OnlineCheck() || dl.PromptOverwrite());
    EXPECT_TRUE(dl.SaveProperties().Keys().empty());
    EXPECT_FALSE(dl.Visible());
    dl.CHUNK(L"2048");
    dl.Url(L"http://a/b.flv");
    dl.KeepType(true);
    EXPECT_THROW(dl.CHUNK(L"abc"), runtime::Error);
    EXPECT_THROW(dl.CHUNK(0), runtime::Error);
    EXPECT_EQ(dl.CHUNK(), 2048);
    auto bag = std::make_unique<runtime::PropertyBag>(dl.SaveProperties());
    EXPECT_EQ(bag->ReadProperty(L"CHUNK", 0), 2048);
    EXPECT_EQ(bag->ReadProperty(L"URL", std::wstring()), L"http://a/b.flv");
    runtime::UnloadAllForms();
    FrmDL::stored = std::move(bag);
    online::DownLoad& again = DL();
    EXPECT_EQ(again.CHUNK(), 2048);
    EXPECT_EQ(again.Url(), L"http://a/b.flv");
    EXPECT_TRUE(again.KeepType());
    EXPECT_FALSE(again.OnlineCheck());
}

TEST_F(DownLoadWin, DrawingObjectsComeBack) {
    auto round = [this](std::size_t size) {
        online::DownLoad& dl = DL();
        dl.Url(Site() + L"/flv/clip.flv?size=" + std::to_wstring(size));
        dl.SaveLocation(target);
        FrmDL::Get().Show();
        dl.GetFileInformation();
        dl.DownLoad_();
        EXPECT_EQ(ReadAll(target), Flv(size));
        runtime::UnloadAllForms();
        runtime::DoEvents();
    };
    round(10000);  // the system's shared window objects are made once
    const testsupport::GdiObjects start;
    ASSERT_GT(start.Size(), 0u);
    for (std::size_t size : {20000u, 30000u}) round(size);
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}
