#include "winkit/thunk_code.h"

#include <cstring>

#if ZAVFLV_THUNK_X64
#include "subclass_x64.inc"
#else
#include "subclass_x86.inc"
#endif

namespace winkit {

ThunkCode MakeThunkCode(const unsigned char* image, std::size_t size, unsigned ownerWords,
                        unsigned releaseArgs) {
    ThunkCode code;
    if (size < 8) return code;
    std::uint32_t codeSize = 0, unwind = 0;
    std::memcpy(&codeSize, image + size - 8, 4);
    std::memcpy(&unwind, image + size - 4, 4);
    if (codeSize == 0 || codeSize > size - 8 || unwind > size - 8) return code;
    code.image = image;
    code.imageSize = size - 8;
    code.codeSize = codeSize;
    code.unwindOffset = unwind;
    code.ownerWords = ownerWords;
    code.releaseArgs = releaseArgs;
    return code;
}

const ThunkCode& SubclassThunkCode() {
#if ZAVFLV_THUNK_X64
    static const ThunkCode code = MakeThunkCode(kSubclassThunkX64, kSubclassThunkX64_size, subclass_word::Owned, 4);
#else
    static const ThunkCode code = MakeThunkCode(kSubclassThunkX86, kSubclassThunkX86_size, subclass_word::Owned, 4);
#endif
    return code;
}

}  // namespace winkit
