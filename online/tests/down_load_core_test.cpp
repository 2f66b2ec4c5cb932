// The download control's behaviour against a scripted transfer: the formatting rules, the header
// check, the receive loop with pause and cancel, the overwrite prompt, resuming, and the faults it
// must not repeat (error pages saved as videos, short bodies called complete, unchecked writes).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "online/down_load_core.h"
#include "runtime/core/error.h"

using online::DownLoadEngine;
using online::FormatRate;
using online::FormatTimeLeft;
using online::KeepUrlExtension;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Body(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
}

// Files in memory; a write fails once a file would pass `diskLeft` bytes in all.
struct Disk {
    std::map<std::wstring, Bytes> files;
    std::map<std::wstring, std::int64_t> lengthOverride;
    std::int64_t diskLeft = -1;  // -1: no limit
};

class MemFile : public online::DownLoadOutput {
public:
    MemFile(Disk& d, std::wstring p) : disk(d), path(std::move(p)) {}
    bool Write(const std::uint8_t* data, std::size_t count) override {
        if (disk.diskLeft >= 0 && static_cast<std::int64_t>(count) > disk.diskLeft) return false;
        if (disk.diskLeft >= 0) disk.diskLeft -= static_cast<std::int64_t>(count);
        Bytes& f = disk.files[path];
        f.insert(f.end(), data, data + count);
        return true;
    }
    bool Close() override {
        ++closes;
        return true;
    }
    std::wstring FailureText() const override { return L"There is not enough space on the disk."; }
    Disk& disk;
    std::wstring path;
    int closes = 0;
};

// A scripted server behind the transfer control, the pump and the dialogs.
class FakeSite : public online::DownLoadSite, public online::DownLoadEvents {
public:
    // the reply
    std::wstring header = L"HTTP/1.1 200 OK\r\nContent-Length: 2500\r\n\r\n";
    std::map<std::wstring, std::wstring> fields = {{L"Content-Length", L"2500"}};
    Bytes body = Body(2500);
    std::size_t pos = 0;
    int executingPasses = 2;  // StillExecuting answers true this many times
    int failAtChunk = -1;     // Chunk call number that throws
    // hooks: run at the n-th Chunk call (1-based) and on each pass of a wait
    std::map<int, std::function<void()>> atChunk;
    std::deque<std::function<void()>> onWait;
    std::function<void(std::int32_t)> onReceived;
    int chunkCalls = 0, waitPasses = 0;
    std::vector<std::wstring> executed;  // url | headers
    int aborts = 0;
    bool connected = true;
    unsigned connectionFlags = 2;
    double clock = 100;
    Disk disk;
    std::deque<int> buttons;
    std::deque<std::wstring> inputs;
    std::vector<std::wstring> dialogs;
    std::vector<std::wstring> log;  // every event, "Name:argument"

