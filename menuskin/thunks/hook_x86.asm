; Hook procedure of a thread hook, 32-bit x86:
;   LRESULT __stdcall thunk(int nCode, WPARAM wParam, LPARAM lParam)
; Routes every call to an IHookingSink (Before, then the next hook, then After). The data words
; lie DATA_DISP bytes after the first instruction, in read-write memory apart from the
; read-execute code; their order is menuskin/hooking_thunk.h's.
;
; Image layout: code, then a trailer of two dwords (code size, unwind-info offset: 0 here).

bits 32

%include "thunk_common.inc"

D_HOOK      equ 0*4
D_SINK      equ 1*4
D_NEXT      equ 2*4             ; CallNextHookEx
D_UNHOOK    equ 3*4             ; UnhookWindowsHookEx
D_RUNMODE   equ 4*4
ARENA_WORDS 5

%define ARG_CODE    ebp+8
%define ARG_WPARAM  ebp+12
%define ARG_LPARAM  ebp+16
%define HANDLED     ebp-8
%define RESULT      ebp-12
%define SKIP_AFTER  ebp-16

thunk:
    push ebp
    mov ebp, esp
    push ebx
    sub esp, 12
    DATA_BASE
    xor eax, eax
    mov [HANDLED], eax
    mov [RESULT], eax
    mov [SKIP_AFTER], eax

    ; break mode: no sink call at all; a stopped program drops its hook and its sink
    mov eax, [ebx+D_RUNMODE]
    test eax, eax
    jz .before
    call eax
    cmp eax, BREAK_MODE
    jne .not_break
    mov dword [SKIP_AFTER], 1
    jmp .next
.not_break:
    test eax, eax
    jnz .before
    push dword [ebx+D_HOOK]
    call [ebx+D_UNHOOK]
    mov dword [ebx+D_SINK], 0

.before:
    mov eax, [ebx+D_SINK]
    test eax, eax
    jz .next
    mov ecx, [eax]
    lea edx, [ARG_LPARAM]
    push edx
    lea edx, [ARG_WPARAM]
    push edx
    lea edx, [ARG_CODE]
    push edx
    lea edx, [RESULT]
    push edx
    lea edx, [HANDLED]
    push edx
    push eax
    call [ecx+SLOT_BEFORE]
    cmp word [HANDLED], 0
    jne .exit

.next:
    push dword [ARG_LPARAM]
    push dword [ARG_WPARAM]
    push dword [ARG_CODE]
    push dword [ebx+D_HOOK]
    call [ebx+D_NEXT]
    mov [RESULT], eax

    cmp dword [SKIP_AFTER], 0
    jne .exit
    INBREAK .exit
    mov eax, [ebx+D_SINK]
    test eax, eax
    jz .exit
    mov ecx, [eax]
    push dword [ARG_LPARAM]
    push dword [ARG_WPARAM]
    push dword [ARG_CODE]
    lea edx, [RESULT]
    push edx
    push eax
    call [ecx+SLOT_AFTER]

.exit:
    ; A block whose owner went away during this call is released once no call of it is running.
    RELEASE_TEST .return
    ; Become a call of release(heap, block, result) made by our own caller.
    mov [ARG_CODE], edx
    lea edx, [ebx-DATA_DISP]
    mov [ARG_WPARAM], edx
    mov edx, [RESULT]
    mov [ARG_LPARAM], edx
    lea esp, [ebp-4]
    pop ebx
    pop ebp
    jmp eax

.return:
    mov eax, [RESULT]
    lea esp, [ebp-4]
    pop ebx
    pop ebp
    ret 12
code_end:

    TRAILER 0
