# RUN.COM: starts one DOS program through EXEC with its command tail exactly
# as given, for programs the emulator's shell will not start by name (an
# extension other than .COM, .EXE or .BAT). The program's name and tail are
# not read from the command line: the launcher fills them into the fixed
# block at the end of this image before writing it, so no shell parsing
# (blanks, redirection, batch variables) can touch them.
#
# Block layout (offsets from the block's start, which the launcher finds by
# the marker "QRUNBLK1"): 8-byte marker, 80-byte ASCIIZ program name, then
# the tail in PSP form: length byte, at most 126 characters, carriage return.
    .code16
    .text
    .globl _start
_start:
    cld
    movw $stack_top, %sp

    # DOS gave this program all free memory: keep only the image and its
    # stack, else EXEC fails for want of memory.
    movw $((stack_top - _start + 0x100 + 15) / 16), %bx
    movb $0x4a, %ah
    int $0x21

    # Default file control blocks from the tail, as the DOS shell makes them.
    movw $tail + 1, %si
    movw $fcb1, %di
    movw $0x2901, %ax
    int $0x21
    movw $fcb2, %di
    movw $0x2901, %ax
    int $0x21

    # Parameter block: inherit the environment; tail and FCBs in this segment.
    movw %cs, %ax
    movw %ax, tail_segment
    movw %ax, fcb1_segment
    movw %ax, fcb2_segment

    # EXEC may destroy every register, the stack pointer included.
    movw %sp, saved_sp
    movw $program, %dx
    movw $parameters, %bx
    movw $0x4b00, %ax
    int $0x21
    cli
    movw %cs, %bx
    movw %bx, %ss
    movw %cs:saved_sp, %sp
    sti
    movw %bx, %ds
    movw %bx, %es
    jc failed

    # End with the program's own exit code.
    movb $0x4d, %ah
    int $0x21
    movb $0x4c, %ah
    int $0x21

failed:
    movw $0x4c01, %ax
    int $0x21

saved_sp:
    .word 0

parameters:
    .word 0  # environment: the runner's own
    .word tail
tail_segment:
    .word 0
    .word fcb1
fcb1_segment:
    .word 0
    .word fcb2
fcb2_segment:
    .word 0

fcb1:
    .fill 37, 1, 0
fcb2:
    .fill 37, 1, 0

block:
    .ascii "QRUNBLK1"
program:
    .fill 80, 1, 0
tail:
    .byte 0
    .byte 13
    .fill 126, 1, 0

image_end:
    # The stack lies behind the image, inside the memory kept.
    .fill 256, 1, 0
stack_top:
