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

; MATCH count_word, skip_reg_or_0, not_taken: is the message taken by this phase?
; Count 0 takes nothing, -1 everything, n the first n table entries after skipping `skip`.
%macro MATCH 3
    mov ecx, [ebx+%1]
    cmp ecx, -1
    je %%taken
    test ecx, ecx
    jle %3
    mov edi, [ebx+D_TABLE]
    test edi, edi
    jz %3
    lea edi, [edi+%2*4]
    mov eax, [ARG_MSG]
    repne scasd
    jne %3
%%taken:
%endmacro

; GETSINK not_usable: eax = sink, ecx = its interface table; a table at or above 2 GB is refused.
%macro GETSINK 1
    mov eax, [ebx+D_SINK]
    test eax, eax
    jz %1
    mov ecx, [eax]
    test ecx, ecx
    jz %1
    js %1
%endmacro

thunk:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    sub esp, 12
    DATA_BASE
    xor eax, eax
    mov [HANDLED], eax
    mov [RESULT], eax
    mov [SKIP_AFTER], eax

    ; before phase (the table and counts are read afresh in each phase)
    MATCH D_BCOUNT, 0, .prev
    INBREAK .before_break
    GETSINK .prev
    lea edx, [ARG_LPARAM]
    push edx
    lea edx, [ARG_WPARAM]
    push edx
    lea edx, [ARG_MSG]
    push edx
    lea edx, [ARG_HWND]
    push edx
    lea edx, [RESULT]
    push edx
    lea edx, [HANDLED]
    push edx
    push eax
    call [ecx+SLOT_BEFORE]
    cmp word [HANDLED], 0
    jne .exit
    jmp .prev
.before_break:
    mov dword [SKIP_AFTER], 1

.prev:
    push dword [ARG_LPARAM]
    push dword [ARG_WPARAM]
    push dword [ARG_MSG]
    push dword [ARG_HWND]
    push dword [ebx+D_PREV]
    call [ebx+D_CWP]
    mov [RESULT], eax

    ; after phase: its entries follow the before entries (none to skip while every message goes to Before)
    cmp dword [SKIP_AFTER], 0
    jne .exit
    mov edx, [ebx+D_BCOUNT]
    test edx, edx
    jg .after_match
    xor edx, edx
.after_match:
    MATCH D_ACOUNT, edx, .exit
    INBREAK .exit
    GETSINK .exit
    push dword [ARG_LPARAM]
    push dword [ARG_WPARAM]
    push dword [ARG_MSG]
    push dword [ARG_HWND]
    lea edx, [RESULT]
    push edx
    push eax
    call [ecx+SLOT_AFTER]

.exit:
    ; The block leaves its window at WM_NCDESTROY; it is released only once no call of it is running.
    cmp dword [ARG_MSG], WM_NCDESTROY
    jne .leave
    mov dword [ebx+D_PENDING], 1
.leave:
    RELEASE_TEST .return
    ; Become a call of release(heap, block, result, 0) made by our own caller: the release routine
    ; returns straight to it, so nothing of this block runs after the free.
    mov [ARG_HWND], edx
    lea edx, [ebx-DATA_DISP]
    mov [ARG_MSG], edx
    mov edx, [RESULT]
    mov [ARG_WPARAM], edx
    mov dword [ARG_LPARAM], 0
    lea esp, [ebp-12]
    pop edi
    pop esi
    pop ebx
    pop ebp
    jmp eax

.return:
    mov eax, [RESULT]
    lea esp, [ebp-12]
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret 16
code_end:

    TRAILER 0
