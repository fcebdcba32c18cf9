/*
 * Simulates an advertising network inside the game: requests are checked on the spot, and their
 * answers are queued by Later and given by FrameEnd once due in real time. Full-screen cards go to
 * the scene's registered view, which reports clicks and the finish back; one card can be up at a
 * time. The banner has its own flags, and its show, hide and click callbacks run directly. A
 * queued answer is told whether its receiver may still be called, so the service's own state
 * changes go through even after Forget or SceneUnloading.
 */
#include "game/services/AdvertisingService.hpp"

#include <algorithm>

#include "engine/core/World.hpp"

namespace {

AdvertisingService::Config& config() {
  // Built on first use and shared by all services in the process, so Configure can run before a
  // world exists.
  static AdvertisingService::Config c;
  return c;
}

// The placements the service has advertisements for.
bool KnownPlacement(const std::string& id) {
  return id == "Interstitial_Android" || id == "Rewarded_Android" || id == "Banner_Android";
}

}  // namespace

const char* Name(AdsInitializationError e) {
  switch (e) {
    case AdsInitializationError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case AdsInitializationError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
  }
  // Reached only by a value outside the enumerators; with no default case, compilers can warn when
  // a new one is not handled.
  return "UNKNOWN";
}

const char* Name(AdsLoadError e) {
  switch (e) {
    case AdsLoadError::NOT_INITIALIZED:
      return "NOT_INITIALIZED";
    case AdsLoadError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case AdsLoadError::NO_FILL:
      return "NO_FILL";
  }
  return "UNKNOWN";
}

const char* Name(AdsShowError e) {
  switch (e) {
    case AdsShowError::NOT_INITIALIZED:
      return "NOT_INITIALIZED";
    case AdsShowError::NOT_READY:
      return "NOT_READY";
    case AdsShowError::ALREADY_SHOWING:
      return "ALREADY_SHOWING";
    case AdsShowError::NO_VIEW:
      return "NO_VIEW";
  }
  return "UNKNOWN";
}

const char* Name(AdsShowCompletionState s) {
  switch (s) {
    case AdsShowCompletionState::COMPLETED:
      return "COMPLETED";
    case AdsShowCompletionState::SKIPPED:
      return "SKIPPED";
  }
  return "UNKNOWN";
}

void AdvertisingService::Configure(const Config& c) { config() = c; }
const AdvertisingService::Config& AdvertisingService::Configuration() { return config(); }

AdvertisingService& AdvertisingService::Current() { return engine::World::Current().GetSystem<AdvertisingService>(); }

const char* AdvertisingService::PlatformName() {
#ifdef __EMSCRIPTEN__
  return "WebGLPlayer";
#else
  return "LinuxPlayer";
#endif
}

bool AdvertisingService::IsTestMode() const { return testMode_ || config().mode == Mode::Test; }

void AdvertisingService::Later(float seconds, const void* listener, std::function<void(bool)> answer) {
  // A delay of 0 is due at once but is still answered at a frame end, so a listener is not called
  // from inside its own request.
  pending_.push_back({world().clock().realTime + seconds, listener, false, std::move(answer)});
}

void AdvertisingService::Initialize(const std::string& gameId, bool testMode, AdsInitializationListener* listener) {
  if (initialized_ || initializing_) return;
  const float delay = config().initializeSeconds;
  // Neither flag is set for a missing id, so Initialize can be tried again even before this
  // failure is delivered.
  if (gameId.empty()) {
    Later(delay, listener, [listener](bool deliver) {
      if (deliver && listener)
        listener->OnInitializationFailed(AdsInitializationError::INVALID_ARGUMENT, "no game identifier is set");
    });
    return;
  }
  initializing_ = true;
  Later(delay, listener, [this, listener, gameId, testMode](bool deliver) {
    // Happens whether or not the listener is still there, so a scene that leaves early does not
    // undo the initialization.
    initializing_ = false;
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    if (deliver && listener) listener->OnInitializationComplete();
  });
}

void AdvertisingService::Load(const std::string& placementId, AdsLoadListener* listener) {
  auto fail = [this, listener, placementId](bool deliver, AdsLoadError error, std::string message) {
    // Runs when the answer is given, not at the request; a failed reload also withdraws a
    // placement loaded earlier.
    loaded_.erase(placementId);
    if (deliver && listener) listener->OnAdFailedToLoad(placementId, error, message);
  };
  if (!initialized_) {
    Later(0, listener,
          [fail](bool deliver) { fail(deliver, AdsLoadError::NOT_INITIALIZED, "the service is not initialized"); });
  } else if (!KnownPlacement(placementId)) {
    Later(0, listener, [fail, placementId](bool deliver) {
      fail(deliver, AdsLoadError::INVALID_ARGUMENT, "no placement '" + placementId + "'");
    });
  } else if (config().mode == Mode::Off) {
    Later(config().loadSeconds, listener,
          [fail](bool deliver) { fail(deliver, AdsLoadError::NO_FILL, "advertisements are switched off"); });
  } else {
    Later(config().loadSeconds, listener, [this, listener, placementId](bool deliver) {
      loaded_.insert(placementId);
      if (deliver && listener) listener->OnAdLoaded(placementId);
    });
  }
}

