// The hook thunk's machine code run against fakes of CallNextHookEx, UnhookWindowsHookEx, the
// sink's interface table, the run-mode query and the release routine: shared by the
// native/Windows test program and the 32-bit harness under qemu-i386.
#pragma once
#include <vector>

#include "winkit/tests/thunk_test_support.h"

std::vector<thunktest::Case> HookCodeCases();
