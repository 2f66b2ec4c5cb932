// Small text helpers shared by the extraction code and its tools.
#pragma once
#include <cstdint>
#include <string>

namespace flvextract {

// UTF-8 <-> wide text (UTF-16 on Windows, UTF-32 elsewhere); bad sequences become U+FFFD.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

// Every occurrence of `from` (ASCII letters compared without case) replaced by `to`.
std::wstring ReplaceNoCase(const std::wstring& text, const std::wstring& from, const std::wstring& to);
// Every occurrence of `from` replaced by `to`.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from, const std::wstring& to);

// The text after the last path separator ("\" or "/"), the whole text when it holds none.
std::wstring GetFileName(const std::wstring& path);

// Same path: ASCII letter case ignored and "/" taken as "\".
bool SamePathText(const std::wstring& a, const std::wstring& b);

// The messages of the outputs: the overwrite prompt, the create failure, a write failure, the AVI
// size limit, and a source whose tag sizes do not hold.
std::wstring CreatePromptText(const std::wstring& format, const std::wstring& path);
std::wstring CreateFailedText(const std::wstring& format, const std::wstring& path);
std::wstring WriteFailedText(const std::wstring& format, const std::wstring& path);
std::wstring AviFullText(const std::wstring& path);
// The AVI holds as many frames as it may keep; the later ones were left out.
std::wstring AviFramesText(const std::wstring& path, int64_t frames);
std::wstring DamagedFileText(const std::wstring& sourcePath, int64_t offset);

// Whole number nearest to num / den, halves to the even one (den > 0, num >= 0).
int64_t RoundHalfEven(int64_t num, int64_t den);

}  // namespace flvextract
