#pragma once
// The in-app update client: our own, with no network. It reads an update
// manifest, a JSON file whose path is the stored setting "update-manifest":
//
//   {"version": "1.2.0", "where": "https://example.org/maze-escape",
//    "notes": "optional words about what is new"}
//
// and compares its version (dotted whole numbers) with the program's. A
// manifest that is missing or malformed fails the request with one log
// line naming the file and the reason; no setting fails it quietly. The
// "immediate update" flow shows the update panel of the loaded scene,
// which tells where the new version is (nothing is downloaded).
#include <functional>
#include <string>
#include <vector>

#include "game/services/AsyncOperation.hpp"

enum class UpdateAvailability { UNKNOWN, UPDATE_NOT_AVAILABLE, UPDATE_AVAILABLE };
const char* Name(UpdateAvailability a);

struct AppUpdateInfo {
  UpdateAvailability updateAvailability = UpdateAvailability::UNKNOWN;
  std::string availableVersion;
  std::string where;
  std::string notes;
};

struct AppUpdateOptions {
  bool immediate = false;
  bool allowAssetPackDeletion = false;
  static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion) {
    return {true, allowAssetPackDeletion};
  }
};

// Tells the player about a new version; `dismissed` hears when they leave it.
class UpdateView {
 public:
  virtual ~UpdateView() = default;
  virtual void ShowUpdate(const AppUpdateInfo& info, const std::string& currentVersion,
                          std::function<void()> dismissed) = 0;
};

class AppUpdateManager {
 public:
  static constexpr const char* kManifestKey = "update-manifest";

  static void SetView(UpdateView* view);

  // `currentVersion` is the program's, unless a caller (a test) gives one.
  explicit AppUpdateManager(std::string currentVersion = "");

  AsyncOperationPtr<AppUpdateInfo> GetAppUpdateInfo();
  AsyncOperationPtr<bool> StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options);

  // Dotted whole numbers ("1.10.2"), at most four parts; false otherwise.
  static bool ParseVersion(const std::string& text, std::vector<long>& parts);
  // Negative, zero or positive as a is older than, equal to or newer than b
  // (missing parts count as 0).
  static int CompareVersions(const std::vector<long>& a, const std::vector<long>& b);

 private:
  std::string current_;
};
