#pragma once
// The player's side of the games service: signs the local user in when the
// program starts, reports escape times and opens the leaderboard view. One
// lives for the whole run; the copy a later scene brings removes itself.
#include <cstdint>

#include "engine/core/Component.hpp"

class LeaderboardService : public engine::Component {
 public:
  static LeaderboardService* instance;

  // Nothing when signed in already; otherwise asks for a sign-in and
  // ignores the answer.
  void SignIn();
  // Opens the leaderboard view when signed in, on the board of the
  // difficulty in play (in a level, the one it was loaded at; on the menu,
  // the one chosen; Normal's for Practice); otherwise only starts a
  // sign-in, and a later call opens it.
  void ShowLeaderboardUI();
  // To the escape-time leaderboard of the loaded level's difficulty (Normal
  // outside a level), signed in or not; the answer is ignored. A Practice
  // escape is not reported.
  void ReportScore(int64_t score);
  // Makes the games service the social back end, its debug log off.
  void InitializePlatform();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
