; Hook procedure of a thread hook, x86_64 (Windows x64 convention):
;   LRESULT thunk(int nCode /*ecx*/, WPARAM wParam /*rdx*/, LPARAM lParam /*r8*/)
; Routes every call to an IHookingSink (Before, then the next hook, then After). The
; pointer-sized data words lie DATA_DISP bytes after the first instruction, in read-write memory
; apart from the read-execute code; their order is menuskin/hooking_thunk.h's.
;
; Image layout: code, UNWIND_INFO, then a trailer of two dwords (code size, unwind-info offset).

bits 64
default rel

%include "thunk_common.inc"

D_HOOK      equ 0*8
D_SINK      equ 1*8
D_NEXT      equ 2*8             ; CallNextHookEx
D_UNHOOK    equ 3*8             ; UnhookWindowsHookEx
D_RUNMODE   equ 4*8
ARENA_WORDS 5

; Frame: one push and FRAME bytes; rsp stays 16-byte aligned at every call.
FRAME       equ 0x50
%define OUT5        rsp+0x20
%define OUT6        rsp+0x28
%define HANDLED     rsp+0x30
%define RESULT      rsp+0x38
%define SKIP_AFTER  rsp+0x40
%define ARG_CODE    rsp+FRAME+16
%define ARG_WPARAM  rsp+FRAME+24
%define ARG_LPARAM  rsp+FRAME+32

thunk:
    mov [rsp+8], rcx
    mov [rsp+16], rdx
    mov [rsp+24], r8
    push rbx
.pushed_rbx:
    sub rsp, FRAME
.prolog_end:
    BEGIN_CALL

    ; break mode: no sink call at all; a stopped program drops its hook and its sink
    HOOK_RUNMODE .before, .next
    mov rcx, [rbx+D_HOOK]
    call [rbx+D_UNHOOK]
    mov qword [rbx+D_SINK], 0

.before:
    SINK_TABLE .next
    lea rdx, [HANDLED]
    lea r8, [RESULT]
    lea r9, [ARG_CODE]
    lea r10, [ARG_WPARAM]
    mov [OUT5], r10
    lea r10, [ARG_LPARAM]
    mov [OUT6], r10
    call [rax+SLOT_BEFORE]
    cmp word [HANDLED], 0
    jne .exit

.next:
    mov rcx, [rbx+D_HOOK]
    mov edx, [ARG_CODE]
    mov r8, [ARG_WPARAM]
    mov r9, [ARG_LPARAM]
    call [rbx+D_NEXT]
    mov [RESULT], rax

    cmp qword [SKIP_AFTER], 0
    jne .exit
    INBREAK .exit
    SINK_TABLE .exit
    lea rdx, [RESULT]
    mov r8d, [ARG_CODE]
    mov r9, [ARG_WPARAM]
    mov r10, [ARG_LPARAM]
    mov [OUT5], r10
    call [rax+SLOT_AFTER]

.exit:
    ; A block whose owner went away during this call is released once no call of it is running.
    RELEASE_TEST .return
    ; Become a call of release(heap, block, result) made by our own caller.
    RELEASE_ARGS
    POP_FRAME rbx
    jmp rax

.return:
    RETURN_RESULT 0, rbx
code_end:

    UNWIND_X64 pushed_rbx, 3

    TRAILER unwind_info - thunk
