// The vector paths against their plain C in 32-bit x86 code (run under qemu-i386).
#include <cstdio>

#include "flash/video/tests/vector_paths.h"

int main() {
    const std::string fault = flash::video::check::VectorPathsDiffer();
    std::printf("%s\n", fault.empty() ? "vector paths equal their plain C" : fault.c_str());
    return fault.empty() ? 0 : 1;
}
