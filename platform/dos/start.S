# Start-up code of a flat MS-DOS program image loaded at offset 100h.
# Makes the program's memory block exactly image plus stack (shrinking it,
# so that programs it runs find memory, or growing it where DOS loaded the
# file into less), sets the stack, clears the uninitialised data, calls the
# global constructors and main, and ends with main's result as exit code.
    .code16gcc
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    # ES holds the program segment prefix at entry, which is our segment.
    # Until the block is known to hold them, the uninitialised data and the
    # stack are not touched: the stack MS-DOS set up lies inside the block.
    movw %cs, %ax
    movw %ax, %es
    movw $__image_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21
    jnc 1f
    # Too little memory: say how much is needed, in kilobytes (two digits:
    # the stack alone is 16), by the BIOS teletype at the cursor, and end
    # with exit code 0, as every refusal of the launcher does.
    movw $__image_kilobytes, %ax
    movb $10, %cl
    divb %cl
    addw $0x3030, %ax
    movw %ax, NeedMemoryDigits
    movb $0x0F, %ah
    int $0x10
    movw $NeedMemoryLine, %si
4:
    lodsb
    testb %al, %al
    jz 5f
    movb $0x0E, %ah
    int $0x10
    jmp 4b
5:
    movw $0x4C00, %ax
    int $0x21
1:
    movl $__stack_top, %esp
    # Uninitialised data to zero; the stack is left as it is.
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorb %al, %al
    rep stosb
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

NeedMemoryLine:
    .ascii "Not enough memory: this program needs "
NeedMemoryDigits:
    .asciz "00 KB.\r\n"
