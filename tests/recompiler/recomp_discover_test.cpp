// Code discovery: what becomes an entry point and what stays with the
// interpreter, on hand-assembled code in an otherwise empty image (every
// unused word is 0xFFFF, a line-F word, so stray code stops at once).
#include <gtest/gtest.h>
#include <algorithm>
#include <initializer_list>
#include <string>
#include "recompiler/recomp.h"
#include "support/temp_files.h"

namespace {

struct image_builder {
  recomp_image image;
  image_builder() {
    image.low.assign(RECOMP_LOW_SIZE, 0xFF);
    image.bank.assign(RECOMP_BANK_SIZE, 0xFF);
    image.system.assign(RECOMP_SYSTEM_SIZE, 0xFF);
    image.cart_vectors.assign(RECOMP_CART_HEADER_END, 0xFF);
  }
  uint8_t* at(uint32_t a) {
    if (a >= RECOMP_SYSTEM_BASE) return &image.system[a - RECOMP_SYSTEM_BASE];
    if (a >= RECOMP_BANK_BASE) return &image.bank[a - RECOMP_BANK_BASE];
    return &image.low[a];
  }
  void words(uint32_t a, std::initializer_list<uint16_t> ws) {
    for (uint16_t w : ws) {
      at(a)[0] = (uint8_t)(w >> 8);
      at(a)[1] = (uint8_t)w;
      a += 2;
    }
  }
  void cart_long(uint32_t offset, uint32_t v) {
    for (int k = 0; k < 4; k++) image.cart_vectors[offset + k] = (uint8_t)(v >> (24 - 8 * k));
  }
};

bool is_entry(const recomp_program& p, uint32_t a) {
  return std::any_of(p.entries.begin(), p.entries.end(), [&](auto& e) { return e.first == a; });
}

long routine_of(const recomp_program& p, uint32_t a) {
  for (auto& e : p.entries)
    if (e.first == a) return e.second;
  return -1;
}

bool has_note(const recomp_program& p, const std::string& part) {
  return std::any_of(p.notes.begin(), p.notes.end(),
                     [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

recomp_program discover(const image_builder& b, std::initializer_list<uint32_t> seeds) {
  recomp_seeds s;
  s.addresses = seeds;
  return recomp_discover(b.image, s);
}

TEST(RecompDiscover, VectorsHeaderCallsReturnsAndLoopHeads) {
  image_builder b;
  b.words(0xC00004, {0x00C0, 0x0400});               // system reset vector
  b.words(0xC00068, {0x00C0, 0x0500});               // system level-2 autovector
  b.words(0xC00400, {0x4E71, 0x4E75});               // nop; rts
  b.words(0xC00500, {0x4E73});                       // rte
  b.cart_long(4 * 4, 0x000400);                      // cartridge vector 4
  b.words(0x000400, {0x4E75});
  b.cart_long(RECOMP_CART_HEADER, 0x56544331);       // "VTC1" and the entry
  b.cart_long(RECOMP_CART_HEADER + 4, 0x001000);
  b.words(0x001000, {0x4EB9, 0x0000, 0x2000,         // jsr $2000.l
                     0x7003,                         // moveq #3,d0
                     0x4E71,                         // loop: nop
                     0x51C8, 0xFFFC,                 // dbra d0,loop
                     0x4EF9, 0x00C0, 0x0400});       // jmp $C00400.l (other region)
  b.words(0x002000, {0x4E75});
  recomp_program p = discover(b, {});
  for (uint32_t a : {0xC00400u, 0xC00500u, 0x000400u, 0x001000u, 0x002000u,
                     0x001006u,   // return address of the call
                     0x001008u})  // loop head of the DBRA
    EXPECT_TRUE(is_entry(p, a)) << std::hex << a;
  EXPECT_FALSE(is_entry(p, 0x00100A));  // straight-line code inside the routine
  EXPECT_EQ(routine_of(p, 0x001000), routine_of(p, 0x001006));  // call and its return: one routine
  EXPECT_EQ(routine_of(p, 0x001000), routine_of(p, 0x001008));
  EXPECT_NE(routine_of(p, 0x001000), routine_of(p, 0x002000));
  EXPECT_TRUE(has_note(p, "system vector skipped"));  // the empty 0xFFFFFFFF vectors
}

// Each case: the code at 0x5000, the table's targets, and whether the
// table is reported as unbounded (its targets then must not be entries).
struct table_case {
  const char* name;
  std::initializer_list<uint16_t> code;
  std::initializer_list<uint32_t> targets;
  bool unbounded;
};

const table_case table_cases[] = {
    {"gcc switch: word offsets, moveq/cmp/bcs bound",
     {0x7202, 0xB280, 0x6516,              // moveq #2,d1; cmp.l d0,d1; bcs.s default
      0xD080, 0x303B, 0x0806,              // add.l d0,d0; move.w (T,pc,d0.l),d0
      0x4EFB, 0x0002,                      // jmp (2,pc,d0.w)
      0x0006, 0x0008, 0x000A,              // T: three offsets from T
      0x4E75, 0x4E75, 0x4E75, 0x4E75},     // the cases and the default
     {0x5016, 0x5018, 0x501A}, false},
    {"word offsets without a bound",
     {0x4E71, 0x4E71, 0x4E71, 0xD080, 0x303B, 0x0806, 0x4EFB, 0x0002, 0x0006, 0x0008, 0x000A,
      0x4E75, 0x4E75, 0x4E75, 0x4E75},
     {}, true},
    {"long addresses, cmpi/bhi bound, jmp (a0)",
     {0x0C40, 0x0002, 0x6216,              // cmpi.w #2,d0; bhi.s default
      0xD040, 0xD040,                      // add.w d0,d0 twice
      0x207B, 0x0004, 0x4ED0,              // movea.l (T,pc,d0.w),a0; jmp (a0)
      0x0000, 0x5100, 0x0000, 0x5102, 0x00C0, 0x0400,  // T
      0x4E75},
     {0x5100, 0x5102, 0xC00400}, false},
    {"long addresses, one is no code",
     {0x0C40, 0x0002, 0x6216, 0xD040, 0xD040, 0x207B, 0x0004, 0x4ED0,
      0x0000, 0x5100, 0x0000, 0x5102, 0x0030, 0x0000, 0x4E75},
     {}, true},
    {"table of branches, constant index",
     {0x7004, 0x7200,                      // moveq #4,d0; moveq #0,d1
      0x4EFB, 0x0002,                      // jmp (2,pc,d0.w): base 0x5008
      0x6004, 0x6002, 0x7202, 0x4E75},     // bra.s; bra.s; moveq #2,d1 (base + 4); rts
     {0x500C}, false},
    {"table of branches, andi mask",
     {0x0240, 0x0003, 0xD040,              // andi.w #3,d0; add.w d0,d0
      0x4EFB, 0x0002,                      // jmp (2,pc,d0.w): base 0x500A
      0x6006, 0x6004, 0x6002, 0x4E71, 0x4E75},
     {0x500A, 0x500C, 0x500E, 0x5010}, false},
    // gcc at -O1 and above for a narrow index: the guard compares a byte,
    // the mask zero-extends it. A mask wider than the compare bounds
    // nothing.
    {"gcc switch: cmpi.b/bhi bound, andi.l zero-extension",
     {0x0C00, 0x0002, 0x621C,              // cmpi.b #2,d0; bhi.s default
      0x0280, 0x0000, 0x00FF, 0xD080,      // andi.l #$FF,d0; add.l d0,d0
      0x303B, 0x0806, 0x4EFB, 0x0002,      // move.w (T,pc,d0.l),d0; jmp (2,pc,d0.w)
      0x0006, 0x0008, 0x000A, 0x4E75, 0x4E75, 0x4E75, 0x4E75},
     {0x501C, 0x501E, 0x5020}, false},
    {"byte compare, word zero-extension",
     {0x0C00, 0x0002, 0x621C, 0x0280, 0x0000, 0xFFFF, 0xD080, 0x303B, 0x0806, 0x4EFB, 0x0002,
      0x0006, 0x0008, 0x000A, 0x4E75, 0x4E75, 0x4E75, 0x4E75},
     {0x501C, 0x501E, 0x5020}, true},
    // A word compare bounds a word index, not a long one.
    {"cmpi.w/bhi bound, word index",
     {0x0C40, 0x0002, 0x6216, 0xD080,      // cmpi.w #2,d0; bhi.s default; add.l d0,d0
      0x303B, 0x0006, 0x4EFB, 0x0002,      // move.w (T,pc,d0.w),d0; jmp (2,pc,d0.w)
      0x0006, 0x0008, 0x000A, 0x4E75, 0x4E75, 0x4E75, 0x4E75},
     {0x5016, 0x5018, 0x501A}, false},
    {"cmpi.w/bhi bound, long index",
     {0x0C40, 0x0002, 0x6216, 0xD080, 0x303B, 0x0806, 0x4EFB, 0x0002,
      0x0006, 0x0008, 0x000A, 0x4E75, 0x4E75, 0x4E75, 0x4E75},
     {0x5016, 0x5018, 0x501A}, true},
    // gcc at -O0: the value compared in the stack frame and loaded again;
    // the table's address added to the index in an address register.
    {"gcc -O0 switch: guard on the frame's copy",
     {0x7002, 0xB0AE, 0x0008, 0x6520,      // moveq #2,d0; cmp.l 8(a6),d0; bcs.s default
      0x202E, 0x0008, 0xD080, 0x2040,      // move.l 8(a6),d0; add.l d0,d0; movea.l d0,a0
      0xD1FC, 0x0000, 0x501C, 0x3010,      // adda.l #T,a0; move.w (a0),d0
      0x4EFB, 0x0002,                      // jmp (2,pc,d0.w)
      0x0006, 0x0008, 0x000A, 0x4E75, 0x4E75, 0x4E75, 0x4E75},
     {0x5022, 0x5024, 0x5026}, false},
    {"index loaded from another word than the one compared",
     {0x7002, 0xB0AE, 0x0008, 0x6520, 0x202E, 0x000C, 0xD080, 0x2040, 0xD1FC, 0x0000, 0x501C, 0x3010,
      0x4EFB, 0x0002, 0x0006, 0x0008, 0x000A, 0x4E75, 0x4E75, 0x4E75, 0x4E75},
     {0x5022, 0x5024, 0x5026}, true},
};

TEST(RecompDiscover, JumpTables) {
  for (const table_case& c : table_cases) {
    SCOPED_TRACE(c.name);
    image_builder b;
    b.words(0x5100, {0x4E75, 0x4E75});
    b.words(0xC00400, {0x4E75});
    b.words(0x5000, c.code);
    recomp_program p = discover(b, {0x5000});
    for (uint32_t t : c.targets) EXPECT_EQ(is_entry(p, t), !c.unbounded) << std::hex << t;
    EXPECT_EQ(has_note(p, "jump table without a bound at $005"), c.unbounded);
    if (c.unbounded) {
      for (uint32_t t : {0x5016u, 0x5100u, 0x5102u}) EXPECT_FALSE(is_entry(p, t)) << std::hex << t;
    }
  }
}

TEST(RecompDiscover, AddressLoadedIntoTheRegisterARoutineCallsThrough) {
  image_builder b;
  b.words(0x6000, {0x45F9, 0x0000, 0x6100,   // lea $6100.l,a2
                   0x47F9, 0x0000, 0x6200,   // lea $6200.l,a3 (never called through)
                   0x7001,                   // moveq #1,d0
                   0x4E92,                   // loop: jsr (a2)
                   0x51C8, 0xFFFC,           // dbra d0,loop
                   0x4E75});
  b.words(0x6100, {0x4E75});
  b.words(0x6200, {0x4E75});
  recomp_program p = discover(b, {0x6000});
  EXPECT_TRUE(is_entry(p, 0x6100));
  EXPECT_FALSE(is_entry(p, 0x6200));
  EXPECT_TRUE(is_entry(p, 0x6010));  // the return address after jsr (a2)
}

// The longest path through a routine that passes no loop back-edge (a
// constant transfer to the same or an earlier address of the routine), in
// the cycles the routine may charge: how long a due interrupt can wait.
uint32_t longest_unchecked_path(const recomp_program& p, const recomp_routine& r) {
  std::vector<uint32_t> path;
  path.resize(r.insn_addrs.size());
  auto index_of = [&](uint32_t a) -> size_t {
    auto it = std::lower_bound(r.insn_addrs.begin(), r.insn_addrs.end(), a);
    return it != r.insn_addrs.end() && *it == a ? (size_t)(it - r.insn_addrs.begin()) : 0;
  };
  uint32_t longest = 0;
  for (size_t k = 0; k < r.insn_addrs.size(); k++) {
    const translate_insn& i = p.insns[p.find(r.insn_addrs[k])];
    path[k] += recomp_path_cycles(i);
    longest = std::max(longest, path[k]);
    bool falls = i.flow == TF_NEXT || i.flow == TF_COND;
    bool jumps = i.flow == TF_BRANCH || i.flow == TF_COND || i.flow == TF_CALL;
    for (size_t t : {falls ? index_of(i.next()) : 0, jumps ? index_of(i.target) : 0})
      if (t > k) path.at(t) = std::max(path.at(t), path[k]);
  }
  return longest;
}

// Straight-line code is cut so that an interrupt waits at most about a
// raster line; code whose paths are short is cut only by the instruction
// cap. Either way the pieces are routines joined by entries.
TEST(RecompDiscover, LargeCodeIsCutIntoRoutinesJoinedByEntries) {
  const uint32_t many = 2 * recomp_max_routine_insns + 10;
  struct shape {
    const char* name;
    void (*build)(image_builder& b, std::vector<uint32_t>* seeds);
    size_t fewest_routines;
  };
  const shape shapes[] = {
      {"1,400 straight instructions",
       [](image_builder& b, std::vector<uint32_t>* seeds) {
         for (uint32_t k = 0; k < 1400; k++) b.words(0x10000 + 2 * k, {0xD081});  // add.l d1,d0 ...
         b.words(0x10000 + 2 * 1400, {0x4E75});
         seeds->push_back(0x10000);
       },
       1400 * 6 / recomp_max_path_cycles},  // add.l Dn,Dn: 6 cycles
      {"nops with a branch from the start to the end",
       [](image_builder& b, std::vector<uint32_t>* seeds) {
         const uint32_t count = 2 * recomp_max_routine_insns + 10;
         for (uint32_t k = 0; k < count; k++) b.words(0x10000 + 2 * k, {0x4E71});  // nop ...
         b.words(0x10000 + 2 * count, {0x60FE});                                    // bra.s to itself
         b.words(0x10004, {0x6700, (uint16_t)(2 * count - 6)});  // beq.w from the start to the end
         seeds->push_back(0x10000);
       },
       many * 4 / recomp_max_path_cycles},
      {"many short paths to one end",
       [](image_builder& b, std::vector<uint32_t>* seeds) {
         const uint32_t blocks = recomp_max_routine_insns + 5, end = 0x10000 + 6 * blocks;
         for (uint32_t k = 0; k < blocks; k++) {
           uint32_t at = 0x10000 + 6 * k;
           b.words(at, {0x4E71, 0x6000, (uint16_t)(end - (at + 4))});  // nop; bra.w end
           seeds->push_back(at);
         }
         b.words(end, {0x4E75});
       },
       3},
  };
  for (const shape& sh : shapes) {
    SCOPED_TRACE(sh.name);
    image_builder b;
    recomp_seeds seeds;
    sh.build(b, &seeds.addresses);
    recomp_program p = recomp_discover(b.image, seeds);
    EXPECT_GE(p.routines.size(), sh.fewest_routines);
    for (const recomp_routine& r : p.routines) {
      EXPECT_LE(r.insn_addrs.size(), recomp_max_routine_insns);
      EXPECT_LE(longest_unchecked_path(p, r), recomp_max_path_cycles) << std::hex << r.insn_addrs.front();
      EXPECT_EQ(r.entries.front(), r.insn_addrs.front());  // each piece starts at an entry
      // Where straight-line code leaves the routine, the next piece begins.
      const translate_insn& last = p.insns[p.find(r.insn_addrs.back())];
      if (last.flow == TF_NEXT) {
        EXPECT_TRUE(is_entry(p, last.next())) << std::hex << last.next();
      }
    }
  }
}

// A loop that fits in the budget stays whole: the cut falls before its
// head, not through its body (every pass would leave the routine).
TEST(RecompDiscover, ALoopThatFitsIsCutBeforeItsHead) {
  image_builder b;
  uint32_t at = 0x10000;
  for (int k = 0; k < 100; k++, at += 2) b.words(at, {0xD081});  // add.l d1,d0 ...: 600 cycles
  const uint32_t head = at;
  for (int k = 0; k < 40; k++, at += 2) b.words(at, {0xD081});   // the loop's body: 240 cycles
  b.words(at, {0x51CA, (uint16_t)(head - (at + 2))});              // dbra d2,head
  b.words(at + 4, {0x4E75});
  recomp_program p = discover(b, {0x10000});
  EXPECT_TRUE(is_entry(p, head));
  long loop = routine_of(p, head);
  ASSERT_GE(loop, 0);
  const std::vector<uint32_t>& body = p.routines[loop].insn_addrs;
  EXPECT_EQ(body.front(), head);                                        // the routine begins at the head
  EXPECT_TRUE(std::binary_search(body.begin(), body.end(), at));        // and holds the back-edge
  EXPECT_NE(loop, routine_of(p, 0x10000));
  for (const recomp_routine& r : p.routines) EXPECT_LE(longest_unchecked_path(p, r), recomp_max_path_cycles);
}

TEST(RecompDiscover, CodeRunningOffARegionAndSeedsOutsideTheRegions) {
  image_builder b;
  b.words(0x2FFFFE, {0x4EF9});          // jmp (xxx).L whose address words lie past the window
  b.words(0xC1FFFC, {0x4EF9, 0x0000});  // the same at the system ROM's end
  b.words(0x0FFFFE, {0x4E71});          // a nop whose next address is work RAM
  recomp_program p = discover(b, {0x2FFFFE, 0xC1FFFC, 0x0FFFFE, 0x100000, 0x300000, 0x1000200, 0x1001});
  EXPECT_FALSE(is_entry(p, 0x2FFFFE));
  EXPECT_FALSE(is_entry(p, 0xC1FFFC));
  EXPECT_TRUE(has_note(p, "code runs off its region at $2FFFFE"));
  EXPECT_TRUE(has_note(p, "code runs off its region at $C1FFFC"));
  EXPECT_TRUE(is_entry(p, 0x0FFFFE));   // it runs; the routine then leaves for work RAM
  EXPECT_FALSE(is_entry(p, 0x100000));
  for (const char* n : {"$100000", "$300000", "$1000200", "$001001"})
    EXPECT_TRUE(has_note(p, std::string("skipped (odd, or outside the code regions): ") + n)) << n;
  EXPECT_EQ(p.entries.size(), 1u);
}

// The first 128 bytes show the system ROM's vectors or the cartridge's own
// bytes, as system latch 1 says at run time: a jump, call or branch there,
// a miss-list seed or a vector pointing there, leaves it to the
// interpreter. The image holds the system's vectors there, as at power-on.
TEST(RecompDiscover, TheVectorAreaIsLeftToTheInterpreter) {
  image_builder b;
  b.words(0x000000, {0x0011, 0x0000, 0x00C0, 0x0400});  // system vectors 0 and 1
  b.words(0x000010, {0x00C0, 0x0404, 0x00C0, 0x0408});  // ... 4 and 5: the words a jump to $10 would meet
  b.words(0x00007C, {0x4E71, 0x4E71, 0x4E75});           // nop at $7C runs on to $80: nop; rts
  b.cart_long(4 * 9, 0x000040);                          // a cartridge vector into the area
  b.words(0x001000, {0x7000,                             // moveq #0,d0
                     0x6700, 0xF00C,                     // beq.w $10
                     0x4EB9, 0x0000, 0x007C,             // jsr $7C.l
                     0x4EF9, 0x0000, 0x0010});           // jmp $10.l
  recomp_program p = discover(b, {0x001000, 0x000010, 0x00007E, 0x000080});
  EXPECT_TRUE(is_entry(p, 0x001000));
  EXPECT_TRUE(is_entry(p, 0x000080));  // past the area: the same bytes in both mappings
  for (const auto& e : p.entries) EXPECT_GE(e.first, RECOMP_VECTOR_AREA_END) << std::hex << e.first;
  for (const translate_insn& i : p.insns) EXPECT_GE(i.address, RECOMP_VECTOR_AREA_END) << std::hex << i.address;
  for (const char* a : {"$000010", "$000040", "$00007C", "$00007E"})
    EXPECT_TRUE(has_note(p, std::string("vector area's code at ") + a)) << a;
}

// The interpreter takes odd targets (and those above 24 bits); --verbose
// lists each with the instruction that leads there.
TEST(RecompDiscover, OddTargetsAreNoted) {
  image_builder b;
  b.words(0x4000, {0x6100, 0x0011,             // bsr.w $4013
                   0x4EB9, 0x0000, 0x5001,     // jsr $5001.l
                   0x6703,                     // beq.s $400F
                   0x4E71,                     // nop
                   0x4EF9, 0xFF00, 0x4100});   // jmp $FF004100.l
  b.words(0x4100, {0x4E75});
  recomp_program p = discover(b, {0x4000});
  for (const char* n : {"odd target $004013 of the instruction at $004000",
                        "odd target $005001 of the instruction at $004004",
                        "odd target $00400F of the instruction at $00400A",
                        "over 24-bit target $FF004100 of the instruction at $00400E"})
    EXPECT_TRUE(has_note(p, n)) << n;
  EXPECT_TRUE(is_entry(p, 0x4004));  // the call's return address still is one
  EXPECT_FALSE(is_entry(p, 0x4100));
}

TEST(RecompDiscover, WhereAnExceptionHandlerReturnsIsAnEntry) {
  image_builder b;
  b.words(0x3000, {0x80C1,           // divu d1,d0: a zero divide returns after it
                   0x4181,           // chk d1,d0: so does CHK out of bounds
                   0x4E41,           // trap #1: the handler's RTE comes back after it
                   0x4E71,           // nop
                   0x4E75});
  recomp_program p = discover(b, {0x3000});
  for (uint32_t a : {0x3002u, 0x3004u, 0x3006u}) EXPECT_TRUE(is_entry(p, a)) << std::hex << a;
  EXPECT_FALSE(is_entry(p, 0x3008));
}

TEST(RecompDiscover, StopIsLeftToTheInterpreterAndWhatFollowsIsAnEntry) {
  image_builder b;
  b.words(0x3000, {0x4E71,            // nop
                   0x4E72, 0x2000,    // stop #$2000
                   0x60FA});          // bra.s back to the stop
  recomp_program p = discover(b, {0x3000});
  EXPECT_TRUE(is_entry(p, 0x3000));
  EXPECT_FALSE(is_entry(p, 0x3002));  // a routine there would hand straight back
  EXPECT_TRUE(is_entry(p, 0x3006));   // an interrupt's RTE returns after the STOP
}

// gcc's switch statements at the levels that emit different forms: every
// case is found on the first build (each calls its own marker function),
// and no table is reported without a bound.
TEST(RecompDiscover, GccSwitchTablesAtEachOptimisationLevel) {
#ifndef VSK_M68K_PROGRAMS
  GTEST_SKIP() << "the m68k cross compiler is not installed (gcc-m68k-linux-gnu, from scripts/install-deps.sh); "
                << "not checked: that discovery finds every case of gcc's switch tables";
#else
  constexpr uint32_t base = 0x10000;
  for (const char* level : {"O0", "O1", "O2", "Os"}) {
    SCOPED_TRACE(level);
    std::vector<uint8_t> bin = read_file(std::string(VSK_M68K_PROGRAMS) + "/switches_" + level + ".bin");
    ASSERT_GT(bin.size(), 64u);
    image_builder b;
    std::copy(bin.begin(), bin.end(), b.at(base));
    // The image starts with the switch functions, then the markers, each
    // list ending with 0.
    auto long_at = [&](size_t i) {
      return (uint32_t)bin[4 * i] << 24 | bin[4 * i + 1] << 16 | bin[4 * i + 2] << 8 | bin[4 * i + 3];
    };
    size_t i = 0;
    recomp_seeds seeds;
    for (; long_at(i); i++) seeds.addresses.push_back(long_at(i));
    std::vector<uint32_t> markers;
    for (i++; long_at(i); i++) markers.push_back(long_at(i));
    ASSERT_EQ(seeds.addresses.size(), 4u);
    ASSERT_EQ(markers.size(), 24u);
    recomp_program p = recomp_discover(b.image, seeds);
    for (uint32_t m : markers) EXPECT_TRUE(is_entry(p, m)) << std::hex << m;
    EXPECT_FALSE(has_note(p, "jump table without a bound"));
  }
#endif
}

}  // namespace
