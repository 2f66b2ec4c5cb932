// The flash tests' local peers (flash/tests/peers.py): their ports, and what the scripted one has
// seen: requests served, its hostile connections still open and the bytes its endless streams sent.
#pragma once
#include <map>
#include <sstream>
#include <string>

#include "runtime/core/encoding.h"
#include "runtime/inet/fetch.h"
#include "testsupport/testsupport.h"

namespace flashtest {

inline std::map<std::string, std::string> Ports() {
    return testsupport::ReadKeyValues(testsupport::BinaryDir() + "\\flash-peers\\ports.env");
}

inline std::map<std::string, long long> PeerStats() {
    std::map<std::string, long long> out;
    runtime::inet::Fetch f;
    runtime::inet::Fetch::Request r;
    r.url = *runtime::inet::ParseUrl(runtime::FromUtf8("http://127.0.0.1:" + Ports()["SCRIPTED"] + "/stats"));
    r.timeoutMs = 5000;
    if (!f.Send(r)) return out;
    std::string text;
    char buf[256];
    for (long n; (n = f.ReadSome(buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    std::istringstream in(text);
    for (std::string kv; in >> kv;)
        if (size_t eq = kv.find('='); eq != std::string::npos) out[kv.substr(0, eq)] = std::stoll(kv.substr(eq + 1));
    return out;
}

}  // namespace flashtest
