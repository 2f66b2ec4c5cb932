#include "winkit/tests/thunk_test_support.h"

#include <cstddef>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace thunktest {

namespace {
constexpr std::size_t kMapSize = 2 * winkit::kThunkDataOffset;
}

GuardedBlock::GuardedBlock(const winkit::ThunkCode& code) {
#ifdef _WIN32
    base_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, kMapSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    std::memcpy(base_, code.image, code.imageSize);
    DWORD old;
    VirtualProtect(base_, winkit::kThunkDataOffset, PAGE_EXECUTE_READ, &old);
    FlushInstructionCache(GetCurrentProcess(), base_, winkit::kThunkDataOffset);
#else
    base_ = static_cast<unsigned char*>(
        mmap(nullptr, kMapSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    std::memcpy(base_, code.image, code.imageSize);
    mprotect(base_, winkit::kThunkDataOffset, PROT_READ | PROT_EXEC);
#endif
}

GuardedBlock::~GuardedBlock() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, kMapSize);
#endif
}

void GuardedBlock::Guard() {
#ifdef _WIN32
    DWORD old;
    VirtualProtect(base_, kMapSize, PAGE_NOACCESS, &old);
#else
    mprotect(base_, kMapSize, PROT_NONE);
#endif
    guarded_ = true;
}

