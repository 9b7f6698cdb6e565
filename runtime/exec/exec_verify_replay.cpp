// The replay side of verification: while replay_active is set, the
// interpreter's reads are answered from the native run's capture and its
// writes are compared with it, in order; nothing reaches the machine.
#include <cstdio>
#include "exec/cpu_mem.h"
#include "exec/exec_verify.h"

uint8_t replay_active;
const access_record* native_log;
size_t native_log_count;
uint64_t replay_index;
uint8_t replay_note_set;
char replay_note[VERIFY_NOTE_SIZE];
access_record interp_access_log[VERIFY_INTERP_LOG_SIZE];
uint64_t interp_access_count;

namespace {

void replay_record(uint8_t is_write, int size, uint32_t address, uint32_t value) {
  if (interp_access_count < VERIFY_INTERP_LOG_SIZE)
    interp_access_log[interp_access_count] = access_record{is_write, (uint8_t)size, address, value};
  interp_access_count++;
}

const char* access_kind(const access_record& rec) { return rec.is_write ? "write" : "read"; }

// The record the next access must match, or null past the native run's last.
const access_record* replay_expected() {
  return replay_index < native_log_count ? &native_log[replay_index] : nullptr;
}

}  // namespace

void exec_replay_begin(const access_record* log, size_t count) {
  native_log = log;
  native_log_count = count;
  replay_index = 0;
  replay_note_set = 0;
  replay_note[0] = 0;
  interp_access_count = 0;
}

// A read that does not match leaves replay_index where it is, so the next
// access is compared with the same native record; only the first
// difference becomes the note.
uint32_t cpu_replay_read(uint32_t address, int size) {
  address &= 0xFFFFFF;
  replay_record(0, size, address, 0);
  const access_record* rec = replay_expected();
  if (rec && !rec->is_write && rec->size == size && rec->address == address) {
    replay_index++;
    return rec->value;
  }
  if (replay_note_set) return 0;
  replay_note_set = 1;
  if (rec)
    std::snprintf(replay_note, sizeof replay_note, "interpreter read%d $%06X where native did %s%d $%06X", size * 8,
                  address, access_kind(*rec), rec->size * 8, rec->address);
  else
    std::snprintf(replay_note, sizeof replay_note, "interpreter read%d $%06X after native's last access", size * 8,
                  address);
  return 0;
}

void cpu_replay_write(uint32_t address, int size, uint32_t value) {
  address &= 0xFFFFFF;
  replay_record(1, size, address, value);
  const access_record* rec = replay_expected();
  if (rec && rec->is_write && rec->size == size && rec->address == address && rec->value == value) {
    replay_index++;
    return;
  }
  if (replay_note_set) return;
  replay_note_set = 1;
  if (rec)
    std::snprintf(replay_note, sizeof replay_note, "interpreter write%d $%06X=%X where native did %s%d $%06X=%X",
                  size * 8, address, value, access_kind(*rec), rec->size * 8, rec->address, rec->value);
  else
    std::snprintf(replay_note, sizeof replay_note, "interpreter write%d $%06X=%X after native's last access",
                  size * 8, address, value);
}
