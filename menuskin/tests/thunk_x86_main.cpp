// The hook thunk's x86 bytes under qemu-i386 (built with g++ -m32 by the native build).
#include "menuskin/tests/hook_code_cases.h"

int main() { return thunktest::RunAll(HookCodeCases()); }
