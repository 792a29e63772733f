/* A flat .COM image: start-up code first at 100h, then code, data, and the
   uninitialised data the start-up code zeroes. */
SECTIONS {
  . = 0x100;
  .text : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __bss_start = .;
  .bss : { *(.bss .bss.*) *(COMMON) }
  _end = .;
  ASSERT(_end < 0xf000, "the image and its data must leave room for the stack")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame) }
}
