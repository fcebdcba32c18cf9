// Input files played into the shipped levels through the platform, as the
// program plays them: keys and the joystick reach the game, a recording
// replays to the same state, and a bad file stops the program before it
// starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "app/Options.hpp"
#include "app/Program.hpp"
#include "app/ScriptedInput.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "support/TestKeysOn.hpp"

namespace {

std::string TempDir() {
  char pattern[] = "/tmp/maze-input-XXXXXX";
  return mkdtemp(pattern);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// What a run ends in, as far as the input can change it.
struct EndState {
  engine::Vec3 player{0, 0, 0};
  engine::Quat playerRotation{1, 0, 0, 0};
  engine::Vec3 enemy{0, 0, 0};
  int64_t frames = 0;
};

// The program's loop, headless, on the shipped level files: the script's
// events go through the platform's Deliver as in the program.
class ScriptedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
    dir_ = TempDir();
  }
  void TearDown() override {
    engine::SceneManager::ClearRegistry();
    std::filesystem::remove_all(dir_);
  }

  // Plays `script` for `frames` frames of scene `scene`; the events are
  // written to `recordTo` when given. `atFrame` runs after each frame.
  EndState Play(const std::string& script, int64_t frames, int scene = kLaidOutLevelIndex,
                const std::string& recordTo = "",
                const std::function<void(int64_t, engine::World&)>& atFrame = {}) {
    std::string path = dir_ + "/script.txt";
    WriteAll(path, script);
    std::vector<engine::WindowEvent> events;
    std::string error;
    EXPECT_TRUE(app::LoadInputFile(path, events, error)) << error;
    app::InputRecording recording;
    engine::PlatformOptions po;
    po.headless = true;
    if (!recordTo.empty()) {
      EXPECT_TRUE(recording.Open(recordTo));
      po.eventObserver = [&recording](const engine::WindowEvent& e) { recording.Write(e); };
    }
    engine::Random::Shared().Seed(7);
    engine::World world(engine::WorldOptions{1.0 / 60});
    engine::Platform platform(po);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(scene);
    app::InputPlayback playback(std::move(events));
    for (int64_t i = 1; i <= frames; ++i) {
      playback.DeliverDue(platform, world);
      platform.PumpEvents(world);
      world.Step();
      if (atFrame) atFrame(i, world);
    }
    EXPECT_TRUE(recording.Close());
    EndState s;
    s.player = PlayerMovement::instance->Position();
    s.playerRotation = PlayerMovement::instance->transform().Rotation();
    if (RipperAI::instance) s.enemy = RipperAI::instance->transform().Position();
    s.frames = world.clock().frameCount;
    return s;
  }

  std::string dir_;
};

TEST_F(ScriptedInputTest, TheJoystickAndTheArrowsFromAFileWalkThePlayer) {
  const EndState still = Play("", 120);
  // A drag on the left half, upwards in the window: the player walks north.
  const EndState dragged = Play(
      "10 pointer down 300 500\n"
      "12 pointer move 300 460\n"
      "14 pointer move 300 380\n"
      "110 pointer up 300 380\n",
      120);
  EXPECT_GT(dragged.player.z - still.player.z, 0.5f);
  EXPECT_NEAR(dragged.player.x, still.player.x, 0.15f);
  // The right arrow holds the joystick to the east.
  const EndState right = Play("10 key down Right\n100 key up Right\n", 120);
  EXPECT_GT(right.player.x - still.player.x, 0.5f);
  EXPECT_NEAR(right.player.z, still.player.z, 0.15f);
}

TEST_F(ScriptedInputTest, SpaceFromAFileReloadsTheLevel) {
  const TestKeysOn testKeys;
  const EndState still = Play("", 10);
  float walked = 0;
  // Loads counted, not objects compared: a new GameManager may well land
  // where the old one was freed.
  std::vector<int> loads;
  // Walk east, then Space: the level starts over with the player at its start.
  const EndState reloaded = Play("1 key down Right\n80 key up Right\n90 key down Space\n91 key up Space\n", 100,
                                 kLaidOutLevelIndex, "", [&](int64_t frame, engine::World& world) {
                                   if (frame == 89) walked = PlayerMovement::instance->Position().x - still.player.x;
                                   if (frame >= 88) loads.push_back(world.GetSystem<engine::SceneManager>().LoadCount());
                                   // Loaded at the end of the frame of the press: after
                                   // it the player stands at the start again.
                                   if (frame == 90) {
                                     EXPECT_NEAR(PlayerMovement::instance->Position().x, still.player.x, 0.05f);
                                   }
                                 });
  EXPECT_GT(walked, 0.5f);
  // One load, at the end of the frame of the key, and no other.
  ASSERT_EQ(loads.size(), 13u);
  EXPECT_EQ(loads[1], loads[0]);
  EXPECT_EQ(loads[2], loads[1] + 1) << "the frame of the key";
  EXPECT_EQ(loads.back(), loads[2]);
  EXPECT_NEAR(reloaded.player.x, still.player.x, 0.05f);
  EXPECT_NEAR(reloaded.player.z, still.player.z, 0.05f);
}

