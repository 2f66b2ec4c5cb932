// What a test program holds. Natively, HeapPeak: the most the heap held, above what it held when
// the scope began, while it lives, counted through the sanitizers' allocation hooks (Measures() is
// false without them): what a reader of outside data allocates, which the process's resident size
// would hide among the sanitizers' own bookkeeping. Under Windows, WorkingSet: the process's memory
// now and at its peak, as the system counts it; PrivateBytes: what it holds of its own.
#pragma once
#include <atomic>
#include <cstddef>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZAVFLV_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAVFLV_HEAP_HOOKS 1
#endif
#endif
#ifdef ZAVFLV_HEAP_HOOKS
// (the sanitizers' runtime has them; GCC ships no header that declares them)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace testsupport {

class HeapPeak {
public:
    HeapPeak() {
#ifdef ZAVFLV_HEAP_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&Allocated, &Freed) != 0;
        (void)installed;
#endif
        base_ = Live().load();
        Peak().store(base_);
    }
    static bool Measures() {
#ifdef ZAVFLV_HEAP_HOOKS
        return true;
#else
        return false;
#endif
    }
    // The peak since the scope began, above where it began.
    size_t Bytes() const {
        const long long peak = Peak().load();
        return peak > base_ ? static_cast<size_t>(peak - base_) : 0;
    }

private:
    static std::atomic<long long>& Live() {
        static std::atomic<long long> live{0};
        return live;
    }
    static std::atomic<long long>& Peak() {
        static std::atomic<long long> peak{0};
        return peak;
    }
#ifdef ZAVFLV_HEAP_HOOKS
    static void Allocated(const volatile void*, size_t size) {
        const long long now = Live().fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
        long long peak = Peak().load();
        while (now > peak && !Peak().compare_exchange_weak(peak, now)) {
        }
    }
    static void Freed(const volatile void* p) {
        if (!p) return;
        Live().fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
    }
#endif
    long long base_ = 0;
};

#ifdef _WIN32
struct WorkingSetBytes {
    size_t now = 0;
    size_t peak = 0;  // since the process began
};

inline WorkingSetBytes WorkingSet() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return {};
    return {c.WorkingSetSize, c.PeakWorkingSetSize};
}

// The process's private bytes: what it holds of its own, whether in memory or paged out.
inline long long PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX c{};
    c.cb = sizeof c;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof c)) return 0;
    // Wine leaves PrivateUsage 0; the page-file figure is the same quantity on Windows
    return static_cast<long long>(c.PrivateUsage ? c.PrivateUsage : c.PagefileUsage);
}
#endif

}  // namespace testsupport
