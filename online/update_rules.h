// The update window's rules that need no window: the version verdict (shared with the start-up
// check), the setup address, the progress percentage, the proxy panel's enabling and size, the
// proxy settings a download takes, and the decision whether a downloaded setup package may run.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace online {

// ---- versions ------------------------------------------------------------------------------------
inline constexpr wchar_t kOwnVersion[] = L"1.6";
// The reply, trimmed of blanks and line breaks, is a number that compares greater than "1.6" as
// text, character code by character code (so 1.10 is older).
bool IsNewerVersion(std::wstring_view reply);

enum class VersionVerdict { UpToDate, Newer, NotANumber };
VersionVerdict JudgeVersion(std::wstring_view reply);

// The setup package's address: the reply trimmed, when it is one http:// or https:// address with a
// host and no blanks or control characters; "" otherwise (the check's error).
std::wstring SetupAddress(std::wstring_view reply);

// The notes as a multi-line text box shows them: every line break (CR LF, LF or CR alone) as CR LF.
std::wstring NotesText(std::wstring_view reply);

// ---- progress ------------------------------------------------------------------------------------
// received / length x 100 to the nearest whole number (a half to the even one), within 0..100;
// -1 while the length is not known.
int DownloadPercent(std::int64_t received, std::int64_t length);

// ---- the proxy panel -----------------------------------------------------------------------------
enum ProxyKind { kNoProxy = 0, kHttpProxy = 1, kSocks4 = 2, kSocks5 = 3 };

struct ProxyPanelEnabling {
    bool remoteDns, username, password, address;  // address: the server's address and port boxes
    bool operator==(const ProxyPanelEnabling&) const = default;
};
ProxyPanelEnabling ProxyEnabling(int kind);

// Client heights of the window: the proxy panel hidden below, or shown.
inline constexpr int kClientWidth = 504;
inline constexpr int kCollapsedHeight = 317;
inline constexpr int kExpandedHeight = 445;
// The advanced-options button: the collapsed height becomes the expanded one, any other the
// collapsed one.
int NextClientHeight(int current);

// The proxy port typed: the number the text starts with, when it is a port (1..65535); 0 otherwise.
int ProxyPortOf(std::wstring_view text);

// ---- running the setup package -------------------------------------------------------------------
// What the signature check found about a file.
struct SignatureReport {
    enum Status { Valid, Unsigned, BadDigest, BadSignature, Untrusted, Unreadable } status = Unreadable;
    std::string signerSha256;  // the signer certificate's SHA-256 (64 upper-case hex digits) when known
    long code = 0;             // the platform's answer, for the message
};

// The file, as the window found it while holding it open.
struct SetupFacts {
    bool exists = false;
    bool opened = false;           // open without write and delete sharing
    std::int64_t size = -1;
    std::int64_t expectedSize = -1;  // the download's length, -1 when it was not known
    std::wstring pinnedPublisher;    // the setting as written
};

enum class RunNow { Start, Missing, Busy, WrongSize, NoPin, BadPin, Unsigned, Damaged, Untrusted, OtherPublisher };

// The publisher setting as 64 upper-case hex digits (":" and blanks between digits allowed);
// "" when it is not one SHA-256 fingerprint.
std::string NormalisedFingerprint(std::wstring_view setting);

// ---- the size cap -------------------------------------------------------------------------------
// A safety limit, not a size the package must keep: it has to hold our own setup package (the
// program alone is about 8 MB) with room to grow, and it stops a server that sends without end
// before the program's folder fills.
inline constexpr std::int64_t kDefaultMaxSize = 64LL * 1024 * 1024;

// The setting `update.maxsize` in bytes: a whole number above 0 (blanks around it allowed); any
// other text, an empty one among them, gives the default.
std::int64_t MaxSizeOf(std::wstring_view setting);

// The transfer reads one byte past the cap, so that a package of exactly the cap's size, sent
// without a length, can be told from a longer one.
inline std::int64_t ReadLimit(std::int64_t cap) { return cap + 1; }

// A package the cap does not hold: the server announced more than the cap (`length`, -1 when it
// named none) or more than the cap arrived.
bool OverCap(std::int64_t length, std::int64_t received, std::int64_t cap);

// The status line and the message box of a transfer stopped by the cap.
inline constexpr wchar_t kOverCapStatus[] = L"升级包超过了允许的大小,下载已停止！";
std::wstring OverCapMessage(std::int64_t cap);

// Whether the file may start; every test must hold. The verifier is asked only when the file is
// there, held and of the right size.
class IVerifier {
public:
    virtual ~IVerifier() = default;
    virtual SignatureReport Verify() = 0;
};
RunNow DecideRunNow(const SetupFacts& facts, IVerifier& verifier);

// The message for a refusal ("" for Start).
std::wstring RunNowMessage(RunNow verdict);

}  // namespace online
