// Game controllers end to end through SDL's virtual controllers: the two
// player slots and what each controller presses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl.h"
#include "host/sdl_internal.h"
#include "host_test_util.h"

namespace {

// Ties a virtual controller to SDL's two ways of naming it. The device index is a position in the
// current list and can shift when another pad leaves, while the instance ID stays with the pad as
// long as it is attached.
struct virtual_pad {
  int device_index = -1;
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID instance = -1;
};

virtual_pad attach_pad(const char* name) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // Every standard button and axis, so SDL maps the pad one to one.
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = name;
  virtual_pad pad;
  // A negative index means the attach failed. The pad then keeps its null joystick, which add
  // reports and TearDown skips.
  pad.device_index = SDL_JoystickAttachVirtualEx(&desc);
  if (pad.device_index >= 0) {
    pad.joystick = SDL_JoystickOpen(pad.device_index);
    pad.instance = SDL_JoystickInstanceID(pad.joystick);
  }
  return pad;
}

// Looks the device index up again by instance ID, because the one saved at attach time may belong
// to another pad by now. Clearing the pad at the end keeps TearDown from detaching it a second
// time.
void detach_pad(virtual_pad& pad) {
  int index = -1;
  for (int i = 0; i < SDL_NumJoysticks(); i++)
    if (SDL_JoystickGetDeviceInstanceID(i) == pad.instance) index = i;
  SDL_JoystickClose(pad.joystick);
  SDL_JoystickDetachVirtual(index);
  pad = virtual_pad{};
}

// One frame: events (added, removed), then the input read.
input_state run_frame() {
  input_state input{};
  EXPECT_TRUE(sdl_frame(nullptr, &input));
  return input;
}

class Controllers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment has to be set before sdl_init, as SDL picks its drivers during
    // initialisation.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL drops controller input while no window of the program has the
    // focus, and the dummy driver's window never gets it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_EQ(sdl_init("pads", 1, 0), 0);
    // Without the controller subsystem the tests would fail later with less telling messages.
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  }
  void TearDown() override {
    // Pads go before sdl_shutdown, since closing and detaching them needs SDL still running.
    for (virtual_pad& pad : pads)
      if (pad.joystick) detach_pad(pad);
    sdl_shutdown();
  }
  // The reference points into the pads vector, so a later add can invalidate it unless room was
  // reserved.
  virtual_pad& add(const char* name) {
    pads.push_back(attach_pad(name));
    EXPECT_GE(pads.back().device_index, 0) << SDL_GetError();
    return pads.back();
  }
  std::vector<virtual_pad> pads;
};

TEST_F(Controllers, SlotsFillPlayerOneFirstIgnoreAThirdAndFreeOnRemoval) {
  // Keeps first, second and third valid while more pads are added, including the fourth near the
  // end.
  pads.reserve(8);
  virtual_pad& first = add("pad one");
  virtual_pad& second = add("pad two");
  virtual_pad& third = add("pad three");
  // Slots are given out when the frame handles the added events, not at attach time, so one frame
  // reports both players. The third pad gets no message.
  std::string err = capture_stderr([] { run_frame(); });
  EXPECT_EQ(err, "gamepad: pad one is player 1\ngamepad: pad two is player 2\n");

  // Each player's A and START land in that player's bytes; the third pad reaches nothing.
  SDL_JoystickSetVirtualButton(first.joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(second.joystick, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualButton(second.joystick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
  SDL_JoystickSetVirtualButton(third.joystick, SDL_CONTROLLER_BUTTON_B, 1);
  SDL_JoystickSetVirtualButton(third.joystick, SDL_CONTROLLER_BUTTON_BACK, 1);
  // A is 0x10 in p1, and the left shoulder is select. Had the third pad reached a player, its B
  // would have shown as 0x20 in p1 or p2 and its BACK as a coin.
  input_state input = run_frame();
  EXPECT_EQ(input.p1, 0x10);
  EXPECT_EQ(input.start, 0);
  EXPECT_EQ(input.p2, 0);
  EXPECT_EQ(input.start2, 1);
  EXPECT_EQ(input.select2, 1);
  EXPECT_EQ(input.coin, 0);
  EXPECT_EQ(input.coin2, 0);

  // Player 1's pad goes; player 2 keeps theirs, and the next pad added is player 1.
  detach_pad(first);
  run_frame();
  // The third pad is still attached but does not move up into the free slot. That slot waits for
  // the next pad added, which is why pad four becomes player 1.
  EXPECT_EQ(sdl.players[0], nullptr);
  EXPECT_NE(sdl.players[1], nullptr);
  add("pad four");
  err = capture_stderr([] { run_frame(); });
  EXPECT_EQ(err, "gamepad: pad four is player 1\n");
}

TEST_F(Controllers, ButtonsAndStickMapToTheDirectionAndButtonByte) {
  virtual_pad& pad = add("pad");
  // This frame assigns the pad to player 1; capturing stderr only keeps the message out of the
  // test output.
  capture_stderr([] { run_frame(); });
  ASSERT_NE(sdl.players[0], nullptr);
  struct press_case {
    SDL_GameControllerButton button;
    uint8_t p1, start, coin, select;
  };
  // The low four bits of p1 are up, down, left and right, the high four A, B, X and Y. START, BACK
  // and the left shoulder set their own fields and leave p1 at 0. The right shoulder is listed to
  // show that it does nothing.
  const press_case presses[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x01, 0, 0, 0},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x02, 0, 0, 0},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x04, 0, 0, 0}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x08, 0, 0, 0},
      {SDL_CONTROLLER_BUTTON_A, 0x10, 0, 0, 0},         {SDL_CONTROLLER_BUTTON_B, 0x20, 0, 0, 0},
      {SDL_CONTROLLER_BUTTON_X, 0x40, 0, 0, 0},         {SDL_CONTROLLER_BUTTON_Y, 0x80, 0, 0, 0},
      {SDL_CONTROLLER_BUTTON_START, 0, 1, 0, 0},        {SDL_CONTROLLER_BUTTON_BACK, 0, 0, 1, 0},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0, 0, 1}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, 0, 0, 0},
  };
  for (const press_case& c : presses) {
    SDL_JoystickSetVirtualButton(pad.joystick, c.button, 1);
    input_state input = run_frame();
    // Released after the frame has been read, so the next case sees its own button alone.
    SDL_JoystickSetVirtualButton(pad.joystick, c.button, 0);
    EXPECT_EQ(input.p1, c.p1) << "button " << c.button;
    EXPECT_EQ(input.start, c.start) << "button " << c.button;
    EXPECT_EQ(input.coin, c.coin) << "button " << c.button;
    EXPECT_EQ(input.select, c.select) << "button " << c.button;
  }
  struct stick_case {
    int16_t x, y;
    uint8_t p1;
  };
  // The stick counts as a direction only beyond 12000, so 12000 gives nothing and 12001 gives
  // right, 0x08. Positive y is down, and the stick sets the same bits as the direction pad.
  const stick_case sticks[] = {{12000, 0, 0}, {12001, 0, 0x08}, {-12000, 0, 0}, {-12001, 0, 0x04},
                               {0, 12001, 0x02}, {0, -12001, 0x01}, {0, -12000, 0}};
  for (const stick_case& c : sticks) {
    // Both axes are written for each case, so a deflection from the case before does not linger.
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX, c.x);
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTY, c.y);
    EXPECT_EQ(run_frame().p1, c.p1) << c.x << "," << c.y;
  }
}

}  // namespace
