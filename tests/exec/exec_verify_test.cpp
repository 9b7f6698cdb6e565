// Block verification against the real interpreter: hand-written routines
// for a short 68000 block, each with one fault of the kind a translation can
// make, and the exact report each one gets.
#include <string>
#include "exec_fixture.h"
#include "exec_routines.h"
#include "exec/exec_verify.h"

namespace {

// The block under test, at 0x1000 in the fixture's page 0:
//   MOVEQ #5,D0 / MOVE.W D0,(A0) / MOVE.W (A0),D1, continuing at 0x1006.
constexpr uint32_t block_entry = 0x1000;
constexpr uint16_t block_code[] = {0x7005, 0x3080, 0x3210};

enum block_fault {
  fault_none,
  fault_register,       // D1 off by 0x100
  fault_written_value,  // writes 6, keeps D0 = 5
  fault_extra_read,     // reads the word twice
  fault_missing_read,   // takes D1 from D0 instead of reading it back
  fault_flag,           // C left set
  fault_other_sp,       // the inactive stack pointer moved
  fault_trace_only,     // T set: not compared
  fault_pc_high_bits,   // bits 24-31 of the PC set: not compared
  fault_pc_and_register,
  fault_extra_write,    // writes the word twice before reading it
  fault_no_access,      // neither writes nor reads, takes D1 from D0
  // One field alone differs: each must be compared.
  fault_address_register,
  fault_supervisor,
  fault_mask,
  fault_x,
  fault_n,
  fault_z,
  fault_v,
};

block_fault current_fault;

void set_word_flags(uint32_t v) {
  cpu_state.flag_n = (v >> 15) & 1;
  cpu_state.flag_z = (v & 0xFFFF) == 0;
  cpu_state.flag_v = cpu_state.flag_c = 0;
}

// The block translated by hand, with current_fault applied.
void block_routine() {
  cpu_state_t& s = cpu_state;
  if (s.pc != block_entry) fatal_bad_entry(s.pc);
  cpu_cycles += 4;
  cpu_instructions += 1;
  s.d[0] = 5;
  set_word_flags(5);
  cpu_cycles += 8;
  cpu_instructions += 1;
  const bool accesses = current_fault != fault_no_access;
  if (accesses) cpu_page_write16(s.a[0], current_fault == fault_written_value ? 6 : s.d[0] & 0xFFFF);
  if (current_fault == fault_extra_write) cpu_page_write16(s.a[0], s.d[0] & 0xFFFF);
  set_word_flags(s.d[0]);
  cpu_cycles += 8;
  cpu_instructions += 1;
  uint32_t v = current_fault == fault_missing_read || !accesses ? s.d[0] & 0xFFFF : cpu_page_read16(s.a[0]);
  if (current_fault == fault_extra_read) v = cpu_page_read16(s.a[0]);
  s.d[1] = (s.d[1] & 0xFFFF0000) | v;
  set_word_flags(v);
  s.pc = 0x1006;
  switch (current_fault) {
    case fault_register: s.d[1] += 0x100; break;
    case fault_flag: s.flag_c = 1; break;
    case fault_other_sp: s.other_sp -= 4; break;
    case fault_trace_only: s.flag_t = 1; break;
    case fault_pc_high_bits: s.pc |= 0x01000000; break;
    case fault_pc_and_register:
      s.pc |= 0x01000000;
      s.d[1] += 0x100;
      break;
    case fault_address_register: s.a[3] += 4; break;
    case fault_supervisor: s.flag_s = 0; break;
    case fault_mask: s.int_mask = 6; break;
    case fault_x: s.flag_x = 1; break;
    case fault_n: s.flag_n = 1; break;
    case fault_z: s.flag_z = 1; break;
    case fault_v: s.flag_v = 1; break;
    default: break;
  }
}

struct verify_fixture : exec_fixture {
  void SetUp() override {
    exec_fixture::SetUp();
    verify_blocks = verify_mismatches = 0;
    put_code(block_entry, block_code, 3);
    start_state(block_entry);
  }

  void put_code(uint32_t address, const uint16_t* words, size_t count) {
    for (size_t i = 0; i < count; i++) {
      low_memory[address + 2 * i] = (uint8_t)(words[i] >> 8);
      low_memory[address + 2 * i + 1] = (uint8_t)words[i];
    }
  }

