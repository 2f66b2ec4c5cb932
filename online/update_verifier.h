// The Authenticode check of a setup package the update window holds open: the platform's
// verification (whole-chain revocation policy), the signer's chain ending in a trusted root, and
// the signer certificate's SHA-256 for the pin.
#pragma once
#include <windows.h>

#include <string>

#include "online/update_rules.h"

namespace online {

class AuthenticodeVerifier : public IVerifier {
public:
    // `file` stays the caller's; it is read through this handle, so the bytes checked are the
    // bytes held.
    AuthenticodeVerifier(HANDLE file, std::wstring path) : file_(file), path_(std::move(path)) {}
    SignatureReport Verify() override;

private:
    HANDLE file_;
    std::wstring path_;
};

}  // namespace online
