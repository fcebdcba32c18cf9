// The sound and the escape time of a built level: the ambience under the
// play, the pause music and information in its place while paused, the ambience fading on
// the escape, the pool kept over a reload, and the escape time reaching the
// leaderboard panel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/LaidOutLevel.hpp"

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/audio/Ambience.hpp"
#include "game/audio/PauseAmbience.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/PauseInfo.hpp"
#include "game/flow/Timer.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardPanel.hpp"
#include "game/services/LeaderboardService.hpp"

namespace {

const char* kLaidOut = R"({
  "components": {"Ambience": {"volume": 0.2, "heartbeat": true}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}],
  "layout": {
    "rows": ["AB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}],
    "doors": [[[0, 0], [1, 0]]],
    "start": [0, 0],
    "exit": {"cell": [1, 0], "side": "east"}
  }
})";

class LevelSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GamesService::Reset();
    GamesService::Install(&scores);
    world.GetSystem<engine::InputSystem>().SetScreenSize({1920, 1080});
    LoadLaidOutLevel(world, kLaidOut, 5);
    Steps(2);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::SceneManager::ClearRegistry();
    GamesService::Install(nullptr);
    GamesService::Reset();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // A press and release at a point of the 1920 x 1080 screen, then time for
  // the button's delayed event.
  void Tap(engine::Vec2 at) {
    auto& input = world.GetSystem<engine::InputSystem>();
    input.QueuePress(at);
    world.Step();
    input.QueueRelease(at);
    Steps(12);
  }
  engine::AudioSource& Bed() { return Ambience::instance->source(); }
  PauseAmbience& Music() { return *GameManager::instance->pauseScreen->GetComponent<PauseAmbience>(); }

  ScoresStore scores{""};
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(LevelSoundTest, PausingSwapsTheAmbienceForThePauseMusicAndBack) {
  ASSERT_NE(Ambience::instance, nullptr);
  EXPECT_TRUE(Bed().isPlaying());
  EXPECT_TRUE(Bed().loop);
  EXPECT_FLOAT_EQ(Bed().volume, 0.2f);
  EXPECT_EQ(Bed().clip->name, "ambience with heartbeat");

  GameManager& gm = *GameManager::instance;
  Steps(125);
  gm.PauseGame();
  auto* info = gm.pauseScreen->GetComponent<PauseInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->candiesCount->text, "0/5");
  EXPECT_EQ(info->gameTime->text, "00:02");
  EXPECT_FALSE(Bed().isPlaying());
  EXPECT_TRUE(Bed().isPaused());
  Steps(60);  // a real second: past the music's start delay
  EXPECT_TRUE(Music().source().isPlaying());
  EXPECT_GT(Music().source().volume, 0.0f);
  gm.PauseGame();
  EXPECT_TRUE(Bed().isPlaying());
  EXPECT_FALSE(Music().source().isPlaying());
}

// With no one to hear it, a level plays its sounds by their lengths alone:
// the ambience is made only once a sound device takes its snapshot.
TEST_F(LevelSoundTest, TheAmbienceIsMadeOnlyWhenADeviceIsToPlayIt) {
  Steps(60);
  ASSERT_TRUE(Bed().isPlaying());
  EXPECT_FALSE(Bed().clip->SamplesMade());
  std::vector<engine::VoiceState> voices;
  engine::SnapshotSources(world.GetSystem<engine::AudioSystem>(), voices);
  // Made beside the game, in well under a second.
  for (int i = 0; i < 500 && !Bed().clip->SamplesMade(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(Bed().clip->SamplesMade());
}

TEST_F(LevelSoundTest, TheEscapeFadesTheAmbienceAndTheTimeReachesTheLeaderboard) {
  Steps(120);
  // The timer's light has found its place over the way out.
  engine::Vec3 exit = world.FindWithTag("Exit")->transform().Position();
  engine::Vec3 glow = Timer::instance->backlight->transform().Position();
  EXPECT_NEAR(glow.x, exit.x, 1e-4);
  EXPECT_NEAR(glow.z, exit.z, 1e-4);
  EXPECT_GT(glow.y, exit.y);
  Timer::instance->StopTimer();  // as the lock does when it opens
  GameManager::instance->EndGame();
  // The end-game screen's sting plays on the shared pool.
  bool sting = false;
  for (const auto& s : SoundManager::instance->sources) sting = sting || (s->isPlaying() && s->clip->name == "escape sting");
  EXPECT_TRUE(sting);
  Steps(13);  // 0.2 s and a frame
  EXPECT_FLOAT_EQ(Bed().volume, 0.0f);

  auto* panel = world.FindObjectOfType<LeaderboardPanel>(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->sceneObject().ActiveSelf());
  // The end-game screen's button opens the panel, as a finger would.
  Tap({960, 150});
  EXPECT_TRUE(panel->sceneObject().ActiveSelf());
  EXPECT_EQ(panel->rows[0].rank->text, "1.");
  EXPECT_EQ(panel->rows[0].time->text, "00:02");
  EXPECT_EQ(panel->rows[0].player->text, GamesService::LocalUserName() + "   (your best)");
  EXPECT_EQ(panel->rows[1].time->text, "");
  EXPECT_EQ(panel->empty->text, "");
  Tap({960, 145});  // Close, at the foot of the panel
  EXPECT_FALSE(panel->sceneObject().ActiveSelf());
}

TEST_F(LevelSoundTest, TheSoundPoolAndTheServiceOutliveAReload) {
  SoundManager* pool = SoundManager::instance;
  LeaderboardService* service = LeaderboardService::instance;
  ASSERT_NE(pool, nullptr);
  GameManager::instance->ReloadScene();
  Steps(3);
  EXPECT_EQ(SoundManager::instance, pool);
  EXPECT_EQ(LeaderboardService::instance, service);
  EXPECT_EQ(world.FindObjectsOfType<SoundManager>(true).size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<LeaderboardService>(true).size(), 1u);
  // The new level's panel is the one the service opens.
  LeaderboardService::instance->ShowLeaderboardUI();
  auto* panel = world.FindObjectOfType<LeaderboardPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->empty->text, "No escape times yet.");
}

TEST_F(LevelSoundTest, ACatchSilencesTheAmbienceAtOnce) {
  Steps(30);
  ASSERT_GT(Bed().volume, 0.0f);
  GameManager::instance->GameOver();
  EXPECT_FLOAT_EQ(Bed().volume, 0.0f);
  Steps(200);  // the level plays on without it
  EXPECT_FLOAT_EQ(Bed().volume, 0.0f);
}
