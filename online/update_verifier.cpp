#include "online/update_verifier.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstdio>

namespace online {

namespace {

// The two signature libraries load when an update is checked, not with the program: together they
// cost 15-40 ms of every start under Wine.
template <typename F>
F* SystemFunction(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

#define ZAVFLV_SYSTEM_FUNCTION(library, name) \
    static auto* const name##_ = SystemFunction<decltype(::name)>(library, #name)

SignatureReport::Status StatusOf(LONG r) {
    switch (static_cast<HRESULT>(r)) {
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN: return SignatureReport::Unsigned;
    case TRUST_E_BAD_DIGEST: return SignatureReport::BadDigest;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_UNTRUSTEDTESTROOT:
    case CERT_E_CHAINING:
    case CERT_E_REVOKED:
    case CERT_E_EXPIRED:
    case CERT_E_WRONG_USAGE:
    case TRUST_E_EXPLICIT_DISTRUST: return SignatureReport::Untrusted;
    default: return SignatureReport::BadSignature;
    }
}

// Faults of a chain the platform's policy should refuse by itself; Wine's accepts a chain that
// stops short of any trusted root, so they are tested here too. Revocation stays the policy's.
constexpr DWORD kChainFaults = CERT_TRUST_IS_NOT_SIGNATURE_VALID | CERT_TRUST_IS_REVOKED | CERT_TRUST_IS_UNTRUSTED_ROOT |
                               CERT_TRUST_IS_CYCLIC | CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_IS_EXPLICIT_DISTRUST;

std::string Sha256Hex(const BYTE* data, DWORD size) {
    BYTE hash[32];
    DWORD n = sizeof hash;
    ZAVFLV_SYSTEM_FUNCTION(L"crypt32.dll", CryptHashCertificate);
    if (!CryptHashCertificate_ || !CryptHashCertificate_(0, CALG_SHA_256, 0, data, size, hash, &n) || n != 32) return {};
    std::string out;
    char two[3];
    for (BYTE b : hash) {
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

}  // namespace

SignatureReport AuthenticodeVerifier::Verify() {
    SignatureReport report;
    if (file_ == nullptr || file_ == INVALID_HANDLE_VALUE) return report;
    WINTRUST_FILE_INFO info{};
    info.cbStruct = sizeof info;
    info.pcwszFilePath = path_.c_str();
    info.hFile = file_;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &info;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    ZAVFLV_SYSTEM_FUNCTION(L"wintrust.dll", WinVerifyTrust);
    ZAVFLV_SYSTEM_FUNCTION(L"wintrust.dll", WTHelperProvDataFromStateData);
    ZAVFLV_SYSTEM_FUNCTION(L"wintrust.dll", WTHelperGetProvSignerFromChain);
    if (!WinVerifyTrust_ || !WTHelperProvDataFromStateData_ || !WTHelperGetProvSignerFromChain_) {
        report.status = SignatureReport::Unreadable;
        return report;
    }
    const LONG r = WinVerifyTrust_(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    report.code = r;
    report.status = r == ERROR_SUCCESS ? SignatureReport::Valid : StatusOf(r);
    if (report.status == SignatureReport::Valid) {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData_(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain_(provider, 0, FALSE, 0) : nullptr;
        if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert) {
            report.status = SignatureReport::BadSignature;
        } else {
            PCCERT_CONTEXT cert = signer->pasCertChain[0].pCert;
            report.signerSha256 = Sha256Hex(cert->pbCertEncoded, cert->cbCertEncoded);
            if (report.signerSha256.empty()) report.status = SignatureReport::Unreadable;
            if (!signer->pChainContext || (signer->pChainContext->TrustStatus.dwErrorStatus & kChainFaults))
                report.status = SignatureReport::Untrusted;
        }
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust_(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return report;
}

}  // namespace online
