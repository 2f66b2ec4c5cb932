// Running thunk bytes without Windows: blocks in pages of their own that can be made inaccessible,
// a caller that checks the stack and the callee-saved registers, fake COM objects, and a small
// check list that works with and without GoogleTest (the x86 harness runs under qemu-i386).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "winkit/thunk_code.h"

#define TCALL ZAVFLV_THUNKCALL

namespace thunktest {

using word = std::uintptr_t;
using sword = std::intptr_t;

// One block alone in its own mapping: code read-execute at 0, data read-write at kThunkDataOffset.
class GuardedBlock {
public:
    explicit GuardedBlock(const winkit::ThunkCode& code);
    ~GuardedBlock();
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    void* code() const { return base_; }
    word* data() const { return reinterpret_cast<word*>(base_ + winkit::kThunkDataOffset); }
    // Takes every access away from code and data: running or reading the block afterwards faults.
    void Guard();
    bool guarded() const { return guarded_; }

private:
    unsigned char* base_ = nullptr;
    bool guarded_ = false;
};

// Memory for fake objects at or above 2 GB (x64), or nullptr when the system gives none there.
void* HighPage();

struct CallResult {
    sword result = 0;
    sword stackDelta = 0;    // stack pointer after the call minus before: 0 when balanced
    unsigned brokenRegs = 0; // bit set per callee-saved register the call changed
};
// Calls a thunk entry point with 3 or 4 arguments in the target's convention.
CallResult CallChecked(void* fn, int nargs, word a, word b, word c, word d = 0);

// Whether the stack was 16-byte aligned when the calling function was entered (x64 rule; always
// true on x86). Call at the top of a fake.
#if ZAVFLV_THUNK_X64
#define THUNKTEST_ENTRY_ALIGNED() ((reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) & 15) == 0)
#else
#define THUNKTEST_ENTRY_ALIGNED() true
#endif

// A COM-style object: its first word points at a table of nine entries; the thunks call entry 7
// (After) and entry 8 (Before).
struct FakeObject {
    void** vtbl;
};
void** MakeVtable(void* after, void* before);

struct Check {
    std::vector<std::string> failures;
    void Expect(bool ok, const char* what, const char* file, int line);
    void ExpectEq(long long a, long long b, const char* what, const char* file, int line);
    void ExpectStr(const std::string& a, const std::string& b, const char* what, const char* file, int line);
    bool ok() const { return failures.empty(); }
    std::string Report() const;
};
#define TT_CHECK(c, cond) (c).Expect((cond), #cond, __FILE__, __LINE__)
#define TT_STR(c, a, b) (c).ExpectStr((a), (b), #a " == " #b, __FILE__, __LINE__)
#define TT_EQ(c, a, b) (c).ExpectEq(static_cast<long long>(a), static_cast<long long>(b), #a " == " #b, __FILE__, __LINE__)

struct Case {
    const char* name;
    void (*run)(Check&);
};

// Runs every case and prints the result; the exit code for a plain test program.
int RunAll(const std::vector<Case>& cases);

}  // namespace thunktest
