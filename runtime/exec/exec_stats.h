// Counters, miss list and interpreted-entry profile that the dispatcher
// feeds, and the end-of-run reports built on them.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t EXEC_MISS_LIST_SIZE = 65536;
constexpr size_t EXEC_PROFILE_SLOTS = 4096;
constexpr size_t EXEC_MISS_BITMAP_BITS = 1114112;

struct exec_profile_slot {
  uint32_t address;
  uint64_t count;
};

extern uint64_t native_blocks;
extern uint64_t native_instructions;
extern uint64_t interp_instructions;
extern uint32_t miss_list[EXEC_MISS_LIST_SIZE];
extern uint64_t miss_count;
extern uint8_t* miss_bitmap;  // allocated by exec_init, null under --interp
extern exec_profile_slot interp_profile[EXEC_PROFILE_SLOTS];
extern uint64_t verify_blocks;
extern uint64_t verify_mismatches;

void exec_note_miss(uint32_t address);
void exec_profile_add(uint32_t key, uint64_t n);

void exec_print_stats();
int exec_dump_misses(const char* path);
// Reads the addresses of a miss-list file as the merge does (the start of
// each line; lines without one counted in dropped). A missing file is empty.
// 0 with a malloc'ed array (the caller frees it), or -1 with errno set.
int exec_read_miss_file(const char* path, uint32_t** values, size_t* count, size_t* dropped);
int exec_compare_u32(const void* a, const void* b);