TEST_F(ScriptedInputTest, ARecordingReplaysToTheSameState) {
  const std::string first = dir_ + "/first.txt", second = dir_ + "/second.txt";
  const std::string script =
      "# a walk with the joystick, then with the keys\n"
      "5 pointer down 250 520\n"
      "7 pointer move 262.5 470.25\n"
      "30 pointer move 330 450\n"
      "90 pointer up 330 450\n"
      "100 key down Up\n"
      "120 key down Left\n"
      "160 key up Up\n"
      "170 key up Left\n"
      "180 pointer down 900 300\n"  // the right half: no joystick there
      "181 pointer up 900 300\n";
  const EndState original = Play(script, 240, kLaidOutLevelIndex, first);
  const EndState replayed = Play(ReadAll(first), 240, kLaidOutLevelIndex, second);
  EXPECT_EQ(ReadAll(first), ReadAll(second));
  EXPECT_NE(ReadAll(first).find("7 pointer move 262.5 470.25\n"), std::string::npos) << ReadAll(first);
  EXPECT_EQ(replayed.player, original.player);
  EXPECT_EQ(replayed.playerRotation, original.playerRotation);
  EXPECT_EQ(replayed.enemy, original.enemy);
  EXPECT_NE(original.player, Play("", 240).player) << "the walk must have moved the player";
}

// Escape pauses; the pause panel's Resume button, pressed and released by
// the pointer at its centre, lets the game run on.
TEST_F(ScriptedInputTest, EscapePausesAndTheResumeButtonPressedByThePointerRunsTheGameOn) {
  const std::string pause = "200 key down Escape\n201 key up Escape\n";
  // Where the button is, in window pixels (top-left origin), once paused.
  engine::Vec2 resume{-1, -1};
  Play(pause, 210, kLaidOutLevelIndex, "", [&](int64_t frame, engine::World& world) {
    if (frame != 210) return;
    GameManager& gm = *GameManager::instance;
    ASSERT_TRUE(gm.IsPaused());
    EXPECT_TRUE(gm.pauseScreen->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0001f);
    engine::SceneObject* button = world.FindByName("Resume Button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->ActiveInHierarchy());
    auto corners = button->GetComponent<engine::RectTransform>()->WorldCorners();
    const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    // The canvas's world units are the screen's pixels, y up.
    resume = {centre.x, world.GetSystem<engine::InputSystem>().ScreenSize().y - centre.y};
  });
  ASSERT_GE(resume.x, 0);
  const std::string at = std::to_string(resume.x) + " " + std::to_string(resume.y);

  double pausedTime = 0;
  Play(pause + "260 pointer down " + at + "\n262 pointer up " + at + "\n" + "300 key down Up\n", 400,
       kLaidOutLevelIndex, "", [&](int64_t frame, engine::World&) {
         GameManager& gm = *GameManager::instance;
         if (frame == 261) {
           EXPECT_TRUE(gm.IsPaused()) << "pressed, not yet released";
           pausedTime = gm.GameTime();
         }
         if (frame == 262) {
           EXPECT_FALSE(gm.IsPaused()) << "released on the button";
         }
         if (frame == 400) {
           EXPECT_FALSE(gm.IsPaused());
           EXPECT_FALSE(gm.pauseScreen->ActiveInHierarchy());
           EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
           // Running again: the clock goes on at its pace and the player walks.
           EXPECT_NEAR(gm.GameTime() - pausedTime, 138 / 60.0, 0.05);
         }
       });
  const EndState still = Play(pause, 400);
  const EndState resumed = Play(pause + "260 pointer down " + at + "\n262 pointer up " + at + "\n300 key down Up\n", 400);
  EXPECT_GT(resumed.player.z - still.player.z, 0.3f) << "the player walks once resumed";
}

// The program itself: what it plays from --input it writes to --record, in
// the frames it played them.
TEST(ProgramInputTest, TheProgramRecordsWhatItPlays) {
  const std::string dir = TempDir();
  const std::string played = "3 key down Left Shift\n4 pointer down 100.5 600\n9 pointer up 101 598.25\n"
                             "12 key up Left Shift\n";
  WriteAll(dir + "/input.txt", "# a comment\n" + played + "\n900 key down Up\n");
  app::Options o;
  o.headless = true;
  o.frames = 20;
  o.scene = kLaidOutLevelIndex;
  o.dataDir = dir;
  o.logLevel = engine::LogLevel::Warning;
  o.inputFile = dir + "/input.txt";
  o.recordFile = dir + "/record.txt";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::Run(o), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  std::string recorded = ReadAll(dir + "/record.txt");
  ASSERT_EQ(recorded.rfind('#', 0), 0u) << recorded;
  // After the heading, the "# run" lines of a recording that starts in a
  // level (how it started, for a replay), then the events.
  std::string events;
  std::istringstream lines(recorded.substr(recorded.find('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("# run ", 0) != 0) events += line + "\n";
  }
  EXPECT_NE(recorded.find("# run scene 2\n"), std::string::npos) << recorded;
  EXPECT_EQ(events, played);
  EXPECT_NE(err.find("input.txt: the run ended before the events from frame 900 on were played"), std::string::npos)
      << err;
  std::filesystem::remove_all(dir);
}

TEST(ProgramInputTest, ABadInputFileStopsTheRunBeforeItsFirstFrame) {
  const std::string dir = TempDir();
  struct Case {
    std::string text;  // empty: no file at all
    std::string message;
  } cases[] = {
      {"10 key down Escape\n# fine so far\n12 key down Nope\n", dir + "/input.txt:3: no key is named 'Nope'"},
      {"", dir + "/input.txt: cannot be read"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir + "/input.txt");
    if (!c.text.empty()) WriteAll(dir + "/input.txt", c.text);
    app::Options o;
    o.headless = true;
    o.frames = 5;
    o.dataDir = dir;
    o.inputFile = dir + "/input.txt";
    o.recordFile = dir + "/record.txt";
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::Run(o), 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("maze-escape: " + c.message + "\n"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/record.txt")) << "nothing ran, nothing was recorded";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
