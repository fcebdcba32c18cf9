/*
 * Hands out numbered review tickets and spends each on at most one flow, which passes the question
 * to the registered view and stores its answer.
 */
#include "game/services/ReviewService.hpp"

#include <set>

#include "engine/storage/Settings.hpp"

namespace {

RatingView*& view() {
  static RatingView* v = nullptr;
  return v;
}

int& lastTicket() {
  static int t = 0;
  return t;
}

std::set<int>& openTickets() {
  static std::set<int> s;
  return s;
}

}  // namespace

void ReviewManager::SetView(RatingView* v) { view() = v; }

AsyncOperationPtr<ReviewInfo> ReviewManager::RequestReviewFlow() {
  auto op = std::make_shared<AsyncOperation<ReviewInfo>>();
  // Counting starts at 1, so a default ReviewInfo with ticket 0 is never accepted.
  const int ticket = ++lastTicket();
  openTickets().insert(ticket);
  op->Finish(ReviewInfo{ticket});
  return op;
}

AsyncOperationPtr<bool> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
  auto op = std::make_shared<AsyncOperation<bool>>();
  // Erasing both checks and spends the ticket, so it is used up even when no view is set.
  if (openTickets().erase(info.ticket) == 0) {
    op->Fail("the review ticket is not valid");
    return op;
  }
  if (view() == nullptr) {
    op->Finish(false);
    return op;
  }
  // The callback holds op, keeping the operation alive until the view answers.
  view()->AskForRating([op](int stars) {
    engine::Settings::SetInt(kStarsKey, stars);
    op->Finish(true);
  });
  return op;
}
