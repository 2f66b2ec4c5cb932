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
    BEGIN_CALL

    ; break mode: no sink call at all; a stopped program drops its hook and its sink
    HOOK_RUNMODE .before, .next
    push dword [ebx+D_HOOK]
    call [ebx+D_UNHOOK]
    mov dword [ebx+D_SINK], 0

.before:
    SINK_TABLE .next
    PUSH_ADDRESSES ARG_LPARAM, ARG_WPARAM, ARG_CODE, RESULT, HANDLED
    push eax
    call [ecx+SLOT_BEFORE]
    cmp word [HANDLED], 0
    jne .exit

.next:
    PUSH_WORDS ARG_LPARAM, ARG_WPARAM, ARG_CODE, ebx+D_HOOK
    call [ebx+D_NEXT]
    mov [RESULT], eax

    cmp dword [SKIP_AFTER], 0
    jne .exit
    INBREAK .exit
    SINK_TABLE .exit
    PUSH_WORDS ARG_LPARAM, ARG_WPARAM, ARG_CODE
    PUSH_ADDRESSES RESULT
    push eax
    call [ecx+SLOT_AFTER]

.exit:
    ; A block whose owner went away during this call is released once no call of it is running.
    RELEASE_TEST .return
    ; Become a call of release(heap, block, result) made by our own caller.
    RELEASE_ARGS ARG_CODE, ARG_WPARAM, ARG_LPARAM
    POP_FRAME ebx
    jmp eax

.return:
    RETURN_RESULT 12, ebx
code_end:

    TRAILER 0