    bool refuse = false;  // Execute refuses the address
    void Execute(const std::wstring& url, const std::wstring& headers) override {
        if (refuse) throw runtime::Error(35752, L"Inet", L"Only http:// and https:// addresses are fetched");
        executed.push_back(url + L"|" + headers);
        pos = 0;
        executing = executingPasses;
    }
    bool StillExecuting() override { return executing > 0 && executing--; }
    std::wstring Header() override { return header; }
    std::wstring HeaderField(const std::wstring& name) override {
        auto it = fields.find(name);
        return it == fields.end() ? std::wstring() : it->second;
    }
    Bytes Chunk(std::int32_t size) override {
        ++chunkCalls;
        if (auto it = atChunk.find(chunkCalls); it != atChunk.end()) it->second();
        if (chunkCalls == failAtChunk) throw runtime::Error(12030, L"Inet", L"The connection with the server was terminated abnormally");
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), body.size() - pos);
        Bytes out(body.begin() + static_cast<std::ptrdiff_t>(pos), body.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        return out;
    }
    void Abort() override { ++aborts; }
    void WaitUntil(const std::function<bool()>& done) override {
        while (!done()) {
            ++waitPasses;
            ASSERT_LT(waitPasses, 1000) << "a wait that nothing ends";
            if (!onWait.empty()) {
                auto action = std::move(onWait.front());
                onWait.pop_front();
                action();
            }
        }
    }
    bool Closing() override { return false; }
    double Seconds() override { return clock += 0.25; }
    bool ConnectedState(unsigned& flags) override {
        flags = connectionFlags;
        return connected;
    }
    bool FileExists(const std::wstring& path) override { return disk.files.count(path) > 0; }
    std::int64_t FileLength(const std::wstring& path) override {
        if (auto it = disk.lengthOverride.find(path); it != disk.lengthOverride.end()) return it->second;
        auto it = disk.files.find(path);
        return it == disk.files.end() ? -1 : static_cast<std::int64_t>(it->second.size());
    }
    std::unique_ptr<online::DownLoadOutput> OpenFile(const std::wstring& path, bool append, std::wstring& failure) override {
        if (!append) disk.files[path].clear();
        return std::make_unique<MemFile>(disk, path);
    }
    bool MoveOver(const std::wstring& from, const std::wstring& to, std::wstring& failure) override {
        disk.files[to] = disk.files[from];
        disk.files.erase(from);
        return true;
    }
    int MsgBox(const std::wstring& prompt, int b, const std::wstring& title) override {
        dialogs.push_back(title + L": " + prompt);
        int answer = buttons.empty() ? 1 : buttons.front();
        if (!buttons.empty()) buttons.pop_front();
        return answer;
    }
    std::wstring InputBox(const std::wstring& prompt, const std::wstring& title, const std::wstring& def) override {
        dialogs.push_back(title + L": " + prompt + L" [" + def + L"]");
        std::wstring answer = inputs.empty() ? L"" : inputs.front();
        if (!inputs.empty()) inputs.pop_front();
        return answer;
    }

    void DLComplete() override { log.push_back(L"DLComplete"); }
    void DLError(const std::wstring& t) override { log.push_back(L"DLError:" + t); }
    void DLECode(std::int32_t c) override { log.push_back(L"DLECode:" + std::to_wstring(c)); }
    void RecievedBytes(std::int32_t n) override {
        log.push_back(L"RecievedBytes:" + std::to_wstring(n));
        if (onReceived) onReceived(n);
    }
    void Percent(std::int32_t p) override { log.push_back(L"Percent:" + std::to_wstring(p)); }
    void StatusChange(const std::wstring& t) override { log.push_back(L"StatusChange:" + t); }
    void Rate(const std::wstring& t) override { log.push_back(L"Rate:" + t); }
    void TimeLeft(const std::wstring& t) override { log.push_back(L"TimeLeft:" + t); }
    void ConnectionState(const std::wstring& t) override { log.push_back(L"ConnectionState:" + t); }

    // Events whose name starts with `prefix`.
    std::vector<std::wstring> Only(const std::wstring& prefix) const {
        std::vector<std::wstring> out;
        for (const auto& e : log)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    bool Has(const std::wstring& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }

    void Reply(int status, const std::wstring& version, std::optional<std::size_t> length, std::size_t bodySize) {
        header = L"HTTP/" + version + L" " + std::to_wstring(status) + L" X\r\n";
        fields.clear();
        if (length) fields[L"Content-Length"] = std::to_wstring(*length);
        body = Body(bodySize);
    }

private:
    int executing = 0;
};

class DownLoadCore : public ::testing::Test {
protected:
    FakeSite site;
    DownLoadEngine dl{site, site};
    const std::wstring target = L"C:\\v\\clip.flv";
    const std::wstring part = L"C:\\v\\clip.flv.part";

    void SetUp() override {
        dl.Url = L"http://127.0.0.1:8/flv/clip.flv";
        dl.SaveLocation = target;
    }
    std::wstring ErrorFrom(const std::wstring& detail) const {
        return L"DLError:Error Downloading File from : " + dl.Url + L" (" + detail + L")";
    }
};

// ---------------------------------------------------------------- formatting rules

