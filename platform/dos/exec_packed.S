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
# Should the block not grow back (the program stayed resident behind it),
# the launcher moves: it takes a new block of its whole size elsewhere,
# copies what stayed resident there, goes on in that copy and gives the old
# block back but for the program segment prefix, which MS-DOS goes on using
# (file handles, the return to the parent). Where no such block is free
# either, it cannot go on: it sets text mode 3, erases the file named in the
# tail "@NAME" (the response file), says so in one line and ends with exit
# code 0. Its handlers are not installed during the run, so nothing is left
# to put back.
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
    # Something stays behind the block: move to a new one.
    movw $__image_paragraphs, %bx
    movb $0x48, %ah
    int $0x21
    jc NoRoomToGoOn
    movw %ax, %es
    xorl %esi, %esi
    xorl %edi, %edi
    movl SmallStackTop, %ecx
    rep movsb
    pushw %ax
    pushw $4f
    lretw
4:
    movw %cs, %ax
    movw %ax, %ds
    cli
    movw %ax, %ss
    sti
    # The old block down to its prefix (16 paragraphs).
    movw SavedStackSegment, %es
    movw $0x10, %bx
    movb $0x4A, %ah
    int $0x21
    movw %cs, %ax
    movw %ax, %es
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
    # DS and ES as they were, unless the launcher moved: then they are its
    # new segment, which CS holds either way.
    popw %gs
    popw %fs
    addl $4, %esp
    movw %cs, %dx
    movw %dx, %ds
    movw %dx, %es
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

# No room to go on after the program stayed resident: text mode 3 (cursor
# visible), the response file erased, one line, exit code 0.
NoRoomToGoOn:
    movw $0x0003, %ax
    int $0x10
    movzbw ExecTail, %bx
    cmpw $2, %bx
    jb 5f
    cmpb $'@', ExecTail + 1
    jne 5f
    movb $0, ExecTail + 1(%bx)
    movw $ExecTail + 2, %dx
    movb $0x41, %ah
    int $0x21
5:
    movw $StayedResidentLine, %si
6:
    lodsb
    testb %al, %al
    jz 7f
    movb $0x0E, %ah
    xorb %bh, %bh
    int $0x10
    jmp 6b
7:
    movw $0x4C00, %ax
    int $0x21

StayedResidentLine:
    .asciz "The player stayed resident: no memory is left to go on.\r\n"
