// Whether a client closed its connection to one of the fake sites' hostile servers (those whose
// answer never ends: endless, chunked, trickle), as the sites log it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "testsupport/fake_sites.h"

namespace online_test {

// Whether the sites logged, since `from` (a count of log lines), the end of a hostile server's
// connection whose request's path holds `part`.
inline bool HostileClosed(std::size_t from, const std::string& part) {
    const std::vector<std::string> log = testsupport::FakeSitesLog();
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].find("\"method\": \"END\"") != std::string::npos && log[i].find(part) != std::string::npos) return true;
    return false;
}

}  // namespace online_test
