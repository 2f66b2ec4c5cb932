// What the console tools share: arguments and paths as the platform gives them (UTF-16 on
// Windows), and whole-file reading.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#define ARG(s) L##s
using Char = wchar_t;
inline std::FILE* Open(const std::wstring& p, const wchar_t* mode) { return _wfopen(p.c_str(), mode); }
inline std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
#else
#define ARG(s) s
using Char = char;
inline std::FILE* Open(const std::string& p, const char* mode) { return std::fopen(p.c_str(), mode); }
inline std::string Narrow(const std::string& s) { return s; }
#endif
using Str = std::basic_string<Char>;

inline bool ReadAll(const Str& path, std::vector<uint8_t>& out) {
    std::FILE* f = Open(path, ARG("rb"));
    if (!f) return false;
    uint8_t buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}