TEST(DownLoadFormat, RateByRange) {
    const struct {
        double bps;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 Byt/S"},           {512.4, L"512 Byt/S"},       {512.5, L"512 Byt/S"},     {513.5, L"514 Byt/S"},
        {1023, L"1023 Byt/S"},     {1023.5, L""},               {1024, L"1 KB/S"},         {1536, L"2 KB/S"},
        {2560, L"2 KB/S"},         {37888, L"37 KB/S"},         {1048575, L"1024 KB/S"},   {1048575.5, L""},
        {1048576, L""},            {2.0 * 1048576, L""},        {-1, L""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatRate(c.bps), c.text) << c.bps;
}

TEST(DownLoadFormat, TimeLeftByRange) {
    const struct {
        float s;
        const wchar_t* text;
    } cases[] = {
        {0, L"00:00:00"},      {7, L"00:00:07"},      {58.6f, L"00:00:59"},   {59, L"00:00:59"},
        {59.5f, L"00:01:00"},  {60, L"00:01:00"},     {61, L"00:01:01"},      {90.5f, L"00:01:30"},
        {91.5f, L"00:01:32"},  {3599, L"00:59:59"},   {3600, L"01:00:00"},    {3725, L"01:02:00"},
        {100000, L"27:47:00"}, {-10, L"-01:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTimeLeft(c.s), c.text) << c.s;
}

TEST(DownLoadFormat, KeepUrlExtension) {
    const struct {
        const wchar_t* url;
        const wchar_t* save;
        const wchar_t* result;  // nullptr: the step fails
    } cases[] = {
        {L"http://h/x.flv", L"C:\\v\\a.tmp", L"C:\\v\\a.flv"},
        {L"http://h/a.b.flv", L"C:\\v\\a.tmp", L"C:\\v\\a.b.flv"},   // the first "." of the last six
        {L"http://h/x.flv", L"C:\\v\\abcdef", L"flv"},               // no "." in the path's tail
        {L"http://h/x.flv", L"C:\\v.x\\abcdef", L"flv"},
        {L"http://h/x.mp4", L"D:\\视频\\片.tmp", L"D:\\视频\\片.mp4"},
        {L"http://h/video", L"C:\\v\\a.tmp", nullptr},               // the whole address is no extension
        {L"http://h/x.flv?id=1", L"C:\\v\\a.tmp", nullptr},
        {L"http://h/a.f\\:x", L"C:\\v\\a.tmp", nullptr},             // never a path out of the folder
        {L"http://h/a.\\..\\x", L"C:\\v\\a.tmp", nullptr},
        {L"a.flv", L"C:\\v\\a.tmp", nullptr},                        // five characters or fewer
        {L"http://h/x.flv", L"C:\\ab", nullptr},
    };
    for (const auto& c : cases) {
        auto got = KeepUrlExtension(c.url, c.save);
        if (c.result) {
            ASSERT_TRUE(got) << c.url;
            EXPECT_EQ(*got, c.result) << c.url;
        } else {
            EXPECT_FALSE(got) << c.url;
        }
    }
}

// ---------------------------------------------------------------- a task

TEST_F(DownLoadCore, ACompleteTransferInPieces) {
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 2500);
    EXPECT_TRUE(dl.ResumeSupported());
    EXPECT_TRUE(dl.FileExists());
    EXPECT_EQ(site.log, (std::vector<std::wstring>{L"StatusChange:Initiating Connection.",
                                                   L"StatusChange:Connection Accepted, Retrieving File Information.",
                                                   L"StatusChange:Retrieving File Information Complete!"}));
    site.log.clear();
    site.disk.files[target] = Body(10);  // replaced only at the end
    dl.DownLoad();
    EXPECT_EQ(site.disk.files[target], site.body);
    EXPECT_EQ(site.disk.files.count(part), 0u);
    EXPECT_FALSE(dl.InDL());
    ASSERT_GE(site.log.size(), 4u);
    EXPECT_EQ(site.log.front(), L"StatusChange:Opening " + target + L" For DATA Input.");
    // per piece: Rate, TimeLeft, RecievedBytes, Percent, the receiving text (the empty last piece too)
    const std::vector<std::wstring> firstPiece(site.log.begin() + 1, site.log.begin() + 6);
    EXPECT_EQ(firstPiece[0].rfind(L"Rate:", 0), 0u);
    EXPECT_EQ(firstPiece[1].rfind(L"TimeLeft:", 0), 0u);
    EXPECT_EQ(firstPiece[2], L"RecievedBytes:1024");
    EXPECT_EQ(firstPiece[3], L"Percent:41");
    EXPECT_EQ(firstPiece[4], L"StatusChange:Recieving File, Inputting DATA to File.");
    EXPECT_EQ(site.Only(L"RecievedBytes"),
              (std::vector<std::wstring>{L"RecievedBytes:1024", L"RecievedBytes:2048", L"RecievedBytes:2500", L"RecievedBytes:2500"}));
    EXPECT_EQ(site.Only(L"Percent"), (std::vector<std::wstring>{L"Percent:41", L"Percent:82", L"Percent:100", L"Percent:100"}));
    EXPECT_EQ(std::vector<std::wstring>(site.log.end() - 2, site.log.end()),
              (std::vector<std::wstring>{L"DLComplete", L"StatusChange:Download Successful!"}));
    EXPECT_EQ(site.Only(L"TimeLeft").back(), L"TimeLeft:00:00:00");
}

TEST_F(DownLoadCore, RateAndTimeLeftComeFromTheAverageSinceTheHeader) {
    site.Reply(200, L"1.1", 4096, 4096);
    dl.CHUNK = 2048;
    dl.GetFileInformation();  // the clock reads 100.25: start is 99.25
    dl.DownLoad();           // first piece read at 100.5: 2048 bytes over 1.25 s
    auto rates = site.Only(L"Rate:");
    auto left = site.Only(L"TimeLeft:");
    ASSERT_FALSE(rates.empty());
    EXPECT_EQ(rates[0], L"Rate:" + FormatRate(2048 / 1.25));
    EXPECT_EQ(left[0], L"TimeLeft:" + FormatTimeLeft(static_cast<float>(2048 / (2048 / 1.25))));
}

TEST_F(DownLoadCore, WithoutALengthTheCheckFailsButTheBodyCanBeFetchedToItsEnd) {
    site.Reply(200, L"1.0", std::nullopt, 3000);
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 0);
    EXPECT_FALSE(dl.ResumeSupported());
    EXPECT_EQ(std::vector<std::wstring>(site.log.end() - 3, site.log.end()),
              (std::vector<std::wstring>{L"DLError:Error Reading File Headers.", L"StatusChange:Error Reading File Headers!",
                                         L"DLECode:3"}));
    site.log.clear();
    dl.DownLoad();
    EXPECT_EQ(site.disk.files[target], site.body);
    EXPECT_TRUE(site.Has(L"DLComplete"));
    for (const auto& p : site.Only(L"Percent")) EXPECT_EQ(p, L"Percent:0");
    for (const auto& t : site.Only(L"TimeLeft")) EXPECT_EQ(t, L"TimeLeft:");
}

TEST_F(DownLoadCore, AShortBodyIsNeverComplete) {
    site.Reply(200, L"1.1", 3000, 2500);
    site.disk.files[target] = Body(7);
    dl.GetFileInformation();
    dl.DownLoad();
    EXPECT_FALSE(site.Has(L"DLComplete"));
    EXPECT_EQ(std::vector<std::wstring>(site.log.end() - 3, site.log.end()),
              (std::vector<std::wstring>{ErrorFrom(L"received 2500 of 3000 bytes"),
                                         L"StatusChange:Download Aborted Due To Error In Download!", L"DLECode:1"}));
    EXPECT_EQ(site.disk.files[target], Body(7));  // the earlier file is kept
    EXPECT_EQ(site.disk.files[part].size(), 2500u);  // and the piece for a resume
    EXPECT_FALSE(dl.InDL());
}

TEST_F(DownLoadCore, ALongerBodyStopsAtOnceAndPercentNeverPasses100) {
    site.Reply(200, L"1.1", 2000, 2500);
    dl.GetFileInformation();
    dl.DownLoad();
    EXPECT_FALSE(site.Has(L"DLComplete"));
    EXPECT_TRUE(site.Has(ErrorFrom(L"more bytes than announced")));
    EXPECT_EQ(site.Only(L"Percent"), (std::vector<std::wstring>{L"Percent:51"}));
}

TEST_F(DownLoadCore, AReadErrorIsCodeOneWithTheReason) {
    site.failAtChunk = 2;
    dl.GetFileInformation();
    dl.DownLoad();
    EXPECT_TRUE(site.Has(ErrorFrom(L"The connection with the server was terminated abnormally")));
    EXPECT_EQ(site.log.back(), L"DLECode:1");
    EXPECT_EQ(site.disk.files.count(target), 0u);
    EXPECT_GE(site.aborts, 1);
}

TEST_F(DownLoadCore, AFullDiskIsCodeOneWithTheSystemsReasonAndNothingComplete) {
    site.disk.diskLeft = 1500;
    dl.GetFileInformation();
    dl.DownLoad();
    EXPECT_FALSE(site.Has(L"DLComplete"));
    EXPECT_TRUE(site.Has(ErrorFrom(L"There is not enough space on the disk.")));
    EXPECT_EQ(site.Only(L"RecievedBytes"), (std::vector<std::wstring>{L"RecievedBytes:1024"}));
    EXPECT_EQ(site.disk.files.count(target), 0u);
}

TEST_F(DownLoadCore, StatusesOtherThan200AreNoFile) {
    const struct {
        int status;
        std::vector<std::wstring> events;
        bool exists;
    } cases[] = {
        {401, {L"StatusChange:Unauthorized Access, Download Terminated!", L"DLECode:401", L"DLError:Unauthorized Access!"}, true},
        {403, {L"StatusChange:Access Denied, Download Terminated!", L"DLECode:403", L"DLError:Access Denied!"}, true},
        {404, {L"DLError:File Not Found!", L"StatusChange:File Not Found!", L"DLECode:2"}, false},
        {500, {L"DLError:Error Downloading File from : http://127.0.0.1:8/flv/clip.flv (HTTP status 500)",
               L"StatusChange:Download Aborted Due To Error In Download!", L"DLECode:1"}, false},
        {302, {L"DLError:Error Downloading File from : http://127.0.0.1:8/flv/clip.flv (HTTP status 302)",
               L"StatusChange:Download Aborted Due To Error In Download!", L"DLECode:1"}, false},
    };
    for (const auto& c : cases) {
        FakeSite s;
        DownLoadEngine d{s, s};
        d.Url = L"http://127.0.0.1:8/flv/clip.flv";
        d.SaveLocation = target;
        s.Reply(c.status, L"1.1", 40, 40);
        d.GetFileInformation();
        EXPECT_EQ(d.FileSize(), 0) << c.status;
        EXPECT_EQ(std::vector<std::wstring>(s.log.begin() + 2, s.log.end()), c.events) << c.status;
        EXPECT_EQ(d.FileExists(), c.exists) << c.status;
        EXPECT_GE(s.aborts, 1) << c.status;
        // a later DownLoad writes nothing
        s.log.clear();
        d.DownLoad();
        EXPECT_TRUE(s.disk.files.empty()) << c.status;
        EXPECT_EQ(s.log.back(), L"DLECode:1") << c.status;
    }
}

TEST_F(DownLoadCore, ANoAnswerIsAnUnreadableHeader) {
    site.header.clear();
    site.fields.clear();
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 0);
    EXPECT_EQ(site.log.back(), L"DLECode:3");
}

