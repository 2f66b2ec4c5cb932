// The update window's rules: versions, the notes' line breaks, the setup address, the percentage, the proxy panel and the
// decision whether a downloaded setup package may run (with a verifier that answers as told).
#include <gtest/gtest.h>

#include "online/update_rules.h"
#include "runtime/core/encoding.h"

using namespace online;

TEST(UpdateRules, Versions) {
    struct Case {
        const wchar_t* reply;
        VersionVerdict verdict;
    } cases[] = {
        {L"1.6", VersionVerdict::UpToDate},    {L"1.61", VersionVerdict::Newer},
        {L"1.10", VersionVerdict::UpToDate},   {L"1.06", VersionVerdict::UpToDate},
        {L"1.7", VersionVerdict::Newer},       {L"2", VersionVerdict::Newer},
        {L"1.7\r\n", VersionVerdict::Newer},   {L"", VersionVerdict::NotANumber},
        {L"<html>", VersionVerdict::NotANumber}, {L"abc", VersionVerdict::NotANumber},
        {L" \r\n", VersionVerdict::NotANumber},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeVersion(c.reply), c.verdict) << c.reply;
        EXPECT_EQ(IsNewerVersion(c.reply), c.verdict == VersionVerdict::Newer) << c.reply;
    }
}

TEST(UpdateRules, SetupAddressIsOneWebAddress) {
    struct Case {
        const wchar_t* reply;
        const wchar_t* address;
    } cases[] = {
        {L"http://host/UpdateSetup.exe", L"http://host/UpdateSetup.exe"},
        {L"HTTP://host:8443/a.exe\r\n", L"HTTP://host:8443/a.exe"},
        // the package comes through our own client, which speaks plain http to a named host
        {L"https://host/a.exe", L""},
        {L"http://:8080/a.exe", L""},
        {L"http://user@/a.exe", L""},
        {L"http://host:0/a.exe", L""},
        {L"file:///c:/windows/system32/calc.exe", L""},
        {L"\\\\server\\share\\x.exe", L""},
        {L"C:\\x.exe", L""},
        {L"http://", L""},
        {L"http:///x", L""},
        {L"http://host/a b.exe", L""},
        {L"http://host/a\r\nhttp://other/b", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(SetupAddress(c.reply), c.address) << c.reply;
}

TEST(UpdateRules, NotesLineBreaksBecomeCrLf) {
    const struct {
        const wchar_t* reply;
        const wchar_t* shown;
    } cases[] = {{L"", L""},
                 {L"一\r\n二", L"一\r\n二"},
                 {L"一\n二\n", L"一\r\n二\r\n"},
                 {L"一\r二", L"一\r\n二"},
                 {L"一\n\n二", L"一\r\n\r\n二"},
                 {L"一\r\r\n二\n\r三", L"一\r\n\r\n二\r\n\r\n三"}};
    for (const auto& c : cases) EXPECT_EQ(online::NotesText(c.reply), c.shown) << runtime::ToUtf8(c.reply);
}

TEST(UpdateRules, Percent) {
    EXPECT_EQ(DownloadPercent(333333, 1000000), 33);
    EXPECT_EQ(DownloadPercent(0, 1000000), 0);
    EXPECT_EQ(DownloadPercent(1000000, 1000000), 100);
    EXPECT_EQ(DownloadPercent(5, 1000), 0);     // 0.5 to the even neighbour
    EXPECT_EQ(DownloadPercent(15, 1000), 2);    // 1.5 to the even neighbour
    EXPECT_EQ(DownloadPercent(1972224, 3000000), 66);
    EXPECT_EQ(DownloadPercent(100, -1), -1);   // length not known
    EXPECT_EQ(DownloadPercent(100, 0), -1);
}

TEST(UpdateRules, ProxyPanel) {
    struct Case {
        int kind;
        ProxyPanelEnabling e;  // remote names, user name, password, address and port
    } cases[] = {
        {kNoProxy, {false, false, false, false}},
        {kHttpProxy, {false, false, false, true}},
        {kSocks4, {true, true, false, true}},
        {kSocks5, {true, true, true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(ProxyEnabling(c.kind), c.e) << c.kind;
    EXPECT_EQ(NextClientHeight(kCollapsedHeight), kExpandedHeight);
    EXPECT_EQ(NextClientHeight(kExpandedHeight), kCollapsedHeight);
    EXPECT_EQ(NextClientHeight(400), kCollapsedHeight);
    struct Port {
        const wchar_t* text;
        int port;
    } ports[] = {{L"80", 80}, {L" 1080", 1080}, {L"8080abc", 8080}, {L"abc", 0}, {L"", 0}, {L"65536", 0}, {L"-1", 0}};
    for (const Port& p : ports) EXPECT_EQ(ProxyPortOf(p.text), p.port) << p.text;
}

namespace {

const char kPin[] = "23F1A44E8030552344E95A247441E9E6CB0F57ADB44A2D502A5E3A8E8F19AF39";

struct FakeVerifier : IVerifier {
    SignatureReport report;
    int asked = 0;
    SignatureReport Verify() override {
        ++asked;
        return report;
    }
};

}  // namespace

TEST(UpdateRules, RunNowDecision) {
    const std::wstring pin(kPin, kPin + 64);
    std::wstring pinWithColons;
    for (size_t i = 0; i < 64; i += 2) pinWithColons += (i ? L":" : L"") + std::wstring(pin.substr(i, 2));
    std::string other(kPin);
    other[0] = '3';
    struct Case {
        const char* name;
        SetupFacts facts;
        SignatureReport::Status status;
        std::string signer;
        RunNow verdict;
        bool verifierAsked;
    } cases[] = {
        {"pinned publisher, size known", {true, true, 1000, 1000, pin}, SignatureReport::Valid, kPin, RunNow::Start, true},
        {"pinned publisher, size unknown", {true, true, 1000, -1, pin}, SignatureReport::Valid, kPin, RunNow::Start, true},
        {"pin written with colons, lower case", {true, true, 5, 5, pinWithColons}, SignatureReport::Valid, kPin,
         RunNow::Start, true},
        {"missing", {false, false, -1, 1000, pin}, SignatureReport::Valid, kPin, RunNow::Missing, false},
        {"held by another program", {true, false, -1, 1000, pin}, SignatureReport::Valid, kPin, RunNow::Busy, false},
        {"cut at the download limit", {true, true, 1972224, 3000000, pin}, SignatureReport::Valid, kPin,
         RunNow::WrongSize, false},
        {"no pin set", {true, true, 1000, 1000, L""}, SignatureReport::Valid, kPin, RunNow::NoPin, false},
        {"pin not a fingerprint", {true, true, 1000, 1000, L"abc"}, SignatureReport::Valid, kPin, RunNow::BadPin, false},
        {"other publisher", {true, true, 1000, 1000, pin}, SignatureReport::Valid, other, RunNow::OtherPublisher, true},
        {"unsigned", {true, true, 1000, 1000, pin}, SignatureReport::Unsigned, "", RunNow::Unsigned, true},
        {"changed after signing", {true, true, 1000, 1000, pin}, SignatureReport::BadDigest, "", RunNow::Damaged, true},
        {"forged signature", {true, true, 1000, 1000, pin}, SignatureReport::BadSignature, kPin, RunNow::Damaged, true},
        {"unknown root", {true, true, 1000, 1000, pin}, SignatureReport::Untrusted, kPin, RunNow::Untrusted, true},
        {"unreadable", {true, true, 1000, 1000, pin}, SignatureReport::Unreadable, "", RunNow::Damaged, true},
    };
    for (const Case& c : cases) {
        FakeVerifier v;
        v.report.status = c.status;
        v.report.signerSha256 = c.signer;
        EXPECT_EQ(DecideRunNow(c.facts, v), c.verdict) << c.name;
        EXPECT_EQ(v.asked > 0, c.verifierAsked) << c.name;
        EXPECT_EQ(RunNowMessage(c.verdict).empty(), c.verdict == RunNow::Start) << c.name;
    }
    EXPECT_EQ(RunNowMessage(RunNow::Missing), L"升级包文件不存在,请重新下载升级包！");
    EXPECT_EQ(NormalisedFingerprint(std::wstring(64, L'g')), "");
    EXPECT_EQ(NormalisedFingerprint(std::wstring(63, L'a')), "");
}

TEST(UpdateRules, TheSizeCapSetting) {
    const struct {
        const wchar_t* setting;
        std::int64_t cap;
    } cases[] = {
        {L"", kDefaultMaxSize},          {L"1000000", 1000000},        {L" 8388608\r\n", 8388608},
        {L"0", kDefaultMaxSize},         {L"-5", kDefaultMaxSize},     {L"64MB", kDefaultMaxSize},
        {L"1e9", kDefaultMaxSize},       {L"12 34", kDefaultMaxSize},  {L"99999999999999999999999", kDefaultMaxSize},
        {L"4294967296", 4294967296LL},
    };
    for (const auto& c : cases) EXPECT_EQ(MaxSizeOf(c.setting), c.cap) << runtime::ToUtf8(c.setting);
    // the default holds our own setup package (the program is about 8 MB) several times over
    EXPECT_GE(kDefaultMaxSize, 8 * 8000000LL);
}

TEST(UpdateRules, APackageTheCapDoesNotHold) {
    const std::int64_t cap = 1000000;
    EXPECT_EQ(ReadLimit(cap), cap + 1);
    const struct {
        std::int64_t length, received;
        bool over;
    } cases[] = {
        {cap, cap, false},        // exactly the cap, announced
        {-1, cap, false},         // exactly the cap, no length: the byte past it never came
        {-1, cap + 1, true},      // no length, more than the cap
        {cap + 1, 1, true},       // announced longer: known with the first bytes
        {2000000, cap + 1, true}, // read to the limit
        {500, 500, false},
        {-1, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(OverCap(c.length, c.received, cap), c.over) << c.length << " " << c.received;
    EXPECT_EQ(OverCapMessage(64LL * 1024 * 1024),
              L"升级包超过了允许的大小 64 MB (67108864 字节),下载已停止,升级包没有保存。\r\n"
              L"允许的大小是 Config.xml 中的设置 update.maxsize。");
    EXPECT_EQ(OverCapMessage(1000000).rfind(L"升级包超过了允许的大小 1000000 字节,", 0), 0u);
}
