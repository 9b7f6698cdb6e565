// Code discovery and routine grouping.
//
// Code is followed from the vectors, the cartridge header's entry and the
// given seeds through every fall-through, branch, call, return address and
// bounded jump table, but never into the vector area, whose bytes depend on
// system latch 1 at run time. Instructions joined by fall-through or by a
// branch inside one region form one routine (a connected component), so each
// instruction is translated once; the routine's entries are the addresses
// the dispatcher may arrive at: seeds, call targets, return addresses,
// addresses after status-register writes and traps, jump-table targets,
// targets in other regions, and loop heads (every back-edge exit stores one).
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <unordered_map>
#include "cpu68k/interp68k_timing.h"
#include "recompiler/recomp.h"
#include "recompiler/recomp_internal.h"

long recomp_program::find(uint32_t address) const {
  auto it = std::lower_bound(insns.begin(), insns.end(), address,
                             [](const translate_insn& i, uint32_t a) { return i.address < a; });
  if (it == insns.end() || it->address != address) return -1;
  return it - insns.begin();
}

namespace {

constexpr uint32_t system_vector_count = 32;  // the 128 bytes the vector page shows
constexpr uint32_t cart_vector_count = 64;
constexpr uint32_t cart_magic = 0x56544331;   // "VTC1"

bool is_trap(const translate_insn& i) { return (i.words[0] & 0xFFF0) == 0x4E40; }

// DIVU, DIVS and CHK may raise an exception whose handler returns to the
// next instruction; so may TRAPV.
bool may_trap_to_next(const translate_insn& i) {
  uint16_t w = i.words[0];
  return (w & 0xF0C0) == 0x80C0 || (w & 0xF1C0) == 0x4180 || w == 0x4E76;
}

}  // namespace

uint32_t recomp_path_cycles(const translate_insn& i) {
  const uint16_t w = i.words[0];
  uint32_t cycles = i.cycles;
  cycles += (uint32_t)m68k_movem_register_cycles(w, i.words[1]);
  if ((w & 0xF000) == 0xE000 && (w & 0xC0) != 0xC0 && (w & 0x20)) {
    cycles += m68k_shift_bit_cycles * 63;  // a shift or rotate by a register: its largest count
  }
  if (i.flow == TF_COND)  // Bcc.W and DBcc not taken
    cycles += std::max(m68k_bcc_not_taken_word_adjust, m68k_dbcc_expired_adjust);
  if (i.flow == TF_EXCEPTION || may_trap_to_next(i)) cycles += m68k_exception_entry_cycles;  // cpu_exception's entry
  return cycles;
}

namespace {

struct discovery {
  discovery(const recomp_image& m, recomp_program& p) : image(m), program(p) {}
  const recomp_image& image;
  recomp_program& program;
  std::unordered_map<uint32_t, uint32_t> index;  // address -> discovery order
  std::vector<translate_insn> found;
  std::vector<uint32_t> work;
  std::vector<uint32_t> entries;
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // joined in one routine
  std::vector<uint32_t> dynamic;                     // computed jumps and calls to analyse
  size_t dynamic_done = 0;

  const translate_insn* at(uint32_t address) const {
    auto it = index.find(address);
    return it == index.end() ? nullptr : &found[it->second];
  }

  void note(const char* what, uint32_t address) {
    char text[96];
    std::snprintf(text, sizeof text, "%s $%06X", what, address);
    program.notes.emplace_back(text);
  }

  void add_entry(uint32_t address) {
    entries.push_back(address);
    work.push_back(address);
  }

  void add_seed(uint32_t address, const char* what) {
    if ((address & 1) || (address >> 24) || recomp_region_of(address) == REGION_NONE) {
      note(what, address);
      return;
    }
    add_entry(address);
  }

  // An odd target (or one above 24 bits) has no routine: the interpreter
  // takes it when the program gets there. Said, not dropped silently.
  bool runnable_target(const translate_insn& i, uint32_t target) {
    if (!(target & 1) && !(target >> 24)) return true;
    char text[96];
    std::snprintf(text, sizeof text, "%s target $%06X of the instruction at $%06X left to the interpreter",
                  (target & 1) ? "odd" : "over 24-bit", target, i.address);
    program.notes.emplace_back(text);
    return false;
  }

  void branch_to(const translate_insn& i, uint32_t target) {
    if (!runnable_target(i, target)) return;
    if (recomp_region_of(target) == recomp_region_of(i.address)) {
      edges.emplace_back(i.address, target);
      work.push_back(target);
    } else {
      add_entry(target);  // the routine leaves its region: the target is run by the dispatcher
    }
  }

