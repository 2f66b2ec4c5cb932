// The whole of a file in one sized read. Reading through stream iterators costs a call per byte,
// which at the test programs' optimisation and under the sanitizers made reading a reference
// picture file of tens of megabytes most of a test's time.
// Header only, so that the tests' helper programs that link no test library read files the same way.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

namespace detail {

template <class Bytes>
Bytes ReadWhole(const std::filesystem::path& path) {
    // a wide path opens through the wide file functions under Windows
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    Bytes out(static_cast<size_t>(size), 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

}  // namespace detail

// The bytes of a file; empty when it cannot be opened.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    return detail::ReadWhole<std::vector<uint8_t>>(path);
}

// The same bytes in a string, for callers that compare or parse them as text.
inline std::string ReadString(const std::filesystem::path& path) { return detail::ReadWhole<std::string>(path); }

}  // namespace testsupport
