// What the console tools share: arguments and paths as the platform gives them (UTF-16 on
// Windows), the command line's options, whole-file reading and the numbered picture files.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// TOOL_MAIN(run): the program's entry, handing the arguments to `run` as the platform gives them.
#ifdef _WIN32
#define TOOL_MAIN(run) \
    int wmain(int argc, wchar_t** argv) { return run(argc, argv); }
#define ARG(s) L##s
using Char = wchar_t;
inline std::FILE* Open(const std::wstring& p, const wchar_t* mode) { return _wfopen(p.c_str(), mode); }
inline std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
#else
#define TOOL_MAIN(run) \
    int main(int argc, char** argv) { return run(argc, argv); }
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

// The input file whole; a file that cannot be read is named on stderr, after the tool's name.
inline bool ReadInput(const char* tool, const Str& path, std::vector<uint8_t>& out) {
    if (ReadAll(path, out)) return true;
    std::fprintf(stderr, "%s: cannot read %s\n", tool, Narrow(path).c_str());
    return false;
}

// An option of the command line: one followed by its value (`value`), or a flag (`flag`).
struct Option {
    const Char* name;
    Str* value = nullptr;
    bool* flag = nullptr;
};

// Reads the options and the one other word, the input. False for an unknown option, an option
// without its value, or no input.
inline bool ReadArgs(int argc, Char** argv, std::initializer_list<Option> options, Str& input) {
    for (int i = 1; i < argc; ++i) {
        const Str a = argv[i];
        const Option* o = std::find_if(options.begin(), options.end(), [&](const Option& c) { return a == c.name; });
        if (o != options.end() && o->flag) {
            *o->flag = true;
        } else if (o != options.end()) {
            if (i + 1 >= argc) return false;
            *o->value = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else {
            input = a;
        }
    }
    return !input.empty();
}

// Writes DIR/frame_NNNNN.png (`n` from 1); false when it cannot be written whole.
inline bool WriteFrameFile(const Str& dir, long n, const std::vector<uint8_t>& png) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%05ld.png", n);
    std::FILE* f = Open(dir + Str(name, name + std::strlen(name)), ARG("wb"));
    if (!f) return false;
    const bool wrote = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && wrote;
}
