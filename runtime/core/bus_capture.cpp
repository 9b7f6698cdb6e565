// Access capture for block verification: the live page tables are emptied
// so that every access of the routine under test takes a slow path, which
// serves memory from the saved tables and logs the access in order.
#include <cstdlib>
#include <cstring>
#include "core/bus.h"
#include "core/bus_internal.h"

uint8_t bus_capturing;
uint8_t* saved_read_pages[256];
uint8_t* saved_write_pages[256];

namespace {
constexpr size_t first_log_capacity = 4096;
access_record* access_log;
size_t access_log_count;
size_t access_log_capacity;
}  // namespace

// When the log cannot grow the record is dropped: the capture goes on and
// verification then sees fewer native accesses than were made.
void bus_log_append(uint8_t is_write, uint8_t size, uint32_t address, uint32_t value) {
  if (access_log_count == access_log_capacity) {
    size_t capacity = access_log_capacity ? access_log_capacity * 2 : first_log_capacity;
    void* grown = std::realloc(access_log, capacity * sizeof(access_record));
    if (!grown) return;
    access_log = static_cast<access_record*>(grown);
    access_log_capacity = capacity;
  }
  access_log[access_log_count++] = access_record{is_write, size, address, value};
}

void bus_capture_begin() {
  std::memcpy(saved_read_pages, read_pages, sizeof read_pages);
  std::memcpy(saved_write_pages, write_pages, sizeof write_pages);
  std::memset(read_pages, 0, sizeof read_pages);
  std::memset(write_pages, 0, sizeof write_pages);
  access_log_count = 0;
  bus_capturing = 1;
}

size_t bus_capture_end(const access_record** out) {
  bus_capturing = 0;
  std::memcpy(read_pages, saved_read_pages, sizeof read_pages);
  std::memcpy(write_pages, saved_write_pages, sizeof write_pages);
  if (out) *out = access_log;
  return access_log_count;
}
