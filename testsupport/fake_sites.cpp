#include "testsupport/fake_sites.h"

#include <fstream>

#include "testsupport/testsupport.h"

namespace testsupport {

namespace {

std::map<std::string, std::string> Ports() {
#ifdef _WIN32
    return ReadKeyValues(BinaryDir() + "\\fake-sites\\ports.env");
#else
    return ReadKeyValues(BinaryDir() + "/fake-sites/ports.env");
#endif
}

}  // namespace

std::string FakeSitesHost() {
    auto ports = Ports();
    auto it = ports.find("FAKE_SITES");
    return it == ports.end() ? std::string() : "127.0.0.1:" + it->second;
}

std::vector<std::string> FakeSitesLog() {
    auto ports = Ports();
    auto it = ports.find("FAKE_SITES_LOG");
    std::vector<std::string> lines;
    if (it == ports.end()) return lines;
    std::ifstream in(HostPath(it->second), std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace testsupport
