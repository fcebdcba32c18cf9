/*
 * Reads an update manifest from disk, compares its version with the program's, and passes a newer
 * one to the registered view. GetAppUpdateInfo finishes or fails its operation before it returns,
 * while StartUpdate stays open until the view reports that the player left it. The info from the
 * first call is what the second expects, since it refuses anything not marked as available. The
 * view is one static pointer shared by all managers.
 */
#include "game/services/UpdateService.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/storage/Settings.hpp"
#include "game/services/AppVersion.hpp"

namespace {

UpdateView*& view() {
  static UpdateView* v = nullptr;
  return v;
}

// A manifest is a few lines; anything this big is not one.
constexpr std::uintmax_t kMaxManifestBytes = 64 * 1024;
// Texts shown on the panel are cut to this.
constexpr std::size_t kMaxText = 300;

}  // namespace

const char* Name(UpdateAvailability a) {
  switch (a) {
    case UpdateAvailability::UNKNOWN: return "UNKNOWN";
    case UpdateAvailability::UPDATE_NOT_AVAILABLE: return "UPDATE_NOT_AVAILABLE";
    case UpdateAvailability::UPDATE_AVAILABLE: return "UPDATE_AVAILABLE";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "UNKNOWN";
}

void AppUpdateManager::SetView(UpdateView* v) { view() = v; }

AppUpdateManager::AppUpdateManager(std::string currentVersion)
    : current_(currentVersion.empty() ? kAppVersion : std::move(currentVersion)) {}

bool AppUpdateManager::ParseVersion(const std::string& text, std::vector<long>& parts) {
  parts.clear();
  std::size_t i = 0;
  while (true) {
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // An empty part fails, so "1..2" and "1." are refused. Nine digits at most keep the number
    // within a 32-bit long, so std::stol cannot overflow.
    if (i == start || i - start > 9) return false;
    parts.push_back(std::stol(text.substr(start, i - start)));
    if (i == text.size()) break;
    // A dot after the fourth part fails at once, so "1.2.3.4.5" is refused. `parts` may then hold
    // the numbers read so far.
    if (text[i] != '.' || parts.size() == 4) return false;
    ++i;
  }
  return true;
}

int AppUpdateManager::CompareVersions(const std::vector<long>& a, const std::vector<long>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // Parts compare as numbers, with 0 for a missing one: "1.10" is newer than "1.9", and "1.2"
    // equals "1.2.0".
    const long x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

AsyncOperationPtr<AppUpdateInfo> AppUpdateManager::GetAppUpdateInfo() {
  auto op = std::make_shared<AsyncOperation<AppUpdateInfo>>();
  const std::string path = engine::Settings::GetString(kManifestKey);
  if (path.empty()) {
    engine::Log::Debug(std::string("update check: no manifest is set (") + kManifestKey + ")");
    op->Fail("no manifest is set");
    return op;
  }
  // Logs the reason, fails the operation and returns it, so each check below can leave in one
  // statement.
  auto fail = [&](const std::string& why) {
    engine::Log::Warning("update check: " + path + ": " + why);
    op->Fail(why);
    return op;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return fail("not found");
  // With an error code given, file_size does not throw but returns the largest value on failure,
  // so an unreadable size is refused here too.
  if (std::filesystem::file_size(path, ec) > kMaxManifestBytes) return fail("too large to be a manifest");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // Inserting a buffer with no characters sets the stream's fail bit, so an empty file also ends
  // here.
  if (!in || !(text << in.rdbuf())) return fail("cannot be read");
  // The false turns exceptions off; bad JSON comes back as a discarded value instead.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("expects an object");
  // The type is tested before get<std::string>() is used, because that throws on any other type.
  if (!doc.contains("version") || !doc["version"].is_string()) return fail("\"version\" must be a text such as \"1.2.0\"");
  if (!doc.contains("where") || !doc["where"].is_string() || doc["where"].get<std::string>().empty()) {
    return fail("\"where\" must tell where the new version is");
  }
  if (doc.contains("notes") && !doc["notes"].is_string()) return fail("\"notes\" must be a text");
  std::vector<long> theirs, ours;
  const std::string version = doc["version"].get<std::string>();
  if (!ParseVersion(version, theirs)) return fail("\"version\" '" + version + "' is not dotted whole numbers");
  if (!ParseVersion(current_, ours)) return fail("the program's version '" + current_ + "' cannot be compared");
  AppUpdateInfo info;
  info.availableVersion = version;
  info.where = doc["where"].get<std::string>().substr(0, kMaxText);
  if (doc.contains("notes")) info.notes = doc["notes"].get<std::string>().substr(0, kMaxText);
  // Only a strictly newer manifest counts: against "1.2.0", both "1.2" and "1.1.9" give
  // UPDATE_NOT_AVAILABLE.
  info.updateAvailability = CompareVersions(theirs, ours) > 0 ? UpdateAvailability::UPDATE_AVAILABLE
                                                              : UpdateAvailability::UPDATE_NOT_AVAILABLE;
  op->Finish(std::move(info));
  return op;
}

AsyncOperationPtr<bool> AppUpdateManager::StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions&) {
  auto op = std::make_shared<AsyncOperation<bool>>();
  if (info.updateAvailability != UpdateAvailability::UPDATE_AVAILABLE) {
    op->Fail("there is no update to start");
  } else if (view() == nullptr) {
    op->Fail("this scene has no place to tell of the update");
  } else {
    // The callback shares ownership of op, so it can still be finished long after this call has
    // returned.
    view()->ShowUpdate(info, current_, [op] { op->Finish(true); });
  }
  return op;
}
