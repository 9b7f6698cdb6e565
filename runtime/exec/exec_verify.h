// Block verification (--verify): each routine call runs natively under the
// bus capture, then the interpreter replays as many instructions from the
// same starting state against that capture, and the two are compared.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/bus.h"
#include "exec/cpu_state.h"

constexpr size_t VERIFY_INTERP_LOG_SIZE = 64;
constexpr size_t VERIFY_PC_RING_SIZE = 48;
constexpr size_t VERIFY_NOTE_SIZE = 256;
constexpr uint64_t VERIFY_REPORT_LIMIT = 20;

// The native run's capture and how far the replay has matched it.
extern const access_record* native_log;
extern size_t native_log_count;
extern uint64_t replay_index;
// The first bus difference of the current replay.
extern uint8_t replay_note_set;
extern char replay_note[VERIFY_NOTE_SIZE];
// The interpreter's first accesses (reads with value 0) and their total.
extern access_record interp_access_log[VERIFY_INTERP_LOG_SIZE];
extern uint64_t interp_access_count;
// Replayed instruction i left its address in slot i % VERIFY_PC_RING_SIZE.
extern uint32_t replay_pc_ring[VERIFY_PC_RING_SIZE];

// Points the replay matchers at a capture and clears what they noted.
void exec_replay_begin(const access_record* log, size_t count);

// The mismatch report for a block entered at `entry` that ran `instructions`
// natively, of which `replayed` were replayed.
void exec_verify_report(uint32_t entry, uint64_t instructions, uint64_t replayed, const cpu_state_t& native,
                        const cpu_state_t& interp);
