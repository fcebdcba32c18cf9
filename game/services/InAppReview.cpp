/*
 * Asks for a review flow and, if that succeeds, launches it: RequestReview does so through a
 * callback, Review as a routine that waits frame by frame on the client made in Start.
 */
#include "game/services/InAppReview.hpp"

void InAppReview::Start() { reviewManager = std::make_unique<ReviewManager>(); }

void InAppReview::DrawReviewDialogue() { RequestReview(); }

void InAppReview::RequestReview() {
  // A fresh client for each request; the answer arrives when it arrives.
  auto client = std::make_shared<ReviewManager>();
  auto request = client->RequestReviewFlow();
  // The captures keep the client and the request alive after this method returns, until the answer
  // comes.
  request->OnDone([client, request] {
    if (!request->Succeeded()) return;
    client->LaunchReviewFlow(request->result);
  });
}

engine::Routine InAppReview::Review() {
  auto request = reviewManager->RequestReviewFlow();
  while (!request->isDone) co_await engine::NextFrame();
  if (!request->Succeeded()) co_return;
  reviewInfo = request->result;
  auto launch = reviewManager->LaunchReviewFlow(*reviewInfo);
  while (!launch->isDone) co_await engine::NextFrame();
  reviewInfo.reset();
}
