#pragma once
// The game's side of the advertising service: initializes it, loads an
// interstitial and a rewarded advertisement shortly after start, keeps a
// ready flag for each, shows them on request, shows and hides the banner,
// and turns the service's show answers into events the scene binds (what
// follows an advertisement, such as loading a level, is wired there).
// Belongs to its scene; `instance` is the one created last.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/routines/Routine.hpp"
#include "game/services/AdvertisingService.hpp"

class AdNetworkManager : public engine::Component,
                         public AdsInitializationListener,
                         public AdsLoadListener,
                         public AdsShowListener {
 public:
  static AdNetworkManager* instance;
  // The deployment's registration with the service: set by the program
  // (--ads-game-id, else the stored setting "ads-game-id", else the
  // build's default).
  static std::string deploymentGameId;
  static constexpr const char* kGameIdKey = "ads-game-id";

  static constexpr const char* BANNER_ID = "Banner_Android";
  static constexpr const char* INTERSTITAL_ID = "Interstitial_Android";
  static constexpr const char* REWARDED_ID = "Rewarded_Android";

  engine::EventList OnInterstitialStart;
  engine::EventList OnInterstitialComplete;
  engine::EventList OnRewardedStart;
  engine::EventList OnRewardedComplete;

  bool IsInitialized() const { return isInitialized_; }
  bool IsInterstitialReady() const { return isInterstitialReady_; }
  bool IsRewardedReady() const { return isRewardedReady_; }

  bool IsReady(const std::string& id) const;
  void Initialize();
  void LoadInterstitalAd();
  void LoadRewardedAd();
  void ShowInterstitialAd();
  void ShowRewardedAd();
  void LoadBannerAd();
  void ShowBannerAd();
  void OnBannerLoaded();
  void OnBannerError(const std::string& message);
  void HideBanner();
  void DebugLog(const std::string& msg);

  void OnInitializationComplete() override;
  void OnInitializationFailed(AdsInitializationError error, const std::string& message) override;
  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, AdsLoadError error, const std::string& message) override;
  void OnShowFailure(const std::string& placementId, AdsShowError error, const std::string& message) override;
  void OnShowStart(const std::string& placementId) override;
  void OnShowClick(const std::string& placementId) override;
  void OnShowComplete(const std::string& placementId, AdsShowCompletionState state) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StartAds();
  AdvertisingService& Service();
  static void Raise(const engine::EventList& e) {
    if (e.Count() > 0) e.Invoke();
  }

  std::string GAME_ID;
  bool isInitialized_ = false;
  bool isInterstitialReady_ = false;
  bool isRewardedReady_ = false;
};

// Registers itself as the instance of its class; nothing else uses it.
class AdsManager : public engine::Component {
 public:
  static AdsManager* instance;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};