TEST_F(DownLoadCore, ARefusedAddressNeverReadsAnEarlierAnswer) {
    dl.GetFileInformation();
    ASSERT_EQ(dl.FileSize(), 2500);
    site.refuse = true;
    site.log.clear();
    dl.Url = L"ftp://127.0.0.1/x.flv";
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 0);
    EXPECT_EQ(site.log, (std::vector<std::wstring>{L"DLError:Error Reading File Headers.", L"StatusChange:Error Reading File Headers!",
                                                   L"DLECode:3"}));
    dl.DownLoad();
    EXPECT_EQ(site.chunkCalls, 0);
    EXPECT_TRUE(site.disk.files.empty());
}

// ---------------------------------------------------------------- pause and cancel

TEST_F(DownLoadCore, CancelBetweenPiecesEndsAtTheNextPiece) {
    dl.GetFileInformation();
    site.atChunk[2] = [&] { dl.Cancel(); };
    dl.DownLoad();
    EXPECT_EQ(site.chunkCalls, 2);
    EXPECT_EQ(std::vector<std::wstring>(site.log.end() - 2, site.log.end()),
              (std::vector<std::wstring>{L"DLECode:4", L"StatusChange:Cancelled."}));
    EXPECT_TRUE(site.Has(L"StatusChange:Cancelling.."));
    EXPECT_FALSE(dl.CCancel());
    EXPECT_FALSE(dl.InDL());
    EXPECT_FALSE(site.Has(L"DLComplete"));
    EXPECT_EQ(site.disk.files[part].size(), 2048u);
    EXPECT_EQ(site.disk.files.count(target), 0u);
}

