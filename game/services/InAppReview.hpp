#pragma once
// Asks the player to rate the game, when a control of the scene asks for
// it (DrawReviewDialogue). Errors of the review client end the flow
// silently.
#include <memory>
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/routines/Routine.hpp"
#include "game/services/ReviewService.hpp"

class InAppReview : public engine::Component {
 public:
  std::unique_ptr<ReviewManager> reviewManager;
  std::optional<ReviewInfo> reviewInfo;

  void DrawReviewDialogue();
  void RequestReview();
  engine::Routine Review();

  void Start() override;
};
