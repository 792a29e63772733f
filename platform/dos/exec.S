# MS-DOS function 4B00h (load and run). Old MS-DOS versions return from it
# with every register lost, SS:SP included; they are saved here and put back
# through CS, the one segment register that survives.
    .code16gcc
    .section .text.DosExec, "ax"
    .globl DosExec
# uint32_t DosExec(const char* path, const DosExecBlock* block)
DosExec:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movl 28(%esp), %edx
    movl 32(%esp), %ebx
    movw %ss, %cs:SavedStackSegment
    movl %esp, %cs:SavedStackPointer
    movw $0x4B00, %ax
    int $0x21
    cli
    movw %cs:SavedStackSegment, %ss
    movl %cs:SavedStackPointer, %esp
    sti
    popw %gs
    popw %fs
    popw %es
    popw %ds
    movzwl %ax, %eax
    jnc 1f
    orl $0x10000, %eax
    jmp 2f
1:
    xorl %eax, %eax
2:
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

    .section .bss.DosExec, "aw", @nobits
SavedStackSegment:
    .skip 2
SavedStackPointer:
    .skip 4
