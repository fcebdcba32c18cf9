#pragma once
// The advertising service the game shows its advertisements through: our
// own, on this machine, with no network. It initializes with the game's
// identifier, loads placements after a short delay, shows the interstitial
// and rewarded placements as full-screen cards of the game's own (the card
// view the loaded scene provides) and a banner strip (the banner view the
// scene provides, if any). Its answers come back through listeners at the
// end of a later frame, as a network service's would.
//
// One service lives per world and keeps its state (initialized, loaded
// placements, the banner) across scene loads. How it behaves is set for
// the whole program (Configure): `Off` makes every load fail with no fill,
// `Test` marks every card and banner as a test.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.hpp"

enum class AdsInitializationError { INVALID_ARGUMENT, INTERNAL_ERROR };
enum class AdsLoadError { NOT_INITIALIZED, INVALID_ARGUMENT, NO_FILL };
enum class AdsShowError { NOT_INITIALIZED, NOT_READY, ALREADY_SHOWING, NO_VIEW };
enum class AdsShowCompletionState { COMPLETED, SKIPPED };
enum class BannerPosition { TOP_CENTER, CENTER, BOTTOM_CENTER };

const char* Name(AdsInitializationError e);
const char* Name(AdsLoadError e);
const char* Name(AdsShowError e);
const char* Name(AdsShowCompletionState s);

class AdsInitializationListener {
 public:
  virtual ~AdsInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(AdsInitializationError error, const std::string& message) = 0;
};

class AdsLoadListener {
 public:
  virtual ~AdsLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, AdsLoadError error, const std::string& message) = 0;
};

class AdsShowListener {
 public:
  virtual ~AdsShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, AdsShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, AdsShowCompletionState state) = 0;
};

// What a card view is asked to show.
struct AdCardRequest {
  std::string placementId;
  // Rewarded cards finish only once watched to the end; the others can be
  // closed once their countdown has run.
  bool rewarded = false;
  bool test = false;
};

// Draws the cards in a scene; registered while it exists.
class AdCardView {
 public:
  virtual ~AdCardView() = default;
  virtual void ShowCard(const AdCardRequest& request) = 0;
};

struct BannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

struct BannerShowOptions {
  std::function<void()> clickCallback;
  std::function<void()> hideCallback;
  std::function<void()> showCallback;
};

class AdvertisingService : public engine::WorldSystem {
 public:
  enum class Mode { On, Off, Test };
  struct Config {
    Mode mode = Mode::On;
    // Real seconds the service takes to answer.
    float initializeSeconds = 0.2f;
    float loadSeconds = 0.5f;
  };
  // For the whole program; read when a request is made.
  static void Configure(const Config& config);
  static const Config& Configuration();

  // The service of the current world.
  static AdvertisingService& Current();

  explicit AdvertisingService(engine::World& world) : WorldSystem(world) {}
  // Before the scene manager, so a load that an answer asks for happens in
  // the same frame.
  int Order() const override { return 500; }

  bool IsSupported() const { return true; }
  // The platform the game runs on, as the service names it.
  static const char* PlatformName();

  bool IsInitialized() const { return initialized_; }
  // An empty game identifier fails.
  void Initialize(const std::string& gameId, bool testMode, AdsInitializationListener* listener);
  void Load(const std::string& placementId, AdsLoadListener* listener);
  // The placement stays loaded after it is shown.
  void Show(const std::string& placementId, AdsShowListener* listener);
  bool IsLoaded(const std::string& placementId) const { return loaded_.count(placementId) > 0; }
  // A card is on screen.
  bool IsShowing() const { return showing_; }
  bool IsTestMode() const;

  void SetBannerPosition(BannerPosition position) { bannerPosition_ = position; }
  BannerPosition GetBannerPosition() const { return bannerPosition_; }
  bool IsBannerLoaded() const { return bannerLoaded_; }
  bool IsBannerShown() const { return bannerShown_; }
  void LoadBanner(const std::string& placementId, BannerLoadOptions options);
  void ShowBanner(const std::string& placementId, BannerShowOptions options);
  // Hidden, and kept loaded unless `destroy`.
  void HideBanner(bool destroy = false);
  // The banner view reports a tap.
  void BannerClicked();

  // The card view of the loaded scene; null when it goes.
  void SetCardView(AdCardView* view);
  // The card view reports a tap on the card, and its end.
  void CardClicked();
  void CardFinished(AdsShowCompletionState state);

  // Drops every answer still owed to `listener` (it is going away).
  void Forget(const void* listener);

  void FrameEnd() override;
  void SceneUnloading() override;

 private:
  struct Pending {
    double due;
    const void* listener;
    // The listener went: the service's own part still runs.
    bool dropped;
    std::function<void(bool deliver)> answer;
  };
  void Later(float seconds, const void* listener, std::function<void(bool deliver)> answer);

  bool initialized_ = false;
  bool initializing_ = false;
  bool testMode_ = false;
  std::string gameId_;
  std::set<std::string> loaded_;
  std::vector<Pending> pending_;
  // Listeners forgotten while this frame's answers are handed out.
  std::vector<const void*> forgotten_;
  AdCardView* cardView_ = nullptr;
  bool showing_ = false;
  std::string showingId_;
  AdsShowListener* showListener_ = nullptr;
  BannerPosition bannerPosition_ = BannerPosition::BOTTOM_CENTER;
  bool bannerLoaded_ = false;
  bool bannerLoading_ = false;
  bool bannerShown_ = false;
  BannerShowOptions bannerShow_;
};