void AdvertisingService::Show(const std::string& placementId, AdsShowListener* listener) {
  auto fail = [listener, placementId](bool deliver, AdsShowError error, std::string message) {
    if (deliver && listener) listener->OnShowFailure(placementId, error, message);
  };
  // The first check that fails decides the error. showing_ and showListener_ stay untouched until
  // all have passed, so a refused request does not disturb a card already up.
  if (!initialized_)
    return Later(0, listener, [fail](bool deliver) {
      fail(deliver, AdsShowError::NOT_INITIALIZED, "the service is not initialized");
    });
  if (!IsLoaded(placementId)) {
    return Later(0, listener, [fail, placementId](bool deliver) {
      fail(deliver, AdsShowError::NOT_READY, placementId + " has not loaded");
    });
  }
  if (showing_)
    return Later(0, listener,
                 [fail](bool deliver) { fail(deliver, AdsShowError::ALREADY_SHOWING, "another card is on screen"); });
  if (cardView_ == nullptr) {
    return Later(0, listener, [fail](bool deliver) {
      fail(deliver, AdsShowError::NO_VIEW, "this scene has no place to show a card");
    });
  }
  showing_ = true;
  showingId_ = placementId;
  showListener_ = listener;
  cardView_->ShowCard({placementId, placementId == "Rewarded_Android", IsTestMode()});
  // Queued as the card opens, so it precedes the click and finish answers, which are queued later
  // and given in queue order.
  Later(0, listener, [listener, placementId](bool deliver) {
    if (deliver && listener) listener->OnShowStart(placementId);
  });
}

void AdvertisingService::CardClicked() {
  if (!showing_) return;
  // Copied because CardFinished or a later Show may change the members before the answer is given.
  AdsShowListener* listener = showListener_;
  std::string id = showingId_;
  Later(0, listener, [listener, id](bool deliver) {
    if (deliver && listener) listener->OnShowClick(id);
  });
}

void AdvertisingService::CardFinished(AdsShowCompletionState state) {
  if (!showing_) return;
  // Cleared at once, so another card can be requested before the finish is delivered. The
  // placement stays in loaded_ and can be shown again without a new Load.
  showing_ = false;
  AdsShowListener* listener = showListener_;
  std::string id = showingId_;
  showListener_ = nullptr;
  Later(0, listener, [listener, id, state](bool deliver) {
    if (deliver && listener) listener->OnShowComplete(id, state);
  });
}

void AdvertisingService::SetCardView(AdCardView* view) {
  if (view == nullptr && showing_) {
    // The card went with its scene: nobody can finish it any more.
    showing_ = false;
    // No completion answer is queued on this path; start or click answers already queued still go
    // out unless their listener is forgotten.
    showListener_ = nullptr;
  }
  cardView_ = view;
}

void AdvertisingService::LoadBanner(const std::string& placementId, BannerLoadOptions options) {
  // A call during a load is dropped without either callback.
  if (bannerLoading_) return;
  auto fail = [options](bool deliver, std::string message) {
    if (deliver && options.errorCallback) options.errorCallback(message);
  };
  if (!initialized_)
    return Later(0, nullptr, [fail](bool deliver) { fail(deliver, "the service is not initialized"); });
  if (!KnownPlacement(placementId))
    return Later(0, nullptr,
                 [fail, placementId](bool deliver) { fail(deliver, "no placement '" + placementId + "'"); });
  if (config().mode == Mode::Off) {
    return Later(config().loadSeconds, nullptr,
                 [fail](bool deliver) { fail(deliver, "advertisements are switched off"); });
  }
  bannerLoading_ = true;
  Later(config().loadSeconds, nullptr, [this, options](bool deliver) {
    bannerLoading_ = false;
    bannerLoaded_ = true;
    if (deliver && options.loadCallback) options.loadCallback();
  });
}

void AdvertisingService::ShowBanner(const std::string&, BannerShowOptions options) {
  if (!bannerLoaded_) return;
  bannerShow_ = std::move(options);
  bannerShown_ = true;
  if (bannerShow_.showCallback) bannerShow_.showCallback();
}

void AdvertisingService::HideBanner(bool destroy) {
  // Remembered so that hiding a hidden banner does not call hideCallback. After a destroy, a
  // banner has to load again before it can be shown.
  const bool wasShown = bannerShown_;
  bannerShown_ = false;
  if (destroy) bannerLoaded_ = false;
  if (wasShown && bannerShow_.hideCallback) bannerShow_.hideCallback();
}

void AdvertisingService::BannerClicked() {
  if (bannerShown_ && bannerShow_.clickCallback) bannerShow_.clickCallback();
}

void AdvertisingService::Forget(const void* listener) {
  // Null marks banner answers, which SceneUnloading drops instead.
  if (listener == nullptr) return;
  // What the service itself does still happens; only the answer is dropped.
  for (Pending& p : pending_) p.dropped |= p.listener == listener;
  // Answers already moved out of pending_ by a running FrameEnd are beyond the loop above; this
  // list reaches them.
  forgotten_.push_back(listener);
  if (showListener_ == listener) showListener_ = nullptr;
}

void AdvertisingService::SceneUnloading() {
  // Banner callbacks belong to the scene that showed it; the strip itself
  // stays up until someone hides it.
  bannerShow_ = {};
  // A banner load still completes, so the next scene finds the banner loaded.
  for (Pending& p : pending_) p.dropped |= p.listener == nullptr;
}

void AdvertisingService::FrameEnd() {
  const double now = world().clock().realTime;
  // An answer may ask for more; those wait for a later frame.
  std::vector<Pending> due;
  // Due entries are moved out first because an answer may call Later, which grows pending_ and
  // would invalidate an iterator over it. With a request at 10.0 and a delay of 0.5, the entry
  // leaves at the first frame end at or after 10.5.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Earlier Forget calls have already marked their entries as dropped, and a stale address could
  // match a new listener allocated in the same place.
  forgotten_.clear();
  for (Pending& p : due) {
    // An earlier answer may have made this listener go.
    const bool forgotten = std::find(forgotten_.begin(), forgotten_.end(), p.listener) != forgotten_.end();
    // Called with false when the receiver is gone, so that changes such as marking a placement
    // loaded still happen.
    p.answer(!p.dropped && !forgotten);
  }
  forgotten_.clear();
}
