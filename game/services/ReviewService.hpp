#pragma once
// The in-app review client: our own. A request hands out a ticket at once;
// launching the flow with a ticket shows the rating panel of the loaded
// scene (five stars, "Not now") and keeps the answer in the stored settings
// under "review-stars": 1 to 5, or 0 for "Not now". With no panel in the
// scene the flow ends at once without asking, as a platform's would once
// its quota is spent.
#include <functional>

#include "game/services/AsyncOperation.hpp"

struct ReviewInfo {
  int ticket = 0;
};

// Asks the player; `answer` hears 1 to 5 stars, or 0 for "Not now".
class RatingView {
 public:
  virtual ~RatingView() = default;
  virtual void AskForRating(std::function<void(int stars)> answer) = 0;
};

class ReviewManager {
 public:
  static constexpr const char* kStarsKey = "review-stars";

  // The rating panel of the loaded scene; null when it goes.
  static void SetView(RatingView* view);

  AsyncOperationPtr<ReviewInfo> RequestReviewFlow();
  // A ticket is good for one flow; a used or made-up one fails.
  AsyncOperationPtr<bool> LaunchReviewFlow(const ReviewInfo& info);
};
