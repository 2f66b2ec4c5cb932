// Helpers shared by the test programs of every folder.
#pragma once
#include <map>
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

// The "key=value" lines of a file (the ports the test servers were started on); other lines are
// skipped, a missing file gives an empty map.
std::map<std::string, std::string> ReadKeyValues(const std::string& path);

}  // namespace testsupport
