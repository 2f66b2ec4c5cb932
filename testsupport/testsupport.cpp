#include "testsupport/testsupport.h"

#include <cstdlib>
#include <fstream>

namespace testsupport {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HostPath(const std::string& unixPath) {
#ifdef _WIN32
    if (unixPath.empty() || unixPath[0] != '/') return unixPath;
    std::string out = "Z:" + unixPath;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
#else
    return unixPath;
#endif
}

std::string SourceDir() { return HostPath(ZAVFLV_SOURCE_DIR); }
std::string BinaryDir() { return HostPath(ZAVFLV_BINARY_DIR); }
std::string ProgramDir() { return HostPath(ZAVFLV_BINARY_DIR "/program"); }

std::map<std::string, std::string> ReadKeyValues(const std::string& path) {
    std::map<std::string, std::string> m;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto eq = line.find('='); eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
}

}  // namespace testsupport
