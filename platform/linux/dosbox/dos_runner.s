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
#
# Before the program starts, the screen is cleared (text mode 3), so that
# the window shows nothing but the program. When the program returns, the
# runner writes D:\PLAYER.END with one character: "1" when a key waits in
# the BIOS keyboard buffer (its head at 0040:001A differs from its tail at
# 0040:001C), else "0". A DOSBox that ends without this file ended before
# the program did.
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

    # A clean screen for the program: mode 3 clears it.
    movw $0x0003, %ax
    int $0x10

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
    movb $1, exit_code
    jc report

    # The program's own exit code.
    movb $0x4d, %ah
    int $0x21
    movb %al, exit_code

report:
    # A key waiting in the BIOS keyboard buffer?
    pushw %ds
    movw $0x40, %ax
    movw %ax, %ds
    movw 0x1a, %ax
    cmpw 0x1c, %ax
    popw %ds
    je write_report
    movb $'1', key_report
write_report:
    movw $end_name, %dx
    xorw %cx, %cx
    movb $0x3c, %ah
    int $0x21
    jc leave
    movw %ax, %bx
    movw $key_report, %dx
    movw $1, %cx
    movb $0x40, %ah
    int $0x21
    movb $0x3e, %ah
    int $0x21

leave:
    movb exit_code, %al
    movb $0x4c, %ah
    int $0x21

exit_code:
    .byte 0
key_report:
    .ascii "0"
end_name:
    .asciz "D:\\PLAYER.END"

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
