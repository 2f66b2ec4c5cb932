// The fake video sites of fake_sites.py, as a test program finds them (fixture "fake_sites").
#pragma once
#include <string>
#include <vector>

namespace testsupport {

// "127.0.0.1:N", the host every fake site answers on; "" when the fixture did not start them.
std::string FakeSitesHost();

// The requests the sites have seen so far, one JSON object per line (method, path, content_type,
// body, host), oldest first.
std::vector<std::string> FakeSitesLog();

}  // namespace testsupport
