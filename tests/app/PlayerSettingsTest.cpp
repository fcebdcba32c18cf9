// The settings panel played through scripted input in the program: a change
// of the effects volume is stored, shown again by the next run, and scales
// what the mixer is handed, while the music keeps its own fader.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/Options.hpp"
#include "app/Program.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/SettingsStore.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/GameManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/screens/MenuScene.hpp"
#include "game/screens/SettingsPanel.hpp"
#include "game/sounds/Sounds.hpp"
#include "support/TempDir.hpp"

namespace {

// Key taps two frames apart, from `frame` on.
struct Taps {
  int64_t frame;
  std::string text;
  Taps& Tap(const char* key, int times = 1) {
    for (int i = 0; i < times; ++i, frame += 2)
      text += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
    return *this;
  }
};

// A session of the program, stopped after its last frame with its world
// still there to look at.
struct ProgramRun {
  ProgramRun(const TempDir& dir, int scene, const std::string& script, int64_t frames) {
    std::ofstream(dir / "input.txt") << script;
    options.headless = true;
    options.dataDir = dir.Path();
    options.scene = scene;
    options.frames = frames;
    options.inputFile = dir / "input.txt";
    options.logLevel = engine::LogLevel::Warning;
    session = std::make_unique<app::Session>(options);
    EXPECT_FALSE(session->Start().has_value());
    while (session->Frame()) {
    }
  }
  ~ProgramRun() { EXPECT_EQ(session->Finish(), 0); }
  engine::World& world() { return *engine::World::CurrentOrNull(); }
  SettingsPanel& panel() { return *world().FindObjectOfType<SettingsPanel>(true); }

  app::Options options;
  std::unique_ptr<app::Session> session;
};

// The gain the mixer would be handed for a source of `group` playing at
// full volume in the run's world.
float MixedGain(engine::World& world, engine::AudioGroup group) {
  auto& o = world.CreateObject("Probe");
  auto& source = o.AddComponent<engine::AudioSource>();
  source.clip = sounds::ButtonClick();
  // Made now: a clip made in code joins the mix only once its samples exist.
  sounds::ButtonClick()->Samples();
  source.group = group;
  source.Play();
  std::vector<engine::VoiceState> voices;
  engine::SnapshotSources(world.GetSystem<engine::AudioSystem>(), voices);
  for (const auto& v : voices) {
    if (v.id == reinterpret_cast<std::uintptr_t>(&source)) return v.gain;
  }
  ADD_FAILURE() << "the probe is not playing";
  return -1;
}

TEST(PlayerSettingsTest, TheEffectsVolumeSetOnTheMenuIsKeptAndTheMixerFollowsIt) {
  TempDir dir("maze-settings");
  {
    // Down to Settings, Enter; down to Effects, Left three times.
    Taps t{5};
    t.Tap("Down", 5).Tap("Return").Tap("Down", 2).Tap("Left", 3);
    ProgramRun first(dir, kMainMenuIndex, t.text, t.frame + 5);
    SettingsPanel& panel = first.panel();
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.Focus(), SettingsPanel::EffectsVolume);
    EXPECT_EQ(panel.sliders[SettingsPanel::EffectsVolume]->valueText->text, "70%");
    EXPECT_NEAR(MixedGain(first.world(), engine::AudioGroup::Effects), 0.7f, 1e-6f) << "applied at once";
  }
  {
    engine::SettingsStore store(dir.Path());
    EXPECT_NEAR(store.GetFloat("volume-effects", -1), 0.7f, 1e-6f);
    EXPECT_FALSE(store.HasKey("volume-music")) << "only what was changed is written";
  }
  // The next run, in a level: pause, Settings (second on the pause screen).
  Taps t{200};
  t.Tap("Escape").Tap("Down").Tap("Return");
  ProgramRun second(dir, kLaidOutLevelIndex, t.text, t.frame + 5);
  SettingsPanel& panel = second.panel();
  ASSERT_TRUE(panel.IsOpen());
  EXPECT_EQ(panel.sliders[SettingsPanel::EffectsVolume]->valueText->text, "70%") << "kept across runs";
  EXPECT_EQ(panel.sliders[SettingsPanel::MusicVolume]->valueText->text, "100%");
  EXPECT_NEAR(MixedGain(second.world(), engine::AudioGroup::Effects), 0.7f, 1e-6f);
  EXPECT_NEAR(MixedGain(second.world(), engine::AudioGroup::Music), 1.0f, 1e-6f);
}

