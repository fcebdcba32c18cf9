/*
 * Answers sign-ins and score reports on the spot, out of one state that lives as long as the
 * program and is shared by the static methods. A report takes the signed-in name or looks one up,
 * tells the observer, adds the score to the current store, logs the outcome and then calls back.
 * The `done` callbacks run before the method that takes them returns. No lock guards the state, so
 * calls belong on one thread.
 */
#include "game/services/GamesService.hpp"

#include <cstdlib>
#include <memory>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/storage/Settings.hpp"

namespace {

struct State {
  ScoresStore* installed = nullptr;
  std::unique_ptr<ScoresStore> memory;
  bool active = false;
  bool debugLog = false;
  bool authenticated = false;
  std::string user;
  GamesService::ShowView view;
  GamesService::ReportObserver reportObserver;
};

State& state() {
  static State s;
  return s;
}

// The service's own chatter, beside the results, which are always logged.
void DebugLine(const std::string& line) {
  if (state().debugLog) engine::Log::Debug("games service: " + line);
}

// Tries the password database, then LOGNAME and USER, and ends at a fixed name, so the result is
// never empty.
std::string LoginName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit; 16384 bytes serve then. The entry's strings
  // point into this buffer, so the name must be copied out before it goes.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r returns 0 for a user without an entry too; only `found` staying null tells the
  // cases apart.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  for (const char* var : {"LOGNAME", "USER"}) {
    if (const char* v = std::getenv(var); v != nullptr && v[0] != '\0') return v;
  }
  return "player";
}

}  // namespace

void GamesService::Install(ScoresStore* store) {
  // Another store is another run: whoever signed in before is not signed in
  // to it (their name may have changed in between).
  State& s = state();
  s.installed = store;
  s.authenticated = false;
  s.user.clear();
}

ScoresStore& GamesService::Store() {
  State& s = state();
  if (s.installed != nullptr) return *s.installed;
  // Made on first need and then kept, so its scores are there again after a store was installed
  // and taken out.
  if (!s.memory) s.memory = std::make_unique<ScoresStore>("");
  return *s.memory;
}

std::string GamesService::LocalUserName() {
  std::string name = engine::Settings::GetString(kPlayerNameKey);
  return name.empty() ? LoginName() : name;
}

void GamesService::Activate() { state().active = true; }

bool GamesService::IsActive() { return state().active; }

void GamesService::SetDebugLog(bool on) { state().debugLog = on; }

bool GamesService::IsAuthenticated() { return state().authenticated; }

void GamesService::Authenticate(const std::function<void(bool)>& done) {
  State& s = state();
  s.user = LocalUserName();
  s.authenticated = true;
  engine::Log::Info("games service: signed in as " + s.user);
  if (done) done(true);
}

void GamesService::ReportScore(int64_t score, const std::string& id, const std::function<void(bool)>& done) {
  // A report needs no sign-in: it goes under the local user's name anyway.
  State& s = state();
  // The name is fixed at sign-in: a changed setting counts here only after another Authenticate,
  // or once Install or Reset has ended the sign-in.
  const std::string user = s.authenticated ? s.user : LocalUserName();
  if (s.reportObserver) s.reportObserver(score, id);
  bool ok = Store().Add(id, user, score);
  if (ok) {
    engine::Log::Info("games service: reported " + std::to_string(score) + " to " + id + " for " + user);
    DebugLine("kept in " + (Store().IsPersistent() ? Store().Path() : std::string("memory")));
  } else {
    engine::Log::Warning("games service: the score " + std::to_string(score) + " could not be kept");
  }
  if (done) done(ok);
}

void GamesService::SetReportObserver(ReportObserver observer) { state().reportObserver = std::move(observer); }

// The view stays until it is replaced or Reset, so whatever it captures must live that long.
void GamesService::SetLeaderboardView(ShowView show) { state().view = std::move(show); }

void GamesService::ShowLeaderboardUI(const std::string& id) {
  if (state().view) {
    state().view(id);
  } else {
    engine::Log::Warning("games service: no leaderboard view in this scene");
  }
}

// Leaves the installed store, the in-memory scores and the report observer as they are.
void GamesService::Reset() {
  State& s = state();
  s.authenticated = false;
  s.user.clear();
  s.view = nullptr;
  s.active = false;
  s.debugLog = false;
}
