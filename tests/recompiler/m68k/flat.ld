/* A flat image for the discovery tests: the lists the test reads, then
   the code at 0x10000 of the program ROM; the data in work RAM. */
SECTIONS {
  . = 0x10000;
  .lists : { *(.lists) }
  .text : { *(.text*) *(.rodata*) }
  .bss 0x100000 (NOLOAD) : { *(.bss*) *(.data*) *(COMMON) }
  /DISCARD/ : { *(*) }
}
