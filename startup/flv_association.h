// The start-up's association check: which open command is registered for "flvfile".
#pragma once
#include <windows.h>

#include <string>

namespace startup {

// The open command of "flvfile" as Windows' merged view gives it: the user's own classes
// (HKEY_CURRENT_USER\Software\Classes) first, then HKEY_CLASSES_ROOT. Read as UTF-16, so a
// program folder outside the ANSI code page compares whole. Empty when neither holds a text.
std::wstring ReadFlvOpenCommand();

// The same over given class roots; a null root is skipped.
std::wstring ReadFlvOpenCommandFrom(HKEY userClasses, HKEY machineClasses);

// True when `command` names `exePath`, ignoring case.
bool FlvCommandNames(const std::wstring& command, const std::wstring& exePath);

}  // namespace startup
