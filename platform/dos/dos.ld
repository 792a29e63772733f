/* A flat MS-DOS program image: one 64 KB segment, loaded at offset 100h
   behind the program segment prefix. Code (processor gate and start-up code
   first), read-only data, constructors and data are in the file; the
   uninitialised data and the 16,384-byte stack take memory only. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    __psp = 0;
    . = 0x100;
    .text : {
        KEEP(*(.text.gate))
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    }
    .data : { *(.data .data.*) }
    __image_file_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    .stack (NOLOAD) : {
        . = ALIGN(16);
        __stack_bottom = .;
        . += 16384;
        __stack_top = .;
    }
    __end = .;
    __image_paragraphs = (__end + 15) / 16;
    __image_kilobytes = (__end + 1023) / 1024;
    ASSERT(__end <= 0xFFF0, "the program does not fit in one 64 KB segment")

    /DISCARD/ : {
        *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) *(.gnu*)
    }
}
