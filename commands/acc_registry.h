// Writing the .flv association for the current user.
#pragma once
#include <windows.h>

#include <string>

namespace commands {

// Writes the entries of FlvAssociationEntries under `classesRoot` as UTF-16 texts, passing over
// what cannot be written, then tells the shell that associations changed. True when every key
// and value was written.
bool WriteFlvAssociation(HKEY classesRoot, const std::wstring& appPath, const std::wstring& exeBase);

// HKEY_CURRENT_USER\Software\Classes, opened for writing (creating it when missing); the
// caller closes it. HKEY_CLASSES_ROOT needs administrator rights, so a normal user's yes would
// otherwise change nothing and the prompt would come back at every start.
HKEY OpenUserClasses();

}  // namespace commands
