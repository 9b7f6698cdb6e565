// Keyboard and game controllers into the frame's input_state.
#include <cstddef>
#include <cstdio>

#include "host/sdl.h"
#include "host/sdl_internal.h"

namespace {

// A key by its position: direction and button keys OR a bit into p1
// (field_bit nonzero); the others store their state into their byte.
struct sdl_key_binding {
  SDL_Scancode scancode;
  size_t field;  // offset in input_state
  uint8_t field_bit;
};

// There are no entries for p2 or select2, so the keyboard leaves those two bytes as it finds them.
constexpr sdl_key_binding sdl_keys[] = {
    {SDL_SCANCODE_UP, offsetof(input_state, p1), 0x01},
    {SDL_SCANCODE_DOWN, offsetof(input_state, p1), 0x02},
    {SDL_SCANCODE_LEFT, offsetof(input_state, p1), 0x04},
    {SDL_SCANCODE_RIGHT, offsetof(input_state, p1), 0x08},
    {SDL_SCANCODE_Z, offsetof(input_state, p1), 0x10},
    {SDL_SCANCODE_X, offsetof(input_state, p1), 0x20},
    {SDL_SCANCODE_C, offsetof(input_state, p1), 0x40},
    {SDL_SCANCODE_V, offsetof(input_state, p1), 0x80},
    {SDL_SCANCODE_1, offsetof(input_state, start), 0},
    {SDL_SCANCODE_2, offsetof(input_state, start2), 0},
    {SDL_SCANCODE_3, offsetof(input_state, select), 0},
    {SDL_SCANCODE_5, offsetof(input_state, coin), 0},
    {SDL_SCANCODE_6, offsetof(input_state, coin2), 0},
    {SDL_SCANCODE_9, offsetof(input_state, service), 0},
    {SDL_SCANCODE_F2, offsetof(input_state, test), 0},
};

struct sdl_pad_binding {
  SDL_GameControllerButton button;
  uint8_t bit;
};

// The bits match those in sdl_keys, so a controller's A and the Z key both set 0x10.
constexpr sdl_pad_binding sdl_pad_buttons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x01},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x02},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x04}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x08},
    {SDL_CONTROLLER_BUTTON_A, 0x10},         {SDL_CONTROLLER_BUTTON_B, 0x20},
    {SDL_CONTROLLER_BUTTON_X, 0x40},         {SDL_CONTROLLER_BUTTON_Y, 0x80},
};

void sdl_read_keyboard(input_state* input) {
  // SDL owns this array and refreshes it as events are pumped, so sdl_frame drains the event queue
  // before reading input.
  const Uint8* held = SDL_GetKeyboardState(nullptr);
  auto* bytes = reinterpret_cast<uint8_t*>(input);
  for (const sdl_key_binding& key : sdl_keys) {
    uint8_t state = held[key.scancode] ? 1 : 0;
    // Bits already in p1 survive this OR, so a released key shows only if p1 was cleared before
    // the call; the whole-byte fields are overwritten each time.
    if (key.field_bit)
      bytes[key.field] |= state ? key.field_bit : 0;
    else
      bytes[key.field] = state;
  }
}

}  // namespace

// Both comparisons are strict, so a stick at exactly 12000 is still centred. SDL's y axis grows
// downwards: x = -20000, y = 15000 gives 0x04 | 0x02 = 0x06, down and left.
uint8_t sdl_stick_bits(int16_t x, int16_t y) {
  uint8_t bits = 0;
  if (y < -SDL_STICK_THRESHOLD) bits |= 0x01;
  if (y > SDL_STICK_THRESHOLD) bits |= 0x02;
  if (x < -SDL_STICK_THRESHOLD) bits |= 0x04;
  if (x > SDL_STICK_THRESHOLD) bits |= 0x08;
  return bits;
}

// Every result is ORed in, so the controller adds to what the keyboard stored and never releases
// it.
void sdl_read_gamepad(SDL_GameController* controller, uint8_t* buttons, uint8_t* start, uint8_t* coin,
                      uint8_t* select) {
  int16_t x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  int16_t y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  *buttons |= sdl_stick_bits(x, y);
  for (const sdl_pad_binding& pad : sdl_pad_buttons)
    if (SDL_GameControllerGetButton(controller, pad.button)) *buttons |= pad.bit;
  *start |= SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_START) ? 1 : 0;
  *coin |= SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_BACK) ? 1 : 0;
  *select |= SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) ? 1 : 0;
}

void sdl_read_input(input_state* input) {
  // The keyboard stores first, so a controller can still press start, coin or select.
  sdl_read_keyboard(input);
  // Each slot is tested by itself, since player 1's can be empty while player 2's is in use.
  if (sdl.players[0]) sdl_read_gamepad(sdl.players[0], &input->p1, &input->start, &input->coin, &input->select);
  if (sdl.players[1])
    sdl_read_gamepad(sdl.players[1], &input->p2, &input->start2, &input->coin2, &input->select2);
}

void sdl_controller_added(int device_index) {
  // The lowest free slot wins: if player 1's controller goes, the next one added becomes player 1
  // and player 2 stays put.
  int slot = !sdl.players[0] ? 0 : !sdl.players[1] ? 1 : -1;
  if (slot < 0) return;  // both players have one
  // An added event carries a device index, while a removed event carries an instance ID; the two
  // are not interchangeable.
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  sdl.players[slot] = controller;
  const char* name = SDL_GameControllerName(controller);
  std::fprintf(stderr, "gamepad: %s is player %d\n", name ? name : "controller", slot + 1);
}

void sdl_controller_removed(SDL_JoystickID instance) {
  // The reference lets the assignment below clear the slot itself, not a copy of the pointer.
  for (SDL_GameController*& player : sdl.players) {
    // A controller that never got a slot matches neither entry, so its removal changes nothing.
    if (player && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(player)) == instance) {
      SDL_GameControllerClose(player);
      // Null marks the slot free for sdl_controller_added, and keeps sdl_read_input and
      // sdl_shutdown from using the closed handle.
      player = nullptr;
    }
  }
}
