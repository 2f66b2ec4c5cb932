// Fuzz target: the update check's replies from the maker's server (Ver.txt, the notes, the setup
// address) as the window reads them: the first line is the reply's Content-Type and the rest its
// body, decoded as the transfer control decodes it; the same text (cut at NUL characters) is also
// the publisher setting, the typed proxy port and the signer a verifier reports. The answers keep
// their rules: a newer version is a number above ours, notes keep every character with CR LF breaks,
// a setup address is one web address with a host, a fingerprint reads back as itself, a package
// starts only when every test held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "online/update_rules.h"
#include "runtime/core/convert.h"
#include "runtime/core/encoding.h"
#include "runtime/core/text.h"
#include "runtime/inet/inet_rules.h"

namespace {

using namespace online;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

std::wstring WithoutBreaks(std::wstring_view s) {
    std::wstring out;
    for (wchar_t c : s)
        if (!IsBreak(c)) out += c;
    return out;
}

class Verifier : public IVerifier {
public:
    SignatureReport report;
    int calls = 0;
    SignatureReport Verify() override { return ++calls, report; }
};

void Reply(const std::wstring& text, unsigned flags) {
    // the version: a number above ours, read the same with or without blanks and breaks around it
    const VersionVerdict v = JudgeVersion(text);
    Check(IsNewerVersion(text) == (v == VersionVerdict::Newer));
    Check(JudgeVersion(L" \r\n" + text + L"\t\r\n") == v);
    std::wstring_view trimmed = text;
    while (!trimmed.empty() && (trimmed.front() == L' ' || trimmed.front() == L'\t' || IsBreak(trimmed.front())))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == L' ' || trimmed.back() == L'\t' || IsBreak(trimmed.back())))
        trimmed.remove_suffix(1);
    if (v != VersionVerdict::NotANumber) Check(!trimmed.empty() && runtime::IsNumeric(trimmed));
    if (v == VersionVerdict::Newer) Check(trimmed.compare(kOwnVersion) > 0);

    // the notes: every character kept, every break one CR LF, the same when shown again
    const std::wstring notes = NotesText(text);
    Check(WithoutBreaks(notes) == WithoutBreaks(text));
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i] == L'\r') Check(i + 1 < notes.size() && notes[i + 1] == L'\n');
        if (notes[i] == L'\n') Check(i > 0 && notes[i - 1] == L'\r');
    }
    Check(NotesText(notes) == notes);

    // the setup address: the reply itself, one web address with a host
    const std::wstring address = SetupAddress(text);
    if (!address.empty()) {
        Check(address == trimmed && runtime::IsHttpAddress(address));
        for (wchar_t c : address) Check(c > 0x20 && c != 0x7F);
        // a host: something between the scheme and the path, besides a user and a port
        std::wstring_view rest = std::wstring_view(address).substr(runtime::HttpSchemeLength(address));
        std::wstring_view authority = rest.substr(0, std::min(rest.find_first_of(L"/?#"), rest.size()));
        authority.remove_prefix(std::min(authority.rfind(L'@') + 1, authority.size()));
        Check(!authority.empty() && authority[0] != L':');
    }

    // the pieces as settings: the publisher's fingerprint, the typed proxy port
    std::vector<std::wstring> pieces(1);
    for (wchar_t c : text) {
        if (c == 0) pieces.emplace_back();
        else pieces.back() += c;
    }
    for (const std::wstring& piece : pieces) {
        const std::string pin = NormalisedFingerprint(piece);
        if (!pin.empty()) {
            Check(pin.size() == 64);
            for (char c : pin) Check((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
            const std::wstring wide(pin.begin(), pin.end());
            Check(NormalisedFingerprint(wide) == pin);
            std::wstring colons;
            for (size_t i = 0; i < wide.size(); i += 2) colons += (i ? L":" : L"") + wide.substr(i, 2);
            Check(NormalisedFingerprint(colons) == pin);
        }
        const int port = ProxyPortOf(piece);
        Check(port >= 0 && port <= 65535);
        if (!piece.empty() && piece.size() <= 5 && piece.find_first_not_of(L"0123456789") == std::wstring::npos) {
            const long n = std::stol(runtime::ToUtf8(piece));
            Check(port == (n <= 65535 ? n : 0));
        }
    }

    // the package starts only when every test held, and the verifier is asked only then
    SetupFacts facts;
    facts.exists = flags & 1;
    facts.opened = flags & 2;
    facts.size = 1000;
    facts.expectedSize = (flags & 4) ? 1000 : (flags & 8) ? 999 : -1;
    facts.pinnedPublisher = pieces[0];
    Verifier verifier;
    verifier.report.status = static_cast<SignatureReport::Status>((flags >> 4) % 6);
    verifier.report.signerSha256 = pieces.size() > 1 ? runtime::ToUtf8(pieces[1]) : NormalisedFingerprint(pieces[0]);
    const RunNow verdict = DecideRunNow(facts, verifier);
    const std::string pin = NormalisedFingerprint(facts.pinnedPublisher);
    const bool asked = facts.exists && facts.opened && facts.expectedSize != 999 && !pin.empty();
    Check(verifier.calls == (asked ? 1 : 0));
    if (verdict == RunNow::Start)
        Check(asked && verifier.report.status == SignatureReport::Valid && verifier.report.signerSha256 == pin);
    Check(RunNowMessage(verdict).empty() == (verdict == RunNow::Start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t line = rest.find('\n');
    const std::string_view contentType = line == std::string_view::npos ? std::string_view() : rest.substr(0, line);
    const std::string_view body = line == std::string_view::npos ? rest : rest.substr(line + 1);
    Reply(runtime::inet::DecodeBody(contentType, body), data[0]);
    return 0;
}
