; Window procedure of a subclassed window, 32-bit x86:
;   LRESULT __stdcall thunk(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
; Hands the messages named by the message table to an ISubclassingSink (Before, then the previous
; procedure, then After). The block's data words lie DATA_DISP bytes after its first instruction,
; in read-write memory apart from the read-execute code; their order is winkit/thunk_code.h's.
;
; Image layout: code, then a trailer of two dwords (code size, unwind-info offset: 0 here).

bits 32

%include "thunk_common.inc"

D_PREV      equ 1*4
D_SINK      equ 2*4
D_TABLE     equ 3*4
D_BCOUNT    equ 4*4
D_ACOUNT    equ 5*4
D_CWP       equ 6*4
D_RUNMODE   equ 8*4
ARENA_WORDS 9

WM_NCDESTROY equ 0x82

%define ARG_HWND    ebp+8
%define ARG_MSG     ebp+12
%define ARG_WPARAM  ebp+16
%define ARG_LPARAM  ebp+20
%define HANDLED     ebp-16
%define RESULT      ebp-20
%define SKIP_AFTER  ebp-24

thunk:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    sub esp, 12
    BEGIN_CALL

    ; before phase (the table and counts are read afresh in each phase)
    MATCH D_BCOUNT, 0, .prev
    INBREAK .before_break
    GETSINK .prev
    PUSH_ADDRESSES ARG_LPARAM, ARG_WPARAM, ARG_MSG, ARG_HWND, RESULT, HANDLED
    push eax
    call [ecx+SLOT_BEFORE]
    cmp word [HANDLED], 0
    jne .exit
    jmp .prev
.before_break:
    mov dword [SKIP_AFTER], 1

.prev:
    PUSH_WORDS ARG_LPARAM, ARG_WPARAM, ARG_MSG, ARG_HWND, ebx+D_PREV
    call [ebx+D_CWP]
    mov [RESULT], eax

    AFTER_MATCH .exit
    GETSINK .exit
    PUSH_WORDS ARG_LPARAM, ARG_WPARAM, ARG_MSG, ARG_HWND
    PUSH_ADDRESSES RESULT
    push eax
    call [ecx+SLOT_AFTER]

.exit:
    ; The block leaves its window at WM_NCDESTROY; it is released only once no call of it is running.
    RELEASE_TEST .return, WM_NCDESTROY
    ; Become a call of release(heap, block, result, 0) made by our own caller: the release routine
    ; returns straight to it, so nothing of this block runs after the free.
    RELEASE_ARGS ARG_HWND, ARG_MSG, ARG_WPARAM
    mov dword [ARG_LPARAM], 0
    POP_FRAME ebx, esi, edi
    jmp eax

.return:
    RETURN_RESULT 16, ebx, esi, edi
code_end:

    TRAILER 0
