/*
 * Drives the advertising service for a scene and passes its answers on as events. Start runs a
 * routine that initializes the service, waits for it and then requests both full-screen
 * placements; the load answers set the ready flags. Show requests lead to OnShowStart and
 * OnShowComplete, which raise the event matching the placement. The banner takes a separate path
 * with callbacks instead of listeners, and is shown as soon as it has loaded. Listener answers
 * come at a frame end, not inside the request.
 */
#include "game/services/AdNetworkManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

AdNetworkManager* AdNetworkManager::instance = nullptr;
AdsManager* AdsManager::instance = nullptr;
std::string AdNetworkManager::deploymentGameId;

AdvertisingService& AdNetworkManager::Service() { return world().GetSystem<AdvertisingService>(); }

void AdNetworkManager::Awake() {
  instance = this;
  // Copied once here, so deploymentGameId has to be set before this component wakes.
  GAME_ID = deploymentGameId;
}

void AdNetworkManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (AdvertisingService* s = world().FindSystem<AdvertisingService>()) {
    // Each listener base has its own address inside this object, and the service compares bare
    // addresses. The casts yield the same pointers that were handed over with the requests; a
    // plain this would pass the address of the whole object instead.
    s->Forget(static_cast<AdsInitializationListener*>(this));
    s->Forget(static_cast<AdsLoadListener*>(this));
    s->Forget(static_cast<AdsShowListener*>(this));
  }
}

void AdNetworkManager::Start() { StartRoutine(StartAds()); }

// Polls the service rather than isInitialized_, since a service started by an earlier scene is
// ready but sends this component no answer. Nothing is loaded here until initialization has
// succeeded.
engine::Routine AdNetworkManager::StartAds() {
  Initialize();
  while (!Service().IsInitialized()) co_await engine::NextFrame();
  co_await engine::Seconds(1);
  LoadInterstitalAd();
  LoadRewardedAd();
  Service().SetBannerPosition(BannerPosition::CENTER);
}

bool AdNetworkManager::IsReady(const std::string& id) const {
  // The flags follow load answers alone; showing a card does not clear them, just as the service
  // keeps a shown placement loaded.
  if (id == INTERSTITAL_ID) return isInterstitialReady_;
  if (id == REWARDED_ID) return isRewardedReady_;
  return false;
}

void AdNetworkManager::Initialize() {
  AdvertisingService& service = Service();
  if (service.IsSupported()) DebugLog(std::string(AdvertisingService::PlatformName()) + " supported by Advertisement");
  if (!service.IsInitialized()) service.Initialize(GAME_ID, false, this);
}

void AdNetworkManager::LoadInterstitalAd() { Service().Load(INTERSTITAL_ID, this); }
void AdNetworkManager::LoadRewardedAd() { Service().Load(REWARDED_ID, this); }
void AdNetworkManager::ShowInterstitialAd() { Service().Show(INTERSTITAL_ID, this); }
void AdNetworkManager::ShowRewardedAd() { Service().Show(REWARDED_ID, this); }

void AdNetworkManager::LoadBannerAd() {
  AdvertisingService& service = Service();
  service.SetBannerPosition(BannerPosition::CENTER);
  if (service.IsBannerLoaded()) {
    ShowBannerAd();
    return;
  }
  // Banner callbacks are queued without a listener, so Forget cannot drop them; the reference lets
  // them notice that the manager is gone.
  engine::Ref<AdNetworkManager> self(*this);
  BannerLoadOptions options;
  options.loadCallback = [self] {
    if (self) self->OnBannerLoaded();
  };
  options.errorCallback = [self](const std::string& message) {
    if (self) self->OnBannerError(message);
  };
  service.LoadBanner(BANNER_ID, std::move(options));
}

void AdNetworkManager::ShowBannerAd() {
  BannerShowOptions options;
  options.clickCallback = [] {};
  options.hideCallback = [] {};
  options.showCallback = [] {};
  Service().ShowBanner(BANNER_ID, std::move(options));
}

void AdNetworkManager::OnBannerLoaded() {
  DebugLog("Banner loaded");
  ShowBannerAd();
}

void AdNetworkManager::OnBannerError(const std::string& message) { DebugLog("Banner Error: " + message); }

void AdNetworkManager::HideBanner() { Service().HideBanner(false); }

void AdNetworkManager::DebugLog(const std::string& msg) { engine::Log::Info(msg); }

void AdNetworkManager::OnInitializationComplete() {
  isInitialized_ = true;
  DebugLog("Init Success");
}

void AdNetworkManager::OnInitializationFailed(AdsInitializationError error, const std::string& message) {
  isInitialized_ = false;
  DebugLog(std::string("Init Failed: [") + Name(error) + "]: " + message);
}

void AdNetworkManager::OnAdLoaded(const std::string& placementId) {
  if (placementId == INTERSTITAL_ID) isInterstitialReady_ = true;
  if (placementId == REWARDED_ID) isRewardedReady_ = true;
  DebugLog("Load Success: " + placementId);
}

void AdNetworkManager::OnAdFailedToLoad(const std::string& placementId, AdsLoadError error,
                                        const std::string& message) {
  if (placementId == INTERSTITAL_ID) isInterstitialReady_ = false;
  if (placementId == REWARDED_ID) isRewardedReady_ = false;
  DebugLog(std::string("Load Failed: [") + Name(error) + ":" + placementId + "] " + message);
}

// Only logged: none of the four events fires for a failed show.
void AdNetworkManager::OnShowFailure(const std::string&, AdsShowError error, const std::string& message) {
  DebugLog(std::string("OnShowFailure ") + Name(error) + " " + message);
}

void AdNetworkManager::OnShowStart(const std::string& placementId) {
  DebugLog("OnShowStart " + placementId);
  if (placementId == INTERSTITAL_ID) Raise(OnInterstitialStart);
  if (placementId == REWARDED_ID) Raise(OnRewardedStart);
}

void AdNetworkManager::OnShowClick(const std::string& placementId) { DebugLog("OnShowClick " + placementId); }

void AdNetworkManager::OnShowComplete(const std::string& placementId, AdsShowCompletionState state) {
  // The state goes to the log alone; which event is raised depends on the placement.
  DebugLog(std::string("OnShowComplete ") + Name(state) + " " + placementId);
  if (placementId == INTERSTITAL_ID) Raise(OnInterstitialComplete);
  if (placementId == REWARDED_ID) Raise(OnRewardedComplete);
}
