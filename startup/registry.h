// Registry: text values (REG_SZ) for the file association and the browser's start page, written
// and read in the registry's own Unicode, so a name the code page lacks is kept whole.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace Registry {

// Creates the key and any missing keys above it (non-volatile, default security).
void CreateRegKey(HKEY root, const std::wstring& subKey);

// The value's text; "Error" when the key opens but the value cannot be read (missing, not text,
// 1024 bytes or more with its NUL in the code page, a character it lacks counted as the "?" it
// would be there); `defaultValue` when the key cannot be opened for reading. An empty value name
// reads the key's default value.
std::wstring GetRegValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                         std::int16_t valueType = REG_SZ, const std::wstring& defaultValue = std::wstring());

// Creates or opens the key and writes the text (an empty text is stored as " "); true when
// the write succeeded.
bool SetRegValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text,
                 std::int16_t valueType = REG_SZ);

}  // namespace Registry
