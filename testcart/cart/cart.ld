/* The test cartridge's program ROM region: the first megabyte at 0,
   the second megabyte seen through the window at 0x200000, C data and
   stack in work RAM. */
OUTPUT_FORMAT("elf32-m68k")
OUTPUT_ARCH(m68k)
ENTRY(cart_start)

SECTIONS
{
  .vectors 0x000000 : { KEEP(*(.vectors)) }
  .text : { *(.text .text.*) *(.rodata .rodata.*) . = ALIGN(4); }
  _data_load = .;
  .data 0x100400 : AT(_data_load) { _data_start = .; *(.data .data.*) . = ALIGN(4); _data_end = .; }
  .bss (NOLOAD) : { _bss_start = .; *(.bss .bss.*) *(COMMON) . = ALIGN(4); _bss_end = .; }
  ASSERT(_bss_end <= 0x10D000, "cartridge work RAM overflows into the user stack")
  ASSERT(_data_load + SIZEOF(.data) <= 0x100000, "first megabyte overflows")
  .bank 0x200000 : AT(0x100000) { KEEP(*(.bank .bank.*)) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
