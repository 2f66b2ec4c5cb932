// What a component left in a folder (its temporary files): the files whose names begin and end as
// given. Header only, portable.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

inline int FilesNamed(const std::filesystem::path& folder, std::wstring_view prefix, std::wstring_view suffix) {
    int n = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::wstring name = entry.path().filename().wstring();
        if (name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            ++n;
    }
    return n;
}

}  // namespace testsupport
