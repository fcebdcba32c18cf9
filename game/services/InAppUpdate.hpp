#pragma once
// Checks once, when it starts, whether a newer version of the program is
// available, and if so starts the immediate update flow. Writes the
// outcome to the log.
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/routines/Routine.hpp"
#include "game/services/UpdateService.hpp"

class InAppUpdate : public engine::Component {
 public:
  std::unique_ptr<AppUpdateManager> appUpdateManager;

  void Start() override;
  engine::Routine CheckForUpdate();
  engine::Routine StartImmediateUpdate(AppUpdateInfo appUpdateInfoOp_i, AppUpdateOptions appUpdateOptions_i);
};