TEST_F(DownLoadCore, CancelDuringAPauseEndsTheWaitAndReadsNothingMore) {
    dl.GetFileInformation();
    site.onReceived = [&](std::int32_t n) {
        if (n == 1024) dl.Pause(true);
    };
    site.onWait = {[] {}, [&] { dl.Cancel(); }};
    dl.DownLoad();
    EXPECT_EQ(site.chunkCalls, 1);
    EXPECT_EQ(site.Only(L"StatusChange:Paused."), std::vector<std::wstring>{L"StatusChange:Paused."});
    EXPECT_EQ(site.log.back(), L"StatusChange:Cancelled.");
    EXPECT_TRUE(dl.CPause());  // until Pause(false)
    dl.Pause(false);
    EXPECT_EQ(site.log.back(), L"StatusChange:Unpausing");
}

TEST_F(DownLoadCore, PauseAndUnpauseGoesOnToTheEnd) {
    dl.GetFileInformation();
    site.onReceived = [&](std::int32_t n) {
        if (n == 1024) dl.Pause(true);
    };
    site.onWait = {[] {}, [] {}, [&] { dl.Pause(false); }};
    dl.DownLoad();
    EXPECT_TRUE(site.Has(L"StatusChange:Unpausing"));
    EXPECT_TRUE(site.Has(L"DLComplete"));
    EXPECT_EQ(site.disk.files[target], site.body);
}

