#pragma once
// Switches the keys kept for testing on for one test, as --test-keys does
// for a run, and off again after it with the run's use forgotten.
#include "game/flow/TestKeys.hpp"

struct TestKeysOn {
  TestKeysOn() {
    TestKeys::enabled = true;
    TestKeys::Reset();
  }
  ~TestKeysOn() {
    TestKeys::enabled = false;
    TestKeys::Reset();
  }
  TestKeysOn(const TestKeysOn&) = delete;
  TestKeysOn& operator=(const TestKeysOn&) = delete;
};
