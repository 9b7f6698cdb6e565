// Names and source lines for the crash report, from the ELF symbols and the
// DWARF line tables of the modules mapped into the process (elfutils).
// It reads files and allocates, so the handler runs it in a child process.
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/crash_handler.h"
#include "host/crash_text.h"

namespace {

constexpr size_t crash_name_limit = 255;

Dwfl* crash_open_process() {
  static const Dwfl_Callbacks callbacks = {
      .find_elf = dwfl_linux_proc_find_elf,
      .find_debuginfo = dwfl_standard_find_debuginfo,
      .section_address = nullptr,
      .debuginfo_path = nullptr,
  };
  Dwfl* dwfl = dwfl_begin(&callbacks);
  if (!dwfl) return nullptr;
  if (dwfl_linux_proc_report(dwfl, getpid()) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
    dwfl_end(dwfl);
    return nullptr;
  }
  return dwfl;
}

// The symbol's name, demangled, cut to the limit.
void crash_copy_name(const char* symbol, char* name) {
  int status = -1;
  char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  const char* text = status == 0 && demangled ? demangled : symbol;
  std::strncpy(name, text, crash_name_limit);
  name[crash_name_limit] = '\0';
  std::free(demangled);
}

void crash_write_frame(int fd, Dwfl* dwfl, uintptr_t address, bool is_return_address) {
  // A return address may be the first byte of the next line or function;
  // the call itself is the byte before it.
  Dwarf_Addr lookup = is_return_address && address > 0 ? address - 1 : address;
  char name[crash_name_limit + 1] = "?";
  uint64_t displacement = address;  // no symbol: the address itself
  const char* file = nullptr;
  int line = 0;
  Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, lookup) : nullptr;
  if (module) {
    GElf_Off offset = 0;
    GElf_Sym symbol;
    const char* symbol_name = dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr);
    if (symbol_name) {
      crash_copy_name(symbol_name, name);
      displacement = offset + (address - lookup);
    }
    Dwfl_Line* source = dwfl_module_getsrc(module, lookup);
    if (source) file = dwfl_lineinfo(source, nullptr, &line, nullptr, nullptr, nullptr);
  }
  crash_text text;
  crash_text_add(&text, "  ");
  crash_text_add(&text, name);
  if (file) {
    crash_text_add(&text, "  ");
    crash_text_add(&text, file);
    crash_text_add(&text, ":");
    crash_text_add_decimal(&text, uint64_t(line < 0 ? 0 : line));
  } else {
    crash_text_add(&text, "+0x");
    crash_text_add_hex(&text, displacement);
  }
  crash_text_add(&text, "\n");
  crash_text_write(fd, &text);
}

}  // namespace

void crash_symbolise(int fd, const uintptr_t* frames, int count, volatile int* done) {
  Dwfl* dwfl = crash_open_process();
  for (int i = 0; i < count; i++) {
    crash_write_frame(fd, dwfl, frames[i], i > 0);
    *done = i + 1;
  }
  if (dwfl) dwfl_end(dwfl);
}
