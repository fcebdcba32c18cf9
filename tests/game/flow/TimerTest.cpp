// The escape timer over the level manager's play time: the display, its
// count while paused, the stop on the unlock and the score it reports; the
// pause screen's line of candies and time.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Light.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/PauseInfo.hpp"
#include "game/flow/Timer.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardIds.hpp"
#include "game/services/LeaderboardService.hpp"
#include "game/ui/UIText.hpp"

namespace {

// Builds a level manager as the clock, one sound source, a score store and a timer that stays off
// until a test enables it. Tests thus choose at which play time the timer comes on.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GamesService::Reset();
    GamesService::Install(&scores);
    engine::World::BuildScope build(world);
    world.CreateObject("Game Manager").AddComponent<GameManager>();
    auto& sounds = world.CreateObject("Sound Manager");
    sound = &sounds.AddComponent<SoundManager>();
    sound->sources.push_back(sounds.AddComponent<engine::AudioSource>());
    world.CreateObject("Leaderboard").AddComponent<LeaderboardService>();
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    display = &world.CreateObject("Time", &canvas.transform()).AddComponent<engine::Text>();
    label = &world.CreateObject("Level Time", &canvas.transform()).AddComponent<engine::Text>();
    auto& timerObject = world.CreateObject("Timer");
    // Switched off before the Timer is added, so enabling the object later is what starts it.
    timerObject.SetActive(false);
    timer = &timerObject.AddComponent<Timer>();
    timer->timeText = *display;
    auto& levelTime = label->sceneObject().AddComponent<UIText>();
    levelTime.autoBlink = false;
    levelTime.targetText = {*label};
    timer->levelTimeText = levelTime;
    timer->backlight = timerObject.AddComponent<engine::Light>();
    timer->stopSFX.clip = {engine::AudioClip::Make("chime", 1.0f)};
    timer->stopSFX.volume = 0.7f;
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    // The service is static while the store belongs to the fixture, so the store is uninstalled
    // before it is destroyed.
    GamesService::Install(nullptr);
    GamesService::Reset();
  }
  // Runs frames until the play time reaches `seconds`: quarter seconds,
  // which add up exactly, then what is left.
  void PlayUntil(double seconds) {
    // For 83.4 from zero this runs 333 frames of 0.25 s, reaching 83.25, then one of 0.15 s. The
    // small tolerance stops a rounding remainder from causing another tiny frame. The time scale
    // must be 1, or the play time would hardly advance; a target already passed runs no frame.
    for (;;) {
      double left = seconds - GameManager::instance->GameTime();
      if (left <= 1e-9) break;
      world.SetFixedFrameTime(std::min(0.25, left));
      world.Step();
    }
    world.SetFixedFrameTime(1.0 / 60);
  }
  std::vector<ScoreRow> Reported() { return scores.Best(LeaderboardIds::leaderboard_leaderboard, 10); }

  // Declared before the world and so destroyed after it, which keeps the store valid while the
  // world's objects are torn down.
  ScoresStore scores{""};
  engine::World world{engine::WorldOptions{1.0 / 60}};
  SoundManager* sound = nullptr;
  engine::Text* display = nullptr;
  engine::Text* label = nullptr;
  Timer* timer = nullptr;
};

}  // namespace