  // `count` copies of a one-word instruction, and the state to run them.
  void put_repeated(uint32_t address, uint16_t word, size_t count) {
    const std::vector<uint16_t> words(count, word);
    put_code(address, words.data(), count);
    start_state(address);
  }

  void start_state(uint32_t pc) {
    cpu_state = cpu_state_t{};
    cpu_state.pc = pc;
    cpu_state.flag_s = 1;
    cpu_state.int_mask = 7;
    cpu_state.a[0] = 0x100000;
    cpu_state.a[7] = 0x10F000;
    cpu_state.other_sp = 0x10E000;
    cpu_state.d[1] = 0xFFFF0000;
  }

  // One dispatcher pass with verification on; returns what it printed.
  std::string run_verified(const entry_point* entries, uint64_t count) {
    exec_init(entries, count, 0);
    exec_set_verify(1);
    testing::internal::CaptureStderr();
    exec_run(cpu_cycles + 1);
    return testing::internal::GetCapturedStderr();
  }
};

const entry_point block_entries[] = {{block_entry, block_routine}};

const std::string replayed_block =
    "    001000  moveq   #$5, D0\n"
    "    001002  move.w  D0, (A0)\n"
    "    001004  move.w  (A0), D1\n";

// The report of a mismatch in the block, with the lines between its
// heading and the replayed instructions.
std::string block_report(const std::string& lines) {
  return "[verify] MISMATCH in block entered at $001000 (3 instructions)\n" + lines + replayed_block;
}

struct fault_case {
  const char* name;
  block_fault fault;
  std::string report;  // empty: no mismatch
};

const fault_case fault_cases[] = {
    {"agreeing block", fault_none, ""},
    {"T alone", fault_trace_only, ""},
    {"PC bits 24-31 alone", fault_pc_high_bits, ""},
    {"wrong register", fault_register, block_report("  D1 native FFFF0105 interp FFFF0005\n")},
    {"wrong register shows the PC's high bits", fault_pc_and_register,
     block_report("  D1 native FFFF0105 interp FFFF0005\n"
                  "  PC native 1001006 interp 001006\n")},
    {"wrong flag", fault_flag, block_report("  SR native 2701 interp 2700 (XNZVC)\n")},
    {"wrong other stack pointer", fault_other_sp, block_report("  other SP native 0010DFFC interp 0010E000\n")},
    {"wrong address register", fault_address_register, block_report("  A3 native 00000004 interp 00000000\n")},
    {"wrong S", fault_supervisor, block_report("  SR native 0700 interp 2700 (XNZVC)\n")},
    {"wrong interrupt mask", fault_mask, block_report("  SR native 2600 interp 2700 (XNZVC)\n")},
    {"wrong X", fault_x, block_report("  SR native 2710 interp 2700 (XNZVC)\n")},
    {"wrong N", fault_n, block_report("  SR native 2708 interp 2700 (XNZVC)\n")},
    {"wrong Z", fault_z, block_report("  SR native 2704 interp 2700 (XNZVC)\n")},
    {"wrong V", fault_v, block_report("  SR native 2702 interp 2700 (XNZVC)\n")},
    // The replay's read is then compared with the same native write and
    // answered 0, so D1 and Z differ as well.
    {"wrong written value", fault_written_value,
     block_report("  bus: interpreter write16 $100000=5 where native did write16 $100000=6\n"
                  "    native W16 $100000=6            interp W16 $100000=5\n"
                  "    native R16 $100000=6            interp R16 $100000=0\n"
                  "  D1 native FFFF0006 interp FFFF0000\n"
                  "  SR native 2700 interp 2704 (XNZVC)\n")},
    {"a read where native wrote", fault_extra_write,
     block_report("  bus: interpreter read16 $100000 where native did write16 $100000\n"
                  "    native W16 $100000=5            interp W16 $100000=5\n"
                  "    native W16 $100000=5            interp R16 $100000=0\n"
                  "    native R16 $100000=5            interp \n"
                  "  D1 native FFFF0005 interp FFFF0000\n"
                  "  SR native 2700 interp 2704 (XNZVC)\n")},
    {"one native access too many", fault_extra_read,
     block_report("  bus: interpreter made 2 accesses, native 3\n"
                  "    native W16 $100000=5            interp W16 $100000=5\n"
                  "    native R16 $100000=5            interp R16 $100000=0\n"
                  "    native R16 $100000=5            interp \n")},
    {"one native access too few", fault_missing_read,
     block_report("  bus: interpreter read16 $100000 after native's last access\n"
                  "    native W16 $100000=5            interp W16 $100000=5\n"
                  "    native                          interp R16 $100000=0\n"
                  "  D1 native FFFF0005 interp FFFF0000\n"
                  "  SR native 2700 interp 2704 (XNZVC)\n")},
    {"a write after native's last access", fault_no_access,
     block_report("  bus: interpreter write16 $100000=5 after native's last access\n"
                  "    native                          interp W16 $100000=5\n"
                  "    native                          interp R16 $100000=0\n"
                  "  D1 native FFFF0005 interp FFFF0000\n"
                  "  SR native 2700 interp 2704 (XNZVC)\n")},
};

TEST_F(verify_fixture, FaultsAndTheirReports) {
  for (const fault_case& c : fault_cases) {
    SetUp();
    current_fault = c.fault;
    std::string printed = run_verified(block_entries, 1);
    EXPECT_EQ(printed, c.report) << c.name;
    EXPECT_EQ(verify_blocks, 1u) << c.name;
    EXPECT_EQ(verify_mismatches, c.report.empty() ? 0u : 1u) << c.name;
    EXPECT_EQ(native_blocks, 1u) << c.name;
    EXPECT_EQ(native_instructions, 3u) << c.name;
  }
}

TEST_F(verify_fixture, NativeResultsStandAndTheBlockRunsOnce) {
  current_fault = fault_written_value;
  uint64_t before = cpu_instructions;
  run_verified(block_entries, 1);
  EXPECT_EQ(cpu_instructions - before, 3u);
  EXPECT_EQ(ram_word(0x100000), 6u);  // written once, by the native run
  EXPECT_EQ(cpu_state.d[1], 0xFFFF0006u);
  EXPECT_EQ(cpu_state.pc, 0x1006u);
  EXPECT_EQ(cpu_cycles, 20);
  EXPECT_FALSE(replay_active);
  EXPECT_FALSE(interp_active);
  // The capture is over: the page tables are live again.
  EXPECT_EQ(read_pages[0x10], work_ram);
}

TEST_F(verify_fixture, OnlyTheFirstTwentyMismatchesArePrinted) {
  current_fault = fault_register;
  for (int i = 1; i <= 21; i++) {
    start_state(block_entry);
    std::string printed = run_verified(block_entries, 1);
    EXPECT_EQ(printed.empty(), i == 21) << "call " << i;
  }
  EXPECT_EQ(verify_mismatches, 21u);
  EXPECT_EQ(verify_blocks, 21u);
}

// A word access at an odd address is the access at the even address below.
const uint16_t odd_code[] = {0x3080};  // MOVE.W D0,(A0) with A0 odd
void odd_routine() {
  if (cpu_state.pc != 0x1100) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 8;
  cpu_instructions += 1;
  cpu_page_write16(cpu_state.a[0], cpu_state.d[0]);
  set_word_flags(cpu_state.d[0]);
  cpu_state.pc = 0x1102;
}

TEST_F(verify_fixture, OddWordAccessMatchesTheEvenNativeRecord) {
  put_code(0x1100, odd_code, 1);
  start_state(0x1100);
  cpu_state.a[0] = 0x100003;
  cpu_state.d[0] = 0x1234;
  const entry_point entries[] = {{0x1100, odd_routine}};
  EXPECT_EQ(run_verified(entries, 1), "");
  EXPECT_EQ(ram_word(0x100002), 0x1234u);
}

// The listing lines of one-word instructions `first` to `end` - 1 of a
// block of `text` at `base`.
std::string listing(uint32_t base, int first, int end, const char* text) {
  std::string out;
  for (int i = first; i < end; i++) {
    char line[48];
    std::snprintf(line, sizeof line, "    %06X  %s\n", base + 2 * i, text);
    out += line;
  }
  return out;
}

// 100 NOPs claimed as 100 instructions but with a register fault: only
// the last 48 are listed, instructions 52 to 99.
void nop_routine() {
  if (cpu_state.pc != 0x2000) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 400;
  cpu_instructions += 100;
  cpu_state.d[3] = 1;
  cpu_state.pc = 0x2000 + 200;
}

TEST_F(verify_fixture, LongBlockListsItsLast48Instructions) {
  put_repeated(0x2000, 0x4E71, 100);
  const entry_point entries[] = {{0x2000, nop_routine}};
  EXPECT_EQ(run_verified(entries, 1),
            "[verify] MISMATCH in block entered at $002000 (100 instructions)\n"
            "  D3 native 00000001 interp 00000000\n" +
                listing(0x2000, 52, 100, "nop"));
}

// 70 times MOVE.W (A0),D1, claimed natively without a single read: the
// interpreter's accesses past the 64th are counted but not kept, and the
// access table stops at 64 rows.
void unread_routine() {
  if (cpu_state.pc != 0x3000) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 70 * 8;
  cpu_instructions += 70;
  cpu_state.d[1] &= 0xFFFF0000;
  set_word_flags(0);
  cpu_state.pc = 0x3000 + 140;
}

TEST_F(verify_fixture, InterpreterAccessesPastTheLogAreCountedNotKept) {
  put_repeated(0x3000, 0x3210, 70);
  const entry_point entries[] = {{0x3000, unread_routine}};
  std::string expected =
      "[verify] MISMATCH in block entered at $003000 (70 instructions)\n"
      "  bus: interpreter read16 $100000 after native's last access\n";
  for (int k = 0; k < 64; k++) expected += "    native                          interp R16 $100000=0\n";
  EXPECT_EQ(run_verified(entries, 1), expected + listing(0x3000, 22, 70, "move.w  (A0), D1"));
  EXPECT_EQ(interp_access_count, 70u);
}

// A replay that reaches STOP ends there: MOVEQ #1,D0 / STOP #$2700 /
// MOVEQ #2,D0, claimed natively as all three.
const uint16_t stop_code[] = {0x7001, 0x4E72, 0x2700, 0x7002};
void stop_routine() {
  if (cpu_state.pc != 0x1200) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 12;
  cpu_instructions += 3;
  cpu_state.d[0] = 2;
  cpu_state.pc = 0x1208;
}

TEST_F(verify_fixture, ReplayEndsAtStop) {
  put_code(0x1200, stop_code, 4);
  start_state(0x1200);
  const entry_point entries[] = {{0x1200, stop_routine}};
  EXPECT_EQ(run_verified(entries, 1),
            "[verify] MISMATCH in block entered at $001200 (3 instructions)\n"
            "  D0 native 00000002 interp 00000001\n"
            "  PC native 001208 interp 001206\n"
            "    001200  moveq   #$1, D0\n"
            "    001202  stop    #$2700\n");
  EXPECT_EQ(cpu_state.stopped, 0);  // the native state stands
}

// A device register written by the block is written once, by the native
// run; the replay matches the write without calling the device.
const uint16_t device_code[] = {0x33C0, 0x003C, 0x0002};  // MOVE.W D0,$3C0002.L
void device_routine() {
  if (cpu_state.pc != 0x1300) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 16;
  cpu_instructions += 1;
  cpu_page_write16(0x3C0002, cpu_state.d[0]);
  set_word_flags(cpu_state.d[0]);
  cpu_state.pc = 0x1306;
}

TEST_F(verify_fixture, DeviceWrittenOnceByTheNativeRun) {
  put_code(0x1300, device_code, 3);
  start_state(0x1300);
  cpu_state.d[0] = 0x55;
  const entry_point entries[] = {{0x1300, device_routine}};
  EXPECT_EQ(run_verified(entries, 1), "");
  EXPECT_EQ(device_calls, (std::vector<device_call>{{"vidctl_write", 0x3C0002, 0x55}}));
}

// The replay takes no interrupt: MOVE #$2000,SR uncovers a pending level 1
// that the interpreter would take inside the instruction, which the routine
// leaves to the dispatcher.
const uint16_t unmask_code[] = {0x46FC, 0x2000};
void unmask_routine() {
  if (cpu_state.pc != 0x1400) fatal_bad_entry(cpu_state.pc);
  cpu_cycles += 16;
  cpu_instructions += 1;
  cpu_set_sr(0x2000);
  cpu_state.pc = 0x1404;
}

TEST_F(verify_fixture, ReplayTakesNoInterrupt) {
  put_code(0x1400, unmask_code, 2);
  start_state(0x1400);
  irq_pending = 1;
  const entry_point entries[] = {{0x1400, unmask_routine}};
  EXPECT_EQ(run_verified(entries, 1), "");
  EXPECT_EQ(cpu_state.pc, 0x1404u);
  EXPECT_EQ(cpu_state.int_mask, 0);
}

}  // namespace
