# Interrupt handlers. They run with DS of whoever was interrupted, so the
# launcher's variables are reached through CS (one segment holds it all).
    .code16
    .section .text.handlers, "ax"

# Ctrl-Break (1Bh, from the BIOS keyboard handler) and Ctrl-C detected by
# MS-DOS (23h): only noted; the console and the keyboard act on it.
    .globl BreakHandler
BreakHandler:
    movb $1, %cs:BreakPending
    iret

    .globl CtrlCHandler
CtrlCHandler:
    movb $1, %cs:BreakPending
    iret

# Critical error (24h): note the device error number (low byte of DI) and
# answer "fail", so the operation returns an error and nobody is asked.
    .globl CriticalErrorHandler
CriticalErrorHandler:
    pushw %ax
    movw %di, %ax
    movb %al, %cs:CriticalErrorCode
    movb $1, %cs:CriticalErrorSeen
    popw %ax
    movb $3, %al
    iret

# Invalid opcode (6), installed only around the processor test: clears
# Found386 and resumes after the three-byte trial instruction. The flags
# come back from the stack as they were at the fault.
    .globl InvalidOpcodeTrap
InvalidOpcodeTrap:
    movb $0, %cs:Found386
    pushw %bp
    movw %sp, %bp
    addw $3, 2(%bp)
    popw %bp
    iret

# The trial instruction of the processor test, alone in a routine so that it
# stands once in the image, at a symbol the DOS tests find: a 386 reads
# control register 0 (three bytes); an 80186 or 80286 raises interrupt 6
# there, and InvalidOpcodeTrap resumes at the return.
    .globl ProcessorTrial
ProcessorTrial:
    movl %cr0, %eax
    retl

# The machine status word in AX; bit 0 is set in protected and
# virtual-8086 mode. Alone for the same reason.
    .globl ReadMachineStatusWord
ReadMachineStatusWord:
    smsw %ax
    retl