  // Decodes straight on from address until control leaves or meets known code.
  void trace(uint32_t address) {
    while (!index.count(address)) {
      if (recomp_in_vector_area(address)) {
        note("left to the interpreter: the vector area's code at", address);
        return;
      }
      translate_insn i{};
      if (!recomp_decode(image, address, &i)) {
        if (recomp_region_of(address) != REGION_NONE) note("code runs off its region at", address);
        return;
      }
      index.emplace(address, (uint32_t)found.size());
      found.push_back(i);
      bool go_on = true;
      switch (i.flow) {
        case TF_NEXT:
          if (may_trap_to_next(i)) entries.push_back(i.next());
          break;
        case TF_BRANCH: branch_to(i, i.target); go_on = false; break;
        case TF_COND: branch_to(i, i.target); break;
        case TF_CALL:
          if (runnable_target(i, i.target)) add_entry(i.target);
          entries.push_back(i.next());
          break;
        case TF_CALL_COMPUTED: dynamic.push_back(address); entries.push_back(i.next()); break;
        case TF_COMPUTED: dynamic.push_back(address); go_on = false; break;
        case TF_SR_WRITE: entries.push_back(i.next()); break;
        case TF_RTE: go_on = false; break;
        case TF_EXCEPTION:
          go_on = is_trap(i);  // the handler's RTE comes back after a TRAP
          if (go_on) entries.push_back(i.next());
          break;
        case TF_INTERPRET:  // STOP: the interpreter runs it; an interrupt's RTE returns after it
          add_entry(i.next());
          go_on = false;
          break;
        default: go_on = false; break;
      }
      if (!go_on) return;
      edges.emplace_back(address, i.next());
      address = i.next();
    }
  }

  void drain() {
    while (!work.empty()) {
      uint32_t a = work.back();
      work.pop_back();
      if (!(a & 1) && !(a >> 24)) trace(a);
    }
  }

  void run(const recomp_seeds& seeds) {
    for (uint32_t v = 1; v < system_vector_count; v++) {
      uint32_t a = 0;
      if (recomp_read32(image, RECOMP_SYSTEM_BASE + 4 * v, &a)) add_seed(a, "system vector skipped:");
    }
    const std::vector<uint8_t>& cv = image.cart_vectors;
    auto cart_long = [&](uint32_t offset) {
      return (uint32_t)cv[offset] << 24 | cv[offset + 1] << 16 | cv[offset + 2] << 8 | cv[offset + 3];
    };
    if (cv.size() >= RECOMP_CART_HEADER_END) {
      for (uint32_t v = 1; v < cart_vector_count; v++) add_seed(cart_long(4 * v), "cartridge vector skipped:");
      if (cart_long(RECOMP_CART_HEADER) == cart_magic)
        add_seed(cart_long(RECOMP_CART_HEADER + 4), "cartridge entry skipped:");
    }
    for (uint32_t a : seeds.addresses) add_seed(a, "entry point skipped (odd, or outside the code regions):");
    drain();
    // Jump tables and called pointers may lead to new code, whose own jumps
    // are analysed in turn.
    do {
      jump_tables();
    } while (register_targets());
  }

  void jump_tables() {
    while (dynamic_done < dynamic.size()) {
      uint32_t a = dynamic[dynamic_done++];
      const translate_insn* i = at(a);
      if (!i) continue;
      std::vector<uint32_t> targets;
      auto lookup = [](const void* user, uint32_t address) {
        return static_cast<const discovery*>(user)->at(address);
      };
      recomp_table_result r = recomp_find_jump_table(image, *i, lookup, this, &targets);
      if (r == TABLE_UNBOUNDED) note("jump table without a bound at", a);
      bool call = i->flow == TF_CALL_COMPUTED;
      for (uint32_t t : targets) {
        if (!call && recomp_region_of(t) == recomp_region_of(a)) edges.emplace_back(a, t);
        add_entry(t);
      }
      drain();
    }
  }

