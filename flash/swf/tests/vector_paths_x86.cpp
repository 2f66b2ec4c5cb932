// The rasterizer's vector loops against its plain loops in 32-bit x86 code (run under qemu-i386).
#include <cstdio>

#include "flash/swf/tests/vector_paths.h"

int main() {
    const std::string fault = flash::swf::check::VectorPathsDiffer();
    std::printf("%s\n", fault.empty() ? "vector loops equal the plain loops" : fault.c_str());
    return fault.empty() ? 0 : 1;
}
