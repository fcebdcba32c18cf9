/*
 * Lets test keys through only when enabled and latches the first use, so the log line appears once
 * until Reset.
 */
#include "game/flow/TestKeys.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/InputScript.hpp"

bool TestKeys::Pressed(engine::Key key) {
  if (!enabled || !engine::Input::GetKeyDown(key)) return false;
  if (!used_) {
    used_ = true;
    engine::Log::Info(std::string("test key ") + engine::SdlKeyName(key) +
                      " used: this run reports no score");
  }
  return true;
}
