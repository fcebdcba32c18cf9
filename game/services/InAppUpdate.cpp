/*
 * Chains two routines on one update manager: the check waits frame by frame for the update
 * information, and only when an update is available starts the second, which waits for the update
 * flow to end.
 */
#include "game/services/InAppUpdate.hpp"

#include "engine/core/Log.hpp"

void InAppUpdate::Start() {
  // A manager set before Start is kept.
  if (!appUpdateManager) appUpdateManager = std::make_unique<AppUpdateManager>();
  StartRoutine(CheckForUpdate());
}

engine::Routine InAppUpdate::CheckForUpdate() {
  auto request = appUpdateManager->GetAppUpdateInfo();
  while (!request->isDone) co_await engine::NextFrame();
  if (!request->Succeeded()) co_return;
  const AppUpdateInfo info = request->result;
  if (info.updateAvailability == UpdateAvailability::UPDATE_AVAILABLE) {
    engine::Log::Info(Name(info.updateAvailability));
    AppUpdateOptions options = AppUpdateOptions::ImmediateAppUpdateOptions(false);
    StartRoutine(StartImmediateUpdate(info, options));
  } else {
    engine::Log::Info("No Update Available");
  }
}

// Taken by value: the coroutine holds its own copies, which outlive the locals of CheckForUpdate.
engine::Routine InAppUpdate::StartImmediateUpdate(AppUpdateInfo appUpdateInfoOp_i,
                                                  AppUpdateOptions appUpdateOptions_i) {
  auto start = appUpdateManager->StartUpdate(appUpdateInfoOp_i, appUpdateOptions_i);
  while (!start->isDone) co_await engine::NextFrame();
}
