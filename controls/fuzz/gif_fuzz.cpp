// The GIF parser on arbitrary bytes: no read outside the stream or a surface, no endless loop, no
// more images than a load may hold.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "controls/gif/gif.h"

namespace {

// Keeps single surfaces small so the fuzzer spends its time on parsing, not on zeroing memory.
class SmallSurface : public controls::MemSurface {
public:
    bool Create(std::int32_t w, std::int32_t h, std::int32_t bpp) override {
        if (std::int64_t(w) * h > 1 << 16) {
            Destroy();
            return false;
        }
        return MemSurface::Create(w, h, bpp);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    controls::cGIF gif([] { return std::make_unique<SmallSurface>(); });
    if (gif.LoadFromStream({data, size})) {
        if (gif.FramesCount() > controls::cGIF::kMaxFrames) __builtin_trap();
        for (int n = 1; n <= gif.FramesCount(); ++n) {
            const controls::GIFFrame& f = gif.Frame(static_cast<std::int16_t>(n));
            volatile std::uint8_t sink = 0;
            if (f.Image && f.Image->Exists()) sink = f.Image->lpBits()[f.Image->Size() - 1];
            (void)sink;
            gif.FrameMask(static_cast<std::int16_t>(n), static_cast<std::uint8_t>(n));
        }
    }
    return 0;
}
