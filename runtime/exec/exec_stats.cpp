// What the dispatcher records while it runs: work counters, the miss list
// of uncovered entry points and the interpreted-entry profile.
#include "exec/exec.h"
#include "exec/exec_stats.h"

uint64_t native_blocks;
uint64_t native_instructions;
uint64_t interp_instructions;
uint32_t miss_list[EXEC_MISS_LIST_SIZE];
uint64_t miss_count;
exec_profile_slot interp_profile[EXEC_PROFILE_SLOTS];

namespace {
constexpr uint32_t profile_hash_multiplier = 2481;
constexpr uint32_t profile_slot_mask = EXEC_PROFILE_SLOTS - 1;
}  // namespace

// Without a miss bitmap (none is made under --interp) nothing is noted:
// the list could not be kept free of duplicates.
void exec_note_miss(uint32_t address) {
  int64_t bit = exec_slot_index(address);
  if (bit < 0 || !miss_bitmap) return;
  uint8_t& byte = miss_bitmap[bit >> 3];
  uint8_t mask = (uint8_t)(1u << (bit & 7));
  if (byte & mask) return;
  byte |= mask;
  if (miss_count < EXEC_MISS_LIST_SIZE) miss_list[miss_count++] = address & 0xFFFFFE;
}

void exec_profile_add(uint32_t key, uint64_t n) {
  uint32_t h = (key * profile_hash_multiplier) & profile_slot_mask;
  for (size_t probe = 0; probe < EXEC_PROFILE_SLOTS; probe++) {
    exec_profile_slot& slot = interp_profile[(h + probe) & profile_slot_mask];
    if (slot.count == 0 || slot.address == key) {
      slot.address = key;
      slot.count += n;
      return;
    }
  }
}
