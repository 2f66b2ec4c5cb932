// No GUI test may hang a run: a watchdog ends the test program when one test runs too long.
#pragma once

namespace testsupport {

// Installs (once per program) a GoogleTest listener that ends the process with exit code 3 when a
// single test runs longer than `seconds`.
void InstallWatchdog(int seconds = 30);

// Gives the running test `seconds` from now instead, for a test known to be long (a thousand rounds
// of window work); no effect outside a test or without a watchdog.
void ExtendWatchdog(int seconds);

}  // namespace testsupport