TEST_F(DownLoadCore, APauseSetWhileIdleHaltsTheNextTransferAfterItsFirstPiece) {
    dl.Pause(true);
    dl.GetFileInformation();
    site.onWait = {[&] { dl.Cancel(); }};
    dl.DownLoad();
    EXPECT_EQ(site.chunkCalls, 1);
    EXPECT_EQ(site.log.back(), L"StatusChange:Cancelled.");
}

TEST_F(DownLoadCore, CancelBetweenTasksStaysPendingUntilTheNextCheck) {
    dl.Cancel();
    EXPECT_TRUE(dl.CCancel());
    site.log.clear();
    dl.DownLoad();  // returns at once
    EXPECT_TRUE(site.log.empty());
    EXPECT_TRUE(dl.CCancel());
    dl.GetFileInformation();
    EXPECT_FALSE(dl.CCancel());
    EXPECT_EQ(dl.FileSize(), 2500);
}

TEST_F(DownLoadCore, CancelWhileWaitingForTheHeader) {
    site.executingPasses = 100;
    site.onWait = {[&] { dl.Cancel(); }};
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), 0);
    EXPECT_FALSE(dl.CCancel());
    EXPECT_EQ(std::vector<std::wstring>(site.log.end() - 2, site.log.end()),
              (std::vector<std::wstring>{L"DLECode:4", L"StatusChange:cancelled."}));
}

// ---------------------------------------------------------------- connection test and prompts

TEST_F(DownLoadCore, ConnectionTest) {
    dl.OnlineCheck = true;
    site.connectionFlags = 2 | 4;
    dl.GetFileInformation();
    EXPECT_TRUE(dl.Connected());
    EXPECT_EQ(site.Only(L"ConnectionState"),
              (std::vector<std::wstring>{L"ConnectionState:Connected Via LAN.", L"ConnectionState:Connected Through A Proxy."}));
    site.connected = false;
    site.connectionFlags = 0;
    site.log.clear();
    dl.GetFileInformation();
    EXPECT_FALSE(dl.Connected());
    EXPECT_EQ(site.dialogs.back(), L": You are not currently connected to the internet!\r\nThe download will be aborted!");
    EXPECT_EQ(site.log, (std::vector<std::wstring>{L"DLECode:5", L"DLError:No Connection Found!",
                                                   L"StatusChange:Download aborted, no connection present!"}));
    site.log.clear();
    dl.DownLoad();
    EXPECT_EQ(site.log, (std::vector<std::wstring>{L"DLECode:5", L"DLError:No Connection Found!",
                                                   L"StatusChange:Download aborted, no connection present!"}));
}

TEST_F(DownLoadCore, OverwritePromptNoThenTheSamePathThenNoReplacesTheOldFile) {
    dl.PromptOverwrite = true;
    site.disk.files[target] = Body(5);
    site.buttons = {7 /* No */, 1 /* OK */, 7 /* No */};
    site.inputs = {L"", target};
    dl.GetFileInformation();
    dl.DownLoad();
    EXPECT_EQ(site.dialogs, (std::vector<std::wstring>{
                                L"Overwrite?: Would you like to overwrite the file at: " + target + L" ?",
                                L"New File...: Please type in a new file path and name.\r\nExample: C:\\File2.txt [" + target + L"]",
                                L"Error!: You didn't specify a file!",
                                L"New File...: Please type in a new file path and name.\r\nExample: C:\\File2.txt [" + target + L"]",
                                L"Try Again?: You typed in the same file! Would you like type in a different file?"}));
    EXPECT_EQ(site.disk.files[target], site.body);
}

