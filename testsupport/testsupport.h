// Helpers shared by the test programs of every folder.
#pragma once
#include <string>

namespace testsupport {

// Value of an environment variable, or "" when it is not set.
std::string Env(const char* name);

// A path from the Linux side (the build, an environment variable set by CTest) as the test program
// must open it: unchanged natively, through Wine's Z: drive under Windows.
std::string HostPath(const std::string& unixPath);

// The source tree, the build folder and the shipped program folder, as HostPath gives them.
std::string SourceDir();
std::string BinaryDir();
std::string ProgramDir();

}  // namespace testsupport
