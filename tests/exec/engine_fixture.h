// The engine test machine with the scripted interpreter reset for each test.
#pragma once
#include "exec_fixture.h"
#include "fake_interp.h"

struct engine_fixture : exec_fixture {
  void SetUp() override {
    exec_fixture::SetUp();
    fake_interp_clear();
  }
};
