# The first code of QUENDRAL.EXE. Before any 32-bit instruction runs, it
# tells an 8086/8088, 80186 or 80286 from a 386 with instructions every x86
# executes: the 8086 and 80186 always set flag bits 12-15, the 80286 in real
# mode always clears them. Once the 8086 and 80186 are ruled out, the machine
# status word (an 80286 instruction) tells whether the processor runs in
# protected or virtual-8086 mode; there it can only be a 386, which goes on
# for the mode test to turn away. An older processor is told so by the BIOS
# teletype at the cursor, and the program ends with exit code 0; a 386 or
# better goes on to the start-up code.
#
# The global labels mark the three places where the gate asks the processor:
# the DOS tests put an older processor's answer there in a copy of the image.
    .code16
    .section .text.gate, "ax"
    .globl _gate
_gate:
    pushf
    pushf
    popw %ax
    andw $0x0FFF, %ax
    pushw %ax
    popf
    .globl GateReadClearedFlags
GateReadClearedFlags:
    pushf
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je 1f
    .globl GateReadMachineStatus
GateReadMachineStatus:
    smsw %ax
    testw $1, %ax
    jnz 4f
    movw $0xF000, %ax
    pushw %ax
    popf
    .globl GateReadSetFlags
GateReadSetFlags:
    pushf
    popw %ax
    testw $0xF000, %ax
    jz 1f
4:
    popf
    jmp _start
1:
    popf
    movb $0x0F, %ah
    int $0x10
    movw $OldProcessorLine, %si
2:
    lodsb
    testb %al, %al
    jz 3f
    movb $0x0E, %ah
    int $0x10
    jmp 2b
3:
    movw $0x4C00, %ax
    int $0x21

OldProcessorLine:
    .asciz "This demo needs a 386 or better processor to run.\r\n"
