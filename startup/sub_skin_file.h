// SubSkinFile: checks a skin file and extracts the skin description it carries (the carrier scheme
// is in skin_carrier.h). IsSkinFile remembers the path it tested; ExtractSkinXml reads that file.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace SubSkinFile {

// True when the file is a skin file (skin_carrier.h, CheckSkinHeader); remembers the path always.
bool IsSkinFile(const std::wstring& path);
// Writes the payload of the file tested last to `to`, created anew (truncated). A read or write
// failure shows "发生了异常错误！" and leaves what was written so far.
void ExtractSkinXml(const std::wstring& to);
// The loop of ExtractSkinXml over the open files; false when a read or write failed.
bool UnpackSkinPayload(void* skinFile, void* xmlFile);

// The description carried by a skin held in memory (the default skin from the resources), written
// to `to` the same way; false when the bytes are no skin or the write failed.
bool ExtractSkinXmlFromMemory(std::span<const std::uint8_t> skin, const std::wstring& to);

// The description carried by a skin file whose bytes were read once (its picture is made of the same
// bytes), written to `to`; a failure shows "发生了异常错误！" as ExtractSkinXml does.
void ExtractSkinXmlFromFileBytes(std::span<const std::uint8_t> skin, const std::wstring& to);

// The path IsSkinFile tested last.
const std::wstring& LastTestedSkin();

}  // namespace SubSkinFile
