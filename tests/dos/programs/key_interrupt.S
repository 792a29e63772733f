# The keyboard interrupt (16h) of the key-script program. The read and peek
# functions (AH = 00h, 10h, 01h, 11h) are served by KeyRequest in C++ on the
# program's own stack, with DS = ES = SS = CS; everything else, and any call
# made while one is being served, goes on to the previous handler.
#
# KeyRequest(KeyFrame*) gets the caller's registers as PUSHAL left them, may
# change the saved EAX, and sets KeyAvailable: 1 clears the zero flag
# returned to the caller (a key is waiting), 0 sets it.
    .code16
    .section .text.key_interrupt,"ax",@progbits
    .globl KeyInterrupt
KeyInterrupt:
    cmpb $0x00, %ah
    je 1f
    cmpb $0x10, %ah
    je 1f
    cmpb $0x01, %ah
    je 1f
    cmpb $0x11, %ah
    je 1f
2:  ljmp *%cs:PreviousKeyVector
1:  cmpb $0, %cs:KeyBusy
    jne 2b
    movb $1, %cs:KeyBusy
    movw %ss, %cs:CallerSs
    movl %esp, %cs:CallerEsp
    pushw %cs
    popw %ss
    movl $__stack_top, %esp
    pushal
    pushw %ds
    pushw %es
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    leal 4(%esp), %eax
    pushl %eax
    calll KeyRequest
    addl $4, %esp
    popw %es
    popw %ds
    popal
    movw %cs:CallerSs, %ss
    movl %cs:CallerEsp, %esp
    # The caller's FLAGS lie at SS:SP+4, above IP and CS.
    pushw %bp
    movw %sp, %bp
    orw $0x40, 6(%bp)
    cmpb $0, %cs:KeyAvailable
    je 3f
    andw $0xFFBF, 6(%bp)
3:  popw %bp
    movb $0, %cs:KeyBusy
    iret

    .section .bss.key_interrupt,"aw",@nobits
CallerEsp: .space 4
CallerSs: .space 2
KeyBusy: .space 1
