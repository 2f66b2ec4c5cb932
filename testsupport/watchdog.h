// No GUI test may hang a run: a watchdog ends the test program when one test runs too long.
#pragma once

namespace testsupport {

// Installs (once per program) a GoogleTest listener that ends the process with exit code 3 when a
// single test runs longer than `seconds`.
void InstallWatchdog(int seconds = 30);

}  // namespace testsupport