TEST_F(TimerTest, ShowsWholeMinutesAndSecondsOfThePlayTime) {
  world.Step();
  timer->sceneObject().SetActive(true);
  EXPECT_EQ(Timer::instance, timer);
  EXPECT_EQ(display->color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(timer->backlight->color, engine::Color(1, 0, 0, 1));
  // The times rise because play time cannot be turned back. Fractions are cut off, so 59.75 still
  // shows 59 seconds, and minutes run past 59 without turning into hours: 6000 / 60 is 100.
  struct Case {
    double at;
    const char* shown;
  } cases[] = {{0.5, "00:00"}, {59.75, "00:59"}, {60, "01:00"}, {65.75, "01:05"}, {6000, "100:00"}};
  for (const Case& c : cases) {
    PlayUntil(c.at);  // the display reads the time in the frame that reached it
    EXPECT_EQ(display->text, c.shown) << c.at;
  }
}

TEST_F(TimerTest, WhilePausedTheCountCreepsAtATenThousandthOfRealTime) {
  timer->sceneObject().SetActive(true);
  // Half a second past the whole second, so the creep of 0.01 s cannot tip the display over to
  // 00:11.
  PlayUntil(10.5);
  world.Step();
  const float before = timer->Time();
  engine::Time::SetTimeScale(0.0001f);
  // 6000 frames of a sixtieth are 100 s, which at a scale of 0.0001 add 0.01 s of play time.
  for (int i = 0; i < 6000; ++i) world.Step();  // 100 s of real time
  EXPECT_EQ(display->text, "00:10");
  EXPECT_NEAR(timer->Time() - before, 0.01, 1e-4);
  EXPECT_TRUE(timer->IsRunning());
}

TEST_F(TimerTest, StoppingFreezesTheDisplayTurnsItGreenAndReportsWholeSeconds) {
  timer->sceneObject().SetActive(true);
  PlayUntil(83.4);
  timer->StopTimer();
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_EQ(display->color, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(timer->backlight->color, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(label->text, "Escape time 01:23");
  ASSERT_EQ(Reported().size(), 1u);
  // The score is in milliseconds but made from whole seconds: 83.4 is cut to 83, then multiplied
  // by 1000.
  EXPECT_EQ(Reported()[0].score, 83000);
  EXPECT_TRUE(sound->sources[0]->isPlaying());
  // The source plays at the volume set on the stop sound, not at one of its own.
  EXPECT_FLOAT_EQ(sound->sources[0]->volume, 0.7f);
  // A timer still running would show 01:35 here.
  PlayUntil(95);
  EXPECT_EQ(display->text, "01:23");
}

// The text, the score and the leaderboard's line come from one rounding of
// the play time, even a hair below a whole second that a float rounds up.
TEST_F(TimerTest, TheEscapeTextTheScoreAndTheBoardAgreeJustBelowAWholeSecond) {
  struct Case {
    double at;
    const char* shown;
    int64_t score;
  } cases[] = {{59.9999999, "00:59", 59000}, {119.99999999, "01:59", 119000}, {3599.9999, "59:59", 3599000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    ScoresStore board{""};
    GamesService::Install(&board);
    timer->sceneObject().SetActive(false);
    timer->sceneObject().SetActive(true);
    PlayUntil(c.at);  // the display reads the time in the frame that reached it
    timer->StopTimer();
    EXPECT_EQ(label->text, std::string("Escape time ") + c.shown);
    const auto rows = board.Best(LeaderboardIds::leaderboard_leaderboard, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, c.score);
    EXPECT_EQ(FormatEscapeTime(rows[0].score), c.shown);
    GamesService::Install(&scores);
  }
}

TEST_F(TimerTest, StoppedInTheFrameItWasEnabledItReportsZero) {
  // The play time is 42 s before the timer is enabled. Its own record is still zero, as that is
  // filled when the display reads the clock, and the stop reports the record rather than the
  // clock.
  PlayUntil(42);
  timer->sceneObject().SetActive(true);
  timer->StopTimer();  // before the display ever read the time
  EXPECT_EQ(label->text, "Escape time 00:00");
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_EQ(Reported()[0].score, 0);
}

TEST_F(TimerTest, ThePauseScreenShowsTheCandiesFoundAndTheTimeSoFar) {
  auto& inventory = world.CreateObject("Inventory").AddComponent<Inventory>();
  auto& screen = world.CreateObject("Pause Screen");
  // Kept off while its fields are set, since the texts are filled in when the screen is enabled.
  screen.SetActive(false);
  auto& info = screen.AddComponent<PauseInfo>();
  info.candiesCount = world.CreateObject("Candies", &label->transform()).AddComponent<engine::Text>();
  info.gameTime = world.CreateObject("Time", &label->transform()).AddComponent<engine::Text>();
  timer->sceneObject().SetActive(true);
  PlayUntil(10);
  // Its display stops reading the time, so only the pause screen does.
  timer->sceneObject().SetActive(false);
  PlayUntil(83.5);
  inventory.CandiesCount = 3;
  // The record still holds the last time the display read, although play time has moved on to
  // 83.5.
  EXPECT_FLOAT_EQ(timer->Time(), 10.0f);

  screen.SetActive(true);  // as the pause does
  EXPECT_EQ(info.candiesCount->text, "3/5");
  EXPECT_EQ(info.gameTime->text, "01:23");
  // The timer's own record is refreshed too: a stop now reports this time.
  EXPECT_FLOAT_EQ(timer->Time(), 83.5f);
  EXPECT_EQ(timer->Minutes(), 1);
  EXPECT_EQ(timer->Seconds(), 23);

  // The screen must go off and on again, because enabling it is what refreshes the texts. 130 s is
  // 2 minutes and 10 seconds.
  screen.SetActive(false);
  inventory.CandiesCount = 5;
  PlayUntil(130);
  screen.SetActive(true);
  EXPECT_EQ(info.candiesCount->text, "5/5");
  EXPECT_EQ(info.gameTime->text, "02:10");
}
