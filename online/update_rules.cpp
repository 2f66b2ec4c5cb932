#include "online/update_rules.h"

#include <cmath>

#include "online/http/http_core.h"
#include "runtime/core/convert.h"
#include "runtime/core/text.h"

namespace online {

namespace {

std::wstring_view TrimReply(std::wstring_view s) {
    auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool IsHex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

}  // namespace

VersionVerdict JudgeVersion(std::wstring_view reply) {
    std::wstring_view text = TrimReply(reply);
    if (text.empty() || !runtime::IsNumeric(text)) return VersionVerdict::NotANumber;
    return text.compare(kOwnVersion) > 0 ? VersionVerdict::Newer : VersionVerdict::UpToDate;
}

bool IsNewerVersion(std::wstring_view reply) { return JudgeVersion(reply) == VersionVerdict::Newer; }

std::wstring SetupAddress(std::wstring_view reply) {
    std::wstring_view s = TrimReply(reply);
    for (wchar_t c : s)
        if (c <= 0x20 || c == 0x7F) return {};
    // only what the package's own download can fetch: refused here, the check fails with its
    // message instead of the download later
    if (!http::ParseHttpAddress(s)) return {};
    return std::wstring(s);
}

std::wstring NotesText(std::wstring_view reply) {
    std::wstring out;
    out.reserve(reply.size() + reply.size() / 16);
    for (size_t i = 0; i < reply.size(); ++i) {
        const wchar_t c = reply[i];
        if (c == L'\r' || c == L'\n') {
            out += L"\r\n";
            if (c == L'\r' && i + 1 < reply.size() && reply[i + 1] == L'\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

int DownloadPercent(std::int64_t received, std::int64_t length) {
    if (length <= 0) return -1;
    if (received <= 0) return 0;
    if (received >= length) return 100;
    return static_cast<int>(std::nearbyint(static_cast<double>(received) / static_cast<double>(length) * 100.0));
}

std::int64_t MaxSizeOf(std::wstring_view setting) {
    const std::wstring_view s = runtime::TrimBlanks(setting);
    if (s.empty()) return kDefaultMaxSize;
    std::int64_t n = 0;
    for (wchar_t c : s) {
        if (c < L'0' || c > L'9') return kDefaultMaxSize;
        // beyond any file a disk holds: the number is no size
        if (n > (std::int64_t{1} << 50)) return kDefaultMaxSize;
        n = n * 10 + (c - L'0');
    }
    return n > 0 ? n : kDefaultMaxSize;
}

bool OverCap(std::int64_t length, std::int64_t received, std::int64_t cap) { return length > cap || received > cap; }

std::wstring OverCapMessage(std::int64_t cap) {
    std::wstring size = std::to_wstring(cap) + L" 字节";
    constexpr std::int64_t kMiB = 1024 * 1024;
    if (cap % kMiB == 0) size = std::to_wstring(cap / kMiB) + L" MB (" + size + L")";
    return L"升级包超过了允许的大小 " + size + L",下载已停止,升级包没有保存。\r\n" +
           L"允许的大小是 Config.xml 中的设置 update.maxsize。";
}

ProxyPanelEnabling ProxyEnabling(int kind) {
    ProxyPanelEnabling e{};
    e.remoteDns = kind == kSocks4 || kind == kSocks5;
    e.username = e.remoteDns;
    e.password = kind == kSocks5;
    e.address = kind != kNoProxy;
    return e;
}

int NextClientHeight(int current) { return current == kCollapsedHeight ? kExpandedHeight : kCollapsedHeight; }

int ProxyPortOf(std::wstring_view text) {
    std::wstring_view s = runtime::TrimBlanks(text);
    long n = 0;
    size_t i = 0;
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
        n = n * 10 + (s[i] - L'0');
        if (n > 65535) return 0;
    }
    return i == 0 ? 0 : static_cast<int>(n);
}

std::string NormalisedFingerprint(std::wstring_view setting) {
    std::string out;
    for (wchar_t c : setting) {
        if (c == L':' || c == L' ') continue;
        if (!IsHex(c)) return {};
        out += static_cast<char>(c >= L'a' ? c - (L'a' - L'A') : c);
    }
    return out.size() == 64 ? out : std::string();
}

RunNow DecideRunNow(const SetupFacts& f, IVerifier& verifier) {
    if (!f.exists) return RunNow::Missing;
    if (!f.opened) return RunNow::Busy;
    if (f.expectedSize >= 0 && f.size != f.expectedSize) return RunNow::WrongSize;
    if (runtime::TrimBlanks(f.pinnedPublisher).empty()) return RunNow::NoPin;
    const std::string pin = NormalisedFingerprint(f.pinnedPublisher);
    if (pin.empty()) return RunNow::BadPin;
    const SignatureReport r = verifier.Verify();
    switch (r.status) {
    case SignatureReport::Valid: break;
    case SignatureReport::Unsigned: return RunNow::Unsigned;
    case SignatureReport::Untrusted: return RunNow::Untrusted;
    default: return RunNow::Damaged;
    }
    return r.signerSha256 == pin ? RunNow::Start : RunNow::OtherPublisher;
}

std::wstring RunNowMessage(RunNow verdict) {
    switch (verdict) {
    case RunNow::Start: return {};
    case RunNow::Missing: return L"升级包文件不存在,请重新下载升级包！";
    case RunNow::Busy: return L"升级包文件正被其他程序使用,无法检查,请重新下载升级包！";
    case RunNow::WrongSize: return L"升级包文件的大小与下载的大小不符,请重新下载升级包！";
    case RunNow::NoPin: return L"没有设置升级包发布者的证书指纹,无法确认升级包的来源,不能执行升级包。";
    case RunNow::BadPin: return L"升级包发布者的证书指纹设置有误,无法确认升级包的来源,不能执行升级包。";
    case RunNow::Unsigned: return L"升级包没有数字签名,请重新下载升级包！";
    case RunNow::Damaged: return L"升级包的数字签名无效(文件已损坏或被修改),请重新下载升级包！";
    case RunNow::Untrusted: return L"升级包的数字签名不受信任,请重新下载升级包！";
    case RunNow::OtherPublisher: return L"升级包不是由本软件的发布者签名的,请重新下载升级包！";
    }
    return {};
}

}  // namespace online
