# MS-DOS function 4B00h with the launcher packed small while the child runs.
#
# Before the call, the caller has packed the uninitialised data into the
# unused low end of the stack (packed length in the argument). This routine
# copies the used part of the stack behind the packed data, moves both down
# to where the uninitialised data begins, runs on a small stack above them,
# shrinks the memory block to that, and runs the program. Afterwards it grows
# the block back, moves everything up again, puts the used stack back and
# returns; the caller then unpacks the data. Only the code, the initialised
# data (which hold this routine's variables, the name, the tail and the
# parameter block) and the packed data stay resident. No handler of the
# launcher is installed meanwhile, so nothing reads the data while packed.
# Should the block not grow back (a program left resident behind it), the
# launcher cannot go on and ends with exit code 8, insufficient memory.
    .code16gcc

    .section .data.DosExecPacked, "aw"
    .globl ExecPath, ExecTail, ExecBlock
ExecPath:
    .skip 80
ExecTail:
    .skip 128
ExecBlock:
    .skip 14
    .balign 4
PackedLength:
    .long 0
UsedStack:
    .long 0
SavedStackPointer:
    .long 0
SmallStackTop:
    .long 0
ExecResult:
    .long 0
SavedStackSegment:
    .word 0

    .section .text.DosExecPacked, "ax"
    .globl DosExecPacked
# uint32_t DosExecPacked(uint32_t packedLength): as DosExec
DosExecPacked:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    cld
    movl 28(%esp), %eax
    movl %eax, PackedLength
    # The used stack goes behind the packed data.
    movl $__stack_top, %ecx
    subl %esp, %ecx
    movl %ecx, UsedStack
    movl %esp, %esi
    movl $__stack_bottom, %edi
    addl PackedLength, %edi
    rep movsb
    # Packed data and stack down to the start of the uninitialised data.
    movl PackedLength, %ecx
    addl UsedStack, %ecx
    movl $__stack_bottom, %esi
    movl $__bss_start, %edi
    rep movsb
    # A small stack (1 KB) above them, and the block cut to its top.
    addl $1024 + 15, %edi
    andl $0xFFF0, %edi
    movl %edi, SmallStackTop
    movw %ss, SavedStackSegment
    movl %esp, SavedStackPointer
    cli
    movl %edi, %esp
    sti
    movl %edi, %ebx
    shrl $4, %ebx
    movb $0x4A, %ah
    int $0x21
    # Run the program; old MS-DOS versions lose every register but CS.
    movl $ExecPath, %edx
    movl $ExecBlock, %ebx
    movw $0x4B00, %ax
    int $0x21
    cli
    movw %cs:SavedStackSegment, %ss
    movl %cs:SmallStackTop, %esp
    sti
    movw %cs, %bx
    movw %bx, %ds
    movw %bx, %es
    cld
    movzwl %ax, %eax
    jnc 1f
    orl $0x10000, %eax
    jmp 2f
1:
    xorl %eax, %eax
2:
    movl %eax, ExecResult
    # The whole block back.
    movw $__image_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21
    jnc 3f
    movw $0x4C08, %ax
    int $0x21
3:
    # Packed data and stack up again, copied from the end as they may overlap.
    movl PackedLength, %ecx
    addl UsedStack, %ecx
    movl $__bss_start - 1, %esi
    addl %ecx, %esi
    movl $__stack_bottom - 1, %edi
    addl %ecx, %edi
    std
    rep movsb
    cld
    # The used stack back in its place, and onto it.
    movl $__stack_bottom, %esi
    addl PackedLength, %esi
    movl SavedStackPointer, %edi
    movl UsedStack, %ecx
    rep movsb
    cli
    movl SavedStackPointer, %esp
    sti
    movl ExecResult, %eax
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