  // A routine that loads a code address into An (lea or movea.l #) and
  // calls or jumps through (An) reaches that address: C compilers keep a
  // called function's address in a register across a loop. Answers whether
  // new code was found.
  std::unordered_map<uint32_t, bool> pointers_done;
  bool register_targets() {
    std::vector<uint32_t> parent(found.size());
    for (uint32_t k = 0; k < parent.size(); k++) parent[k] = k;
    auto root = [&](uint32_t x) {
      while (parent[x] != x) x = parent[x] = parent[parent[x]];
      return x;
    };
    for (auto [from, to] : edges) {
      auto a = index.find(from), b = index.find(to);
      if (a == index.end() || b == index.end()) continue;
      if (recomp_region_of(from) != recomp_region_of(to)) continue;
      uint32_t ra = root(a->second), rb = root(b->second);
      if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    std::unordered_map<uint32_t, uint32_t> called;  // component -> An used by jsr/jmp (An), as bits
    std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> loads;  // component, (n, value)
    for (uint32_t k = 0; k < found.size(); k++) {
      const translate_insn& i = found[k];
      uint16_t w = i.words[0];
      if ((w & 0xFFF8) == 0x4E90 || (w & 0xFFF8) == 0x4ED0) called[root(k)] |= 1u << (w & 7);
      uint32_t n = (w >> 9) & 7, value = 0;
      if ((w & 0xF1FF) == 0x41F9 || (w & 0xF1FF) == 0x207C) value = (uint32_t)i.words[1] << 16 | i.words[2];
      else if ((w & 0xF1FF) == 0x41FA) value = i.address + 2 + (uint32_t)(int32_t)(int16_t)i.words[1];
      else continue;
      loads.push_back({root(k), {n, value}});
    }
    bool added = false;
    for (auto& [component, load] : loads) {
      auto c = called.find(component);
      if (c == called.end() || !(c->second & (1u << load.first))) continue;
      uint32_t target = load.second;
      if (pointers_done.count(target)) continue;
      pointers_done.emplace(target, true);
      translate_insn probe{};
      if ((target & 1) || !recomp_decode(image, target, &probe)) continue;
      add_entry(target);
      added = true;
    }
    if (added) drain();
    return added;
  }
};

uint32_t find_root(std::vector<uint32_t>& parent, uint32_t x) {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

}  // namespace

recomp_program recomp_discover(const recomp_image& image, const recomp_seeds& seeds) {
  recomp_program program;
  discovery d(image, program);
  d.run(seeds);

  // Every decoded instruction in address order; STOP-like instructions
  // belong to no routine (routines end before them).
  program.insns = d.found;
  std::sort(program.insns.begin(), program.insns.end(),
            [](const translate_insn& a, const translate_insn& b) { return a.address < b.address; });
  const size_t n = program.insns.size();
  std::vector<uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  auto routable = [&](long k) { return k >= 0 && program.insns[k].flow != TF_INTERPRET; };
  for (auto [from, to] : d.edges) {
    long a = program.find(from), b = program.find(to);
    if (!routable(a) || !routable(b)) continue;
    if (recomp_region_of(from) != recomp_region_of(to)) continue;
    uint32_t ra = find_root(parent, (uint32_t)a), rb = find_root(parent, (uint32_t)b);
    if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
  }
  // Loop heads: the target of every branch back inside its routine.
  for (size_t k = 0; k < n; k++) {
    const translate_insn& i = program.insns[k];
    if ((i.flow != TF_BRANCH && i.flow != TF_COND) || i.target > i.address) continue;
    long t = program.find(i.target);
    if (routable(t) && find_root(parent, (uint32_t)t) == find_root(parent, (uint32_t)k))
      d.entries.push_back(i.target);
  }
  std::sort(d.entries.begin(), d.entries.end());
  d.entries.erase(std::unique(d.entries.begin(), d.entries.end()), d.entries.end());
  auto is_entry = [&](uint32_t a) { return std::binary_search(d.entries.begin(), d.entries.end(), a); };

  // Components are cut into consecutive pieces, each one routine. The
  // dispatcher takes an interrupt only between routines, and inside one
  // only a loop's back-edge check looks at the clock: so no path through a
  // piece that passes no back-edge may cost more than about a raster line.
  // The compiler's time also grows faster than a function's size, hence
  // the instruction cap (cut at an entry once the piece is half full).
  auto root_of = [&](size_t k) { return find_root(parent, (uint32_t)k); };
  std::vector<std::pair<uint32_t, uint32_t>> forward;  // (to, from): edges that make no check
  for (size_t k = 0; k < n; k++) {
    if (!routable((long)k)) continue;
    const translate_insn& i = program.insns[k];
    bool falls = i.flow == TF_NEXT || i.flow == TF_COND;
    bool jumps = i.flow == TF_BRANCH || i.flow == TF_COND || i.flow == TF_CALL;
    for (long t : {falls ? program.find(i.next()) : -1L, jumps ? program.find(i.target) : -1L})
      if (routable(t) && (size_t)t > k && root_of((size_t)t) == root_of(k))
        forward.emplace_back((uint32_t)t, (uint32_t)k);
  }
  std::sort(forward.begin(), forward.end());
  // A loop that fits in the budget is better cut before its head than
  // through its body, which would send every pass through the dispatcher:
  // the cycles of a loop's instructions, head to farthest back-edge, bound
  // the paths through it.
  std::vector<uint64_t> cycles_before(n + 1, 0);
  for (size_t k = 0; k < n; k++) cycles_before[k + 1] = cycles_before[k] + recomp_path_cycles(program.insns[k]);
  std::vector<uint64_t> loop_cycles(n, 0);
  for (size_t k = 0; k < n; k++) {
    const translate_insn& i = program.insns[k];
    if (!routable((long)k) || (i.flow != TF_BRANCH && i.flow != TF_COND) || i.target > i.address) continue;
    long h = program.find(i.target);
    if (routable(h) && root_of((size_t)h) == root_of(k))
      loop_cycles[h] = std::max(loop_cycles[h], cycles_before[k + 1] - cycles_before[h]);
  }
  std::vector<uint32_t> current(n, UINT32_MAX), piece(n, UINT32_MAX), path(n, 0);
  std::vector<uint32_t> piece_size;
  size_t edge = 0;
  for (size_t k = 0; k < n; k++) {
    if (!routable((long)k)) continue;
    uint32_t r = root_of(k);
    uint32_t g = current[r];
    // The longest path without a check that reaches k inside its piece.
    uint32_t longest = 0;
    for (; edge < forward.size() && forward[edge].first == k; edge++) {
      uint32_t from = forward[edge].second;
      if (piece[from] == g) longest = std::max(longest, path[from]);
    }
    const uint32_t cost = recomp_path_cycles(program.insns[k]);
    if (g == UINT32_MAX || piece_size[g] >= recomp_max_routine_insns ||
        (piece_size[g] >= recomp_max_routine_insns / 2 && is_entry(program.insns[k].address)) ||
        longest + cost > recomp_max_path_cycles ||
        (loop_cycles[k] <= recomp_max_path_cycles && longest + loop_cycles[k] > recomp_max_path_cycles)) {
      g = current[r] = (uint32_t)piece_size.size();
      piece_size.push_back(0);
      longest = 0;
    }
    piece[k] = g;
    piece_size[g]++;
    path[k] = longest + cost;
  }
  // Control passing from one piece to another leaves the routine: its
  // target becomes an entry.
  size_t before_cuts = d.entries.size();
  for (size_t k = 0; k < n; k++) {
    if (!routable((long)k)) continue;
    const translate_insn& i = program.insns[k];
    for (uint32_t to : {i.target, i.next()}) {
      bool passes = to == i.target ? (i.flow == TF_BRANCH || i.flow == TF_COND)
                                   : (i.flow == TF_NEXT || i.flow == TF_COND);
      long t = passes ? program.find(to) : -1;
      if (routable(t) && piece[t] != piece[k] && find_root(parent, (uint32_t)t) == find_root(parent, (uint32_t)k))
        d.entries.push_back(to);
    }
  }
  if (d.entries.size() != before_cuts) {
    std::sort(d.entries.begin(), d.entries.end());
    d.entries.erase(std::unique(d.entries.begin(), d.entries.end()), d.entries.end());
  }

  // Routines in order of their first instruction.
  std::vector<long> routine_of_piece(piece_size.size(), -1);
  std::vector<long> routine_of(n, -1);
  for (size_t k = 0; k < n; k++) {
    if (!routable((long)k)) continue;
    uint32_t g = piece[k];
    if (routine_of_piece[g] < 0) {
      routine_of_piece[g] = (long)program.routines.size();
      recomp_routine routine;
      routine.region = recomp_region_of(program.insns[k].address);
      program.routines.push_back(routine);
    }
    routine_of[k] = routine_of_piece[g];
    program.routines[routine_of[k]].insn_addrs.push_back(program.insns[k].address);
  }
  for (uint32_t e : d.entries) {
    long k = program.find(e);
    if (!routable(k)) continue;  // undecodable, or a STOP the interpreter runs
    program.routines[routine_of[k]].entries.push_back(e);
  }
  // Routines that no entry reaches are dropped; entries renumbered.
  std::vector<recomp_routine> kept;
  for (recomp_routine& r : program.routines)
    if (!r.entries.empty()) kept.push_back(std::move(r));
  program.routines = std::move(kept);
  for (uint32_t r = 0; r < program.routines.size(); r++)
    for (uint32_t e : program.routines[r].entries) program.entries.emplace_back(e, r);
  std::sort(program.entries.begin(), program.entries.end());
  std::sort(program.notes.begin(), program.notes.end());
  program.notes.erase(std::unique(program.notes.begin(), program.notes.end()), program.notes.end());
  return program;
}
