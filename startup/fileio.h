// Whole-file reading and replacing for the stores (Windows).
#pragma once
#include <optional>
#include <string>

namespace PubModel::detail {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

// Replaces the content of an existing file. The new bytes go to a temporary file beside it that
// then takes its place, so a failure at any point leaves the old file as it was. A file that
// cannot be opened for writing now (read-only, locked) is not touched.
bool ReplaceFileBytes(const std::wstring& path, const std::string& bytes);

}  // namespace PubModel::detail
