; Window procedure of a subclassed window, x86_64 (Windows x64 convention):
;   LRESULT thunk(HWND hwnd /*rcx*/, UINT uMsg /*edx*/, WPARAM wParam /*r8*/, LPARAM lParam /*r9*/)
; Hands the messages named by the message table to an ISubclassingSink (Before, then the previous
; procedure, then After). The block's pointer-sized data words lie DATA_DISP bytes after its first
; instruction, in read-write memory apart from the read-execute code; their order is
; winkit/thunk_code.h's.
;
; Image layout: code, UNWIND_INFO (so the frame can be unwound through), then a trailer of two
; dwords (code size, unwind-info offset).

bits 64
default rel

%include "thunk_common.inc"

D_PREV      equ 1*8
D_SINK      equ 2*8
D_TABLE     equ 3*8
D_BCOUNT    equ 4*8
D_ACOUNT    equ 5*8
D_CWP       equ 6*8
D_RUNMODE   equ 8*8
ARENA_WORDS 9

WM_NCDESTROY equ 0x82

; Frame: 3 pushes and FRAME bytes; rsp stays 16-byte aligned at every call.
FRAME       equ 0x50
%define OUT5        rsp+0x20    ; stack arguments 5..7 behind the 32-byte shadow space
%define OUT6        rsp+0x28
%define OUT7        rsp+0x30
%define HANDLED     rsp+0x38
%define RESULT      rsp+0x40
%define SKIP_AFTER  rsp+0x48
; our own arguments, in the caller's shadow space
%define ARG_HWND    rsp+FRAME+32
%define ARG_MSG     rsp+FRAME+40
%define ARG_WPARAM  rsp+FRAME+48
%define ARG_LPARAM  rsp+FRAME+56

thunk:
    mov [rsp+8], rcx
    mov [rsp+16], rdx
    mov [rsp+24], r8
    mov [rsp+32], r9
    push rbx
.pushed_rbx:
    push rsi
.pushed_rsi:
    push rdi
.pushed_rdi:
    sub rsp, FRAME
.prolog_end:
    BEGIN_CALL

    ; before phase (the table and counts are read afresh in each phase)
    MATCH D_BCOUNT, 0, .prev
    INBREAK .before_break
    GETSINK .prev
    lea rdx, [HANDLED]
    lea r8, [RESULT]
    lea r9, [ARG_HWND]
    lea r10, [ARG_MSG]
    mov [OUT5], r10
    lea r10, [ARG_WPARAM]
    mov [OUT6], r10
    lea r10, [ARG_LPARAM]
    mov [OUT7], r10
    call [rax+SLOT_BEFORE]
    cmp word [HANDLED], 0
    jne .exit
    jmp .prev
.before_break:
    mov qword [SKIP_AFTER], 1

.prev:
    mov rcx, [rbx+D_PREV]
    mov rdx, [ARG_HWND]
    mov r8d, [ARG_MSG]
    mov r9, [ARG_WPARAM]
    mov rax, [ARG_LPARAM]
    mov [OUT5], rax
    call [rbx+D_CWP]
    mov [RESULT], rax

    AFTER_MATCH .exit
    GETSINK .exit
    lea rdx, [RESULT]
    mov r8, [ARG_HWND]
    mov r9d, [ARG_MSG]
    mov r10, [ARG_WPARAM]
    mov [OUT5], r10
    mov r10, [ARG_LPARAM]
    mov [OUT6], r10
    call [rax+SLOT_AFTER]

.exit:
    ; The block leaves its window at WM_NCDESTROY; it is released only once no call of it is running.
    RELEASE_TEST .return, WM_NCDESTROY
    ; Become a call of release(heap, block, result, 0) made by our own caller: the release routine
    ; returns straight to it, so nothing of this block runs after the free.
    RELEASE_ARGS
    xor r9d, r9d
    POP_FRAME rbx, rsi, rdi
    jmp rax

.return:
    RETURN_RESULT 0, rbx, rsi, rdi
code_end:

    UNWIND_X64 pushed_rbx, 3, pushed_rsi, 6, pushed_rdi, 7

    TRAILER unwind_info - thunk