TEST_F(DownLoadCore, OverwritePromptANewPath) {
    dl.PromptOverwrite = true;
    dl.KeepType = true;
    dl.SaveLocation = L"C:\\v\\clip.tmp";
    site.disk.files[target] = Body(5);  // the kept-extension path exists
    site.buttons = {7};
    site.inputs = {L"C:\\v\\other.flv"};
    dl.GetFileInformation();
    dl.DownLoad();
    EXPECT_EQ(site.disk.files[L"C:\\v\\other.flv"], site.body);
    EXPECT_EQ(site.disk.files[target], Body(5));
    EXPECT_EQ(dl.SaveLocation, L"C:\\v\\clip.tmp");
    EXPECT_TRUE(site.Has(L"StatusChange:Opening C:\\v\\other.flv For DATA Input."));
}

// ---------------------------------------------------------------- resume

TEST_F(DownLoadCore, ResumeAppendsTheAskedRange) {
    dl.GetFileInformation();
    Bytes whole = site.body;
    site.disk.files[part] = Bytes(whole.begin(), whole.begin() + 1000);
    site.header = L"HTTP/1.1 206 Partial Content\r\n";
    site.fields = {{L"Content-Range", L"bytes 1000-2499/2500"}, {L"Content-Length", L"1500"}};
    site.body = Bytes(whole.begin() + 1000, whole.end());
    site.log.clear();
    dl.DLResume();
    EXPECT_EQ(site.executed.back(), dl.Url + L"|Range: bytes=1000-\r\n");
    EXPECT_EQ(site.disk.files[target], whole);
    EXPECT_EQ(site.log.front(), L"StatusChange:Opening " + target + L" For DATA Input.");
    EXPECT_EQ(site.Only(L"RecievedBytes").front(), L"RecievedBytes:2024");
    EXPECT_EQ(site.Only(L"Percent").front(), L"Percent:81");
    EXPECT_TRUE(site.Has(L"DLComplete"));
}

TEST_F(DownLoadCore, ResumeRefusals) {
    dl.GetFileInformation();
    dl.DLResume();  // no partial file
    EXPECT_EQ(std::vector<std::wstring>(site.log.end() - 3, site.log.end()),
              (std::vector<std::wstring>{L"DLError:Resume File Not Found!", L"DLECode:6",
                                         L"StatusChange:Resume File Not Found, Aborting Download!"}));
    site.disk.files[part] = Body(1000);
    // the server sends the whole file again: appending it would double the start
    site.fields = {{L"Content-Length", L"2500"}};
    dl.DLResume();
    EXPECT_TRUE(site.Has(ErrorFrom(L"HTTP status 200")));
    EXPECT_EQ(site.disk.files[part], Body(1000));
    EXPECT_EQ(site.disk.files.count(target), 0u);
    // an HTTP/1.0 server
    site.Reply(200, L"1.0", 2500, 2500);
    dl.GetFileInformation();
    site.log.clear();
    dl.DLResume();
    EXPECT_EQ(site.log, (std::vector<std::wstring>{L"DLError:Resume Not Supported!", L"DLECode:7",
                                                   L"StatusChange:Resume NotSupported, Aborting Download!"}));
}

TEST_F(DownLoadCore, SizesPast2GiBStay64BitAndTheEventsClamp) {
    const std::int64_t big = 5LL << 30;
    site.fields = {{L"Content-Length", std::to_wstring(big)}};
    dl.GetFileInformation();
    EXPECT_EQ(dl.FileSize(), big);
    site.disk.files[part] = Body(10);
    site.disk.lengthOverride[part] = big - 2500;
    site.header = L"HTTP/1.1 206 Partial Content\r\n";
    site.fields = {{L"Content-Range", L"bytes " + std::to_wstring(big - 2500) + L"-" + std::to_wstring(big - 1) + L"/" +
                                          std::to_wstring(big)}};
    dl.DLResume();
    EXPECT_EQ(site.Only(L"RecievedBytes").front(), L"RecievedBytes:2147483647");
    EXPECT_EQ(site.Only(L"Percent").front(), L"Percent:100");
    EXPECT_TRUE(site.Has(L"DLComplete"));
}

}  // namespace