TEST(PlayerSettingsTest, AFingerOnASliderSetsTheValueUnderItAndDragsIt) {
  TempDir dir("maze-settings");
  Taps t{5};
  t.Tap("Down", 5).Tap("Return");
  // The master volume's track spans x 567 to 940 of the 1280 x 720 window,
  // at y 160.
  const int64_t f = t.frame + 5;
  t.text += std::to_string(f) + " pointer down 660 160\n";
  {
    ProgramRun pressed(dir, kMainMenuIndex, t.text, f + 1);
    EXPECT_EQ(pressed.panel().Focus(), SettingsPanel::MasterVolume) << "the touched row is chosen";
    EXPECT_EQ(pressed.panel().sliders[SettingsPanel::MasterVolume]->valueText->text, "25%");
    EXPECT_NEAR(pressed.world().GetSystem<engine::AudioSystem>().volume, 0.25f, 0.01f) << "applied at once";
  }
  t.text += std::to_string(f + 2) + " pointer move 1100 170\n";  // past the end, off the track
  {
    ProgramRun dragged(dir, kMainMenuIndex, t.text, f + 3);
    EXPECT_EQ(dragged.panel().sliders[SettingsPanel::MasterVolume]->valueText->text, "100%");
  }
  t.text += std::to_string(f + 4) + " pointer move 500 160\n" + std::to_string(f + 6) + " pointer up 500 160\n";
  ProgramRun released(dir, kMainMenuIndex, t.text, f + 8);
  EXPECT_EQ(released.panel().sliders[SettingsPanel::MasterVolume]->valueText->text, "0%");
  EXPECT_EQ(engine::Settings::Store().GetFloat("volume-master", -1), 0.0f);
}

TEST(PlayerSettingsTest, EscapeClosesThePanelAndLeavesThePauseScreenUp) {
  TempDir dir("maze-settings");
  Taps t{200};
  t.Tap("Escape").Tap("Down").Tap("Return").Tap("Escape");
  ProgramRun run(dir, kLaidOutLevelIndex, t.text, t.frame + 5);
  EXPECT_FALSE(run.panel().IsOpen());
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_TRUE(GameManager::instance->IsPaused()) << "the Escape that closed the panel did not resume";
}

TEST(PlayerSettingsTest, ChoicesStepAndStoredNonsenseReadsAsTheDefault) {
  TempDir dir("maze-settings");
  {
    engine::SettingsStore store(dir.Path());
    store.SetString("volume-master", "loud");
    store.SetInt("hints", 7);
    store.SetFloat("volume-music", 4.0f);
  }
  // Down to Settings, Enter; to Difficulty, Right (hard), Right (stays);
  // Down, Enter: hints off; Down, Enter: a light picture; Down, Enter: the
  // frame rate shown.
  Taps t{5};
  t.Tap("Down", 5).Tap("Return").Tap("Down", 3).Tap("Right", 2);
  t.Tap("Down").Tap("Return").Tap("Down").Tap("Return").Tap("Down").Tap("Return");
  ProgramRun run(dir, kMainMenuIndex, t.text, t.frame + 40);
  SettingsPanel& panel = run.panel();
  EXPECT_EQ(panel.sliders[SettingsPanel::MasterVolume]->valueText->text, "100%");
  EXPECT_EQ(panel.sliders[SettingsPanel::MusicVolume]->valueText->text, "100%") << "clamped";
  EXPECT_EQ(panel.values[SettingsPanel::Difficulty]->text, "Hard");
  EXPECT_EQ(panel.values[SettingsPanel::Hints]->text, "Off") << "7 read as on, then stepped";
  EXPECT_EQ(panel.values[SettingsPanel::Picture]->text, "Light");
  EXPECT_EQ(panel.values[SettingsPanel::FrameRate]->text, "Shown");
  engine::SettingsStore& store = engine::Settings::Store();
  EXPECT_EQ(store.GetString("difficulty"), "hard");
  EXPECT_EQ(store.GetInt("hints", -1), 0);
  EXPECT_EQ(store.GetString("picture-quality"), "light");
  EXPECT_EQ(store.GetInt("frame-rate", -1), 1);
  engine::Text* readout = nullptr;
  for (engine::Text* t : run.world().FindObjectsOfType<engine::Text>()) {
    if (t->text.find("fps") != std::string::npos) readout = t;
  }
  ASSERT_NE(readout, nullptr) << "the frame rate shows in its corner";
  EXPECT_EQ(readout->text, "60 fps") << "a fixed 1/60 s a frame";
  EXPECT_FALSE(run.world().GetSystem<engine::RenderSystem>().settings.antialiasing) << "a light picture";
}

}  // namespace
