#pragma once
// The games service the leaderboard talks to: our own, on this machine, with
// no network. The local user is signed in at once under the stored setting
// "playerName" (by default the system's login name); scores go to the
// program's ScoresStore; the leaderboard view is an in-game panel that the
// level content provides.
//
// The program installs its store at start-up; until then (and in tests
// that install none) an in-memory store serves, so nothing persists.
#include <cstdint>
#include <functional>
#include <string>

#include "game/services/ScoresStore.hpp"

class GamesService {
 public:
  // The stored setting that holds the local user's name.
  static constexpr const char* kPlayerNameKey = "playerName";

  // Makes `store` the service's store (owned by the caller); nullptr goes
  // back to the in-memory one.
  static void Install(ScoresStore* store);
  static ScoresStore& Store();

  // The name scores are reported under: the stored setting, else the
  // system's login name, else "player".
  static std::string LocalUserName();

  // Makes this the social back end. Results of sign-ins and reports are
  // always logged; debug logging adds the service's own details.
  static void Activate();
  static bool IsActive();
  static void SetDebugLog(bool on);

  static bool IsAuthenticated();
  // Signs the local user in; `done` hears whether it worked.
  static void Authenticate(const std::function<void(bool)>& done);
  // Adds the score for the local user to leaderboard `id`.
  static void ReportScore(int64_t score, const std::string& id, const std::function<void(bool)>& done);

  // Hears every score reported, kept or not (the program's online
  // outbox); empty to stop.
  using ReportObserver = std::function<void(int64_t score, const std::string& id)>;
  static void SetReportObserver(ReportObserver observer);

  // What opens the leaderboard view: set by the content that builds it.
  using ShowView = std::function<void(const std::string& id)>;
  static void SetLeaderboardView(ShowView show);
  static void ShowLeaderboardUI(const std::string& id);

  // Forgets the sign-in and the view (tests; a fresh program run).
  static void Reset();
};