void* HighPage() {
    static void* page = [] {
        void* p = nullptr;
#if ZAVFLV_THUNK_X64
        auto want = reinterpret_cast<void*>(std::uintptr_t{0x7E0000000});
#ifdef _WIN32
        p = VirtualAlloc(want, 0x10000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!p) p = VirtualAlloc(nullptr, 0x10000, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
#else
        p = mmap(want, 0x10000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) p = nullptr;
#endif
        if (p && reinterpret_cast<std::uintptr_t>(p) < 0x80000000u) p = nullptr;
#endif
        return p;
    }();
    return page;
}

void** MakeVtable(void* after, void* before) {
    // Leaked on purpose: a few per test program.
    auto table = new void*[9]();
    table[7] = after;
    table[8] = before;
    return table;
}

// The checked caller. Its frame: fn, four arguments, count, then what it measured.
struct CallFrame {
    void* fn;
    word args[4];
    word nargs;
    word result;
    word savedSp;
    word stackDelta;
    word broken;
};

#if ZAVFLV_THUNK_X64
extern "C" __attribute__((ms_abi)) void zk_call_checked(CallFrame*) __asm__("zk_call_checked");
static_assert(offsetof(CallFrame, broken) == 72);
__asm__(R"(
    .intel_syntax noprefix
    .text
    .globl zk_call_checked
zk_call_checked:
    push rbx
    push rbp
    push rsi
    push rdi
    push r12
    push r13
    push r14
    push r15
    sub rsp, 40
    mov [rip + zk_frame], rcx
    mov [rcx + 56], rsp
    mov rax, rcx
    mov rcx, [rax + 8]
    mov rdx, [rax + 16]
    mov r8, [rax + 24]
    mov r9, [rax + 32]
    movabs rbx, 0x0B0B0B0B0B0B0B0B
    movabs rbp, 0x0E0E0E0E0E0E0E0E
    movabs rsi, 0x0505050505050505
    movabs rdi, 0x0D0D0D0D0D0D0D0D
    movabs r12, 0x1212121212121212
    movabs r13, 0x1313131313131313
    movabs r14, 0x1414141414141414
    movabs r15, 0x1515151515151515
    call [rax]
    mov rcx, [rip + zk_frame]
    mov [rcx + 48], rax
    mov rdx, rsp
    sub rdx, [rcx + 56]
    mov [rcx + 64], rdx
    xor edx, edx
    movabs rax, 0x0B0B0B0B0B0B0B0B
    cmp rbx, rax
    je 1f
    or edx, 1
1:  movabs rax, 0x0E0E0E0E0E0E0E0E
    cmp rbp, rax
    je 1f
    or edx, 2
1:  movabs rax, 0x0505050505050505
    cmp rsi, rax
    je 1f
    or edx, 4
1:  movabs rax, 0x0D0D0D0D0D0D0D0D
    cmp rdi, rax
    je 1f
    or edx, 8
1:  movabs rax, 0x1212121212121212
    cmp r12, rax
    je 1f
    or edx, 16
1:  movabs rax, 0x1313131313131313
    cmp r13, rax
    je 1f
    or edx, 32
1:  movabs rax, 0x1414141414141414
    cmp r14, rax
    je 1f
    or edx, 64
1:  movabs rax, 0x1515151515151515
    cmp r15, rax
    je 1f
    or edx, 128
1:  mov [rcx + 72], rdx
    mov rsp, [rcx + 56]
    add rsp, 40
    pop r15
    pop r14
    pop r13
    pop r12
    pop rdi
    pop rsi
    pop rbp
    pop rbx
    ret
    .data
    .balign 8
zk_frame:
    .quad 0
    .text
    .att_syntax prefix
)");
#else
extern "C" void zk_call_checked(CallFrame*) __asm__("zk_call_checked");
static_assert(offsetof(CallFrame, broken) == 36);
__asm__(R"(
    .intel_syntax noprefix
    .text
    .globl zk_call_checked
zk_call_checked:
    push ebp
    push ebx
    push esi
    push edi
    mov eax, [esp + 20]
    mov DWORD PTR zk_frame, eax
    mov [eax + 28], esp
    mov ecx, [eax + 20]
1:  test ecx, ecx
    jz 2f
    push DWORD PTR [eax + ecx*4]
    dec ecx
    jmp 1b
2:  mov ebx, 0x0B0B0B0B
    mov ebp, 0x0E0E0E0E
    mov esi, 0x05050505
    mov edi, 0x0D0D0D0D
    call [eax]
    mov ecx, DWORD PTR zk_frame
    mov [ecx + 24], eax
    mov edx, esp
    sub edx, [ecx + 28]
    mov [ecx + 32], edx
    xor edx, edx
    cmp ebx, 0x0B0B0B0B
    je 1f
    or edx, 1
1:  cmp ebp, 0x0E0E0E0E
    je 1f
    or edx, 2
1:  cmp esi, 0x05050505
    je 1f
    or edx, 4
1:  cmp edi, 0x0D0D0D0D
    je 1f
    or edx, 8
1:  mov [ecx + 36], edx
    mov esp, [ecx + 28]
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret
    .data
    .balign 4
zk_frame:
    .long 0
    .text
    .att_syntax prefix
)");
#endif

CallResult CallChecked(void* fn, int nargs, word a, word b, word c, word d) {
    CallFrame f{};
    f.fn = fn;
    f.args[0] = a;
    f.args[1] = b;
    f.args[2] = c;
    f.args[3] = d;
    f.nargs = static_cast<word>(nargs);
    zk_call_checked(&f);
    return {static_cast<sword>(f.result), static_cast<sword>(f.stackDelta), static_cast<unsigned>(f.broken)};
}

void Check::Expect(bool ok, const char* what, const char* file, int line) {
    if (ok) return;
    failures.push_back(std::string(file) + ":" + std::to_string(line) + ": " + what);
}

void Check::ExpectEq(long long a, long long b, const char* what, const char* file, int line) {
    if (a == b) return;
    failures.push_back(std::string(file) + ":" + std::to_string(line) + ": " + what + " (" + std::to_string(a) +
                       " vs " + std::to_string(b) + ")");
}

void Check::ExpectStr(const std::string& a, const std::string& b, const char* what, const char* file, int line) {
    if (a == b) return;
    failures.push_back(std::string(file) + ":" + std::to_string(line) + ": " + what + " (\"" + a + "\" vs \"" + b +
                       "\")");
}

std::string Check::Report() const {
    std::string s;
    for (auto& f : failures) s += f + "\n";
    return s;
}

int RunAll(const std::vector<Case>& cases) {
    int failed = 0;
    for (const auto& c : cases) {
        Check check;
        c.run(check);
        std::printf("[%s] %s\n", check.ok() ? "  OK  " : "FAILED", c.name);
        if (!check.ok()) {
            std::printf("%s", check.Report().c_str());
            ++failed;
        }
        std::fflush(stdout);
    }
    std::printf("%zu cases, %d failed\n", cases.size(), failed);
    return failed ? 1 : 0;
}

}  // namespace thunktest
