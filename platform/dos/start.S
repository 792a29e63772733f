# Start-up code of a flat MS-DOS program image loaded at offset 100h.
# Sets the stack, clears the uninitialised data, shrinks the program's memory
# block to image plus stack (so that programs it runs find memory), calls the
# global constructors and main, and ends with main's result as exit code.
    .code16gcc
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    movl $__stack_top, %esp
    # Uninitialised data to zero; the stack is left as it is.
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorb %al, %al
    rep stosb
    # ES holds the program segment prefix at entry, which is our segment.
    movw %cs, %ax
    movw %ax, %es
    movw $__image_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21
    jnc 1f
    # The block is smaller than image and stack: the stack would lie in
    # memory that is not ours. End at once: insufficient memory.
    movw $0x4C08, %ax
    int $0x21
1:
    movl $__init_array_start, %esi
2:
    cmpl $__init_array_end, %esi
    jae 3f
    calll *(%esi)
    addl $4, %esi
    jmp 2b
3:
    calll main
    movb $0x4C, %ah
    int $0x21
