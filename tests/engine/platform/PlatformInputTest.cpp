/*
 * Feeds made-up SDL events to a Platform and checks what reaches a World's InputSystem. Most tests
 * push events, call the fixture's Frame(), which pumps the queue into the world and then steps it,
 * and afterwards read key and pad state or the pointer events a listener collected. An observer
 * also turns the window events into script lines, which one test parses and delivers to a second
 * world to compare the two runs. SDL and the script lines measure Y from the top, the input system
 * from the bottom, so expected positions are flipped. The headless tests build their own Platform
 * and need no window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {
namespace {

// Events are pushed into SDL's queue as a window would deliver them.
class PlatformInputTest : public ::testing::Test {
 protected:
  // The two sides differ, so a mix-up of width and height shows in the positions.
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  // The skip returns before world_ is made, and the test body then does not run. TearDown still
  // does, and resetting an empty pointer is harmless.
  void SetUp() override {
    PlatformOptions options;
    options.offscreen = true;
    options.width = kWidth;
    options.height = kHeight;
    options.eventObserver = [this](const WindowEvent& e) { written_ += FormatWindowEvent(e) + "\n"; };
    platform_ = std::make_unique<Platform>(options);
    if (platform_->IsHeadless()) GTEST_SKIP() << "no window can be made here";
    world_ = std::make_unique<World>(WorldOptions{1.0 / 60});
    input().AddPointerListener([this](const PointerEvent& e) { pointer_.push_back(e); });
  }
  // The listener and the observer write into pointer_ and written_, which are declared last and so
  // would be destroyed first. Letting go of the world and the platform here ends both callbacks
  // while their targets still exist.
  void TearDown() override {
    world_.reset();
    platform_.reset();
  }

  InputSystem& input() { return world_->GetSystem<InputSystem>(); }
  // Pumping comes before the step so that events pushed by a test show in the state of that same
  // frame. The result is the pump's: false once the loop should end.
  bool Frame() {
    bool going = platform_->PumpEvents(*world_);
    world_->Step();
    return going;
  }

  // This function hides the Key enum inside the fixture, yet Key::W still works in the tests,
  // because a name before :: is looked up only among types and namespaces.
  static void Key(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    // SDL copies the event into its queue, so the local one may go out of scope.
    SDL_PushEvent(&e);
  }
  // Motion and button events are different members of SDL's union, so the one that belongs to the
  // type must be filled. X and Y are window pixels from the top left.
  static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // Unlike the mouse, a finger's place is given as fractions of the window, from 0 to 1.
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<Platform> platform_;
  std::unique_ptr<World> world_;
  std::vector<PointerEvent> pointer_;
  std::string written_;  // the events as the observer saw them, one a line
};

TEST_F(PlatformInputTest, KeysReachTheInputSystemWithoutRepeats) {
  Key(SDLK_w, true);
  Frame();
  EXPECT_TRUE(input().GetKeyDown(Key::W));
  EXPECT_TRUE(input().GetKey(Key::W));

  Key(SDLK_w, true, /*repeat=*/true);
  Frame();
  EXPECT_FALSE(input().GetKeyDown(Key::W)) << "a held key's repeats are not new presses";
  EXPECT_TRUE(input().GetKey(Key::W));

  // Both changes fall into one frame, and neither may hide the other.
  Key(SDLK_w, false);
  Key(SDLK_SPACE, true);
  Frame();
  EXPECT_TRUE(input().GetKeyUp(Key::W));
  EXPECT_TRUE(input().GetKeyDown(Key::Space));
}

TEST_F(PlatformInputTest, MouseIsPointerZeroInPixelsFromTheBottomLeft) {
  Mouse(SDL_MOUSEMOTION, 5, 5);  // not held: nothing
  Mouse(SDL_MOUSEBUTTONDOWN, 20, 10);
  Mouse(SDL_MOUSEMOTION, 30, 40);
  Mouse(SDL_MOUSEBUTTONUP, 50, 90);
  Frame();
  ASSERT_EQ(pointer_.size(), 3u);
  EXPECT_EQ(pointer_[0].type, PointerEvent::Type::Press);
  // 10 pixels below the top edge is 90 above the bottom one.
  EXPECT_EQ(pointer_[0].position, Vec2(20, kHeight - 10));
  EXPECT_EQ(pointer_[1].type, PointerEvent::Type::Move);
  EXPECT_EQ(pointer_[1].position, Vec2(30, kHeight - 40));
  EXPECT_EQ(pointer_[2].type, PointerEvent::Type::Release);
  EXPECT_EQ(pointer_[2].position, Vec2(50, kHeight - 90));
  for (const auto& e : pointer_) EXPECT_EQ(e.pointerId, 0);
}

TEST_F(PlatformInputTest, EachFingerIsItsOwnPointerUntilItLifts) {
  using T = PointerEvent::Type;
  // Finger 7 gets id 0 and finger 8 id 1. When 7 lifts, 9 takes the freed 0, and 10 gets 2 because
  // 8 still holds 1. Of the twelve events pushed, the mouse copy, the repeated landing and the
  // lift of finger 12 give nothing, which leaves nine.
  Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 75, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                 // a second finger
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                 // said twice: lands once
  Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
  Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);                   // the first lifts first
  Finger(SDL_FINGERMOTION, 8, 0.7f, 0.7f);
  Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f);                 // takes the freed 0
  Finger(SDL_FINGERDOWN, 10, 0.2f, 0.2f);                // the next free: 2
  Finger(SDL_FINGERUP, 8, 0.7f, 0.7f);
  Finger(SDL_FINGERUP, 12, 0.7f, 0.7f);                  // never landed: nothing
  Frame();
  struct Want {
    T type;
    int id;
    Vec2 at;  // fractions of the window, from the top-left
  } want[] = {
      {T::Press, 0, {0.25f, 0.75f}}, {T::Press, 1, {0.9f, 0.9f}},   {T::Move, 1, {0.8f, 0.8f}},
      {T::Move, 0, {0.5f, 0.5f}},    {T::Release, 0, {0.5f, 0.5f}}, {T::Move, 1, {0.7f, 0.7f}},
      {T::Press, 0, {0.1f, 0.1f}},   {T::Press, 2, {0.2f, 0.2f}},   {T::Release, 1, {0.7f, 0.7f}},
  };
  ASSERT_EQ(pointer_.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(pointer_[i].type, want[i].type) << i;
    EXPECT_EQ(pointer_[i].pointerId, want[i].id) << i;
    // Fractions such as 0.9f are not exact, hence the tolerance. The first press, at 0.25 and
    // 0.75, is expected at 50, 25.
    EXPECT_NEAR(pointer_[i].position.x, want[i].at.x * kWidth, 1e-3f) << i;
    EXPECT_NEAR(pointer_[i].position.y, (1 - want[i].at.y) * kHeight, 1e-3f) << i;
  }
  // Fingers 9 and 10 are still down and hold 0 and 2. Finger 8 has given back 1.
  EXPECT_TRUE(input().PointerHeld(0));
  EXPECT_FALSE(input().PointerHeld(1));
  EXPECT_TRUE(input().PointerHeld(2));
}

TEST_F(PlatformInputTest, TheMouseAndTheFirstFingerShareZero) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
  // The refused press is not made up for later, and its release gives nothing either. What remains
  // is the finger's press and release, the second mouse press and finger 8's press.
  Mouse(SDL_MOUSEBUTTONDOWN, 20, 10);  // pointer 0 is the finger's: waits
  Mouse(SDL_MOUSEBUTTONUP, 20, 10);
  Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  Mouse(SDL_MOUSEBUTTONDOWN, 20, 10);
  Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f);  // the mouse holds 0: this is 1
  Frame();
  ASSERT_EQ(pointer_.size(), 4u);
  EXPECT_EQ(pointer_[1].type, PointerEvent::Type::Release);
  EXPECT_EQ(pointer_[2].pointerId, 0);
  EXPECT_EQ(pointer_[2].position, Vec2(20, kHeight - 10));
  EXPECT_EQ(pointer_[3].pointerId, 1);
}

// A window's events, written down as the observer sees them and delivered
// again from that text, reach the game exactly as the first time.
TEST_F(PlatformInputTest, WindowEventsWrittenDownReplayTheSame) {
  // These are references, so both go on growing with each Frame() below. The replay uses another
  // world with its own listener and adds nothing to pointer_.
  const std::string& text = written_;
  const std::vector<PointerEvent>& first = pointer_;
  std::vector<PointerEvent> again;
  std::vector<bool> escapeDown;
  Key(SDLK_ESCAPE, true);
  Mouse(SDL_MOUSEBUTTONDOWN, 20, 10);
  Frame();
  escapeDown.push_back(input().GetKeyDown(Key::Escape));
  Key(SDLK_ESCAPE, false);
  Mouse(SDL_MOUSEMOTION, 30, 40);
  Mouse(SDL_MOUSEBUTTONUP, 50, 90);
  Frame();
  // An empty frame counts as well, which is why the fingers' lines carry frame 4.
  Frame();  // nothing
  Finger(SDL_FINGERDOWN, 3, 0.3f, 0.7f);
  Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 3, 0.35f, 0.65f);
  Finger(SDL_FINGERUP, 4, 0.5f, 0.5f);
  Frame();
  // The lines keep the window's own Y, so the press reads 20 10 and is not flipped. Positions
  // without a sure short form are built with FormatWindowEvent, while half the window is simply
  // 100 50.
  EXPECT_EQ(text,
            "1 key down Escape\n1 pointer down 20 10\n2 key up Escape\n2 pointer move 30 40\n"
            "2 pointer up 50 90\n" +
                FormatWindowEvent({4, WindowEvent::Kind::PointerDown, Key::Unknown, {0.3f * kWidth, 0.7f * kHeight}}) +
                "\n4 pointer down 100 50 1\n" +
                FormatWindowEvent({4, WindowEvent::Kind::PointerUp, Key::Unknown, {0.35f * kWidth, 0.65f * kHeight}}) +
                "\n4 pointer up 100 50 1\n");

  std::vector<WindowEvent> events;
  InputScriptError error;
  ASSERT_TRUE(ParseInputScript(text, events, error)) << error.reason;
  World replay(WorldOptions{1.0 / 60});
  replay.GetSystem<InputSystem>().AddPointerListener([&](const PointerEvent& e) { again.push_back(e); });
  std::size_t next = 0;
  // Events are delivered before the step, in the order Frame() uses. Frame 3 has none but is
  // stepped all the same, to keep the counts together.
  for (int frame = 1; frame <= 4; ++frame) {
    while (next < events.size() && events[next].frame == frame) platform_->Deliver(events[next++], replay);
    replay.Step();
    if (frame == 1) {
      EXPECT_TRUE(replay.GetSystem<InputSystem>().GetKeyDown(Key::Escape));
    } else if (frame == 2) {
      EXPECT_TRUE(replay.GetSystem<InputSystem>().GetKeyUp(Key::Escape));
    }
  }
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(again[i].type, first[i].type) << i;
    EXPECT_EQ(again[i].position, first[i].position) << i;
    EXPECT_EQ(again[i].pointerId, first[i].pointerId) << i;
  }
  // Comparing the runs only shows that they agree, so one position is also held against a known
  // value.
  EXPECT_EQ(first.at(0).position, Vec2(20, kHeight - 10));
  EXPECT_EQ(escapeDown, std::vector<bool>{true});
}

TEST_F(PlatformInputTest, SystemsLearnTheDrawableSize) {
  Frame();
  EXPECT_EQ(input().ScreenSize(), Vec2(kWidth, kHeight));
  EXPECT_EQ(world_->GetSystem<RenderSystem>().ScreenWidth(), kWidth);
  EXPECT_EQ(world_->GetSystem<RenderSystem>().ScreenHeight(), kHeight);
}

TEST_F(PlatformInputTest, ClosingTheWindowOrQuittingEndsTheLoop) {
  EXPECT_TRUE(Frame());
  world_->RequestQuit();
  EXPECT_FALSE(platform_->PumpEvents(*world_));

  // world_ has already been asked to quit and would end the loop by itself. A fresh world shows
  // that the SDL event alone is enough.
  auto other = std::make_unique<World>(WorldOptions{1.0 / 60});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(platform_->PumpEvents(*other));
}

// A pad made by SDL itself (a virtual joystick with the game-controller
// layout) goes through the same events as one on a cable: it is found when
// plugged in, its buttons and stick arrive under SDL's names, and pulling it
// out lets go of what it held.
TEST_F(PlatformInputTest, AGamepadPluggedInIsReadAndPulledOutLetsGo) {
  // SDL drops a pad's input while no window of ours has the focus, and an
  // offscreen one never does.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
  // The virtual button and axis are set through an open joystick, so the test keeps a handle of
  // its own.
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  Log::Clear();
  Frame();
  EXPECT_TRUE(Log::Contains("gamepad connected", LogLevel::Info));
  // Values set on a virtual joystick take effect at SDL's next joystick update, so two frames are
  // run before the state is read. -32768 is the lowest raw axis value and must arrive as exactly
  // -1.
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Frame();
  Frame();
  EXPECT_TRUE(input().GetPadButton(PadButton::A));
  EXPECT_EQ(input().GetPadAxis(PadAxis::LeftX), -1.0f);
  EXPECT_NE(written_.find(" pad button down a\n"), std::string::npos) << written_;
  EXPECT_NE(written_.find(" pad axis leftx -1\n"), std::string::npos) << written_;
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  Frame();
  Frame();
  EXPECT_FALSE(input().GetPadButton(PadButton::A)) << "a pad that is gone holds nothing";
  EXPECT_EQ(input().GetPadAxis(PadAxis::LeftX), 0.0f);
  EXPECT_TRUE(Log::Contains("gamepad disconnected", LogLevel::Info));
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

TEST(PlatformHeadlessTest, HeadlessHasNoWindowAndKeepsGoing) {
  PlatformOptions options;
  options.headless = true;
  options.width = 320;
  options.height = 240;
  Platform platform(options);
  World world(WorldOptions{1.0 / 60});
  EXPECT_TRUE(platform.IsHeadless());
  EXPECT_FALSE(platform.CanDraw());
  EXPECT_TRUE(platform.PumpEvents(world));
  platform.Present();  // nothing to show, no wait
  // The size comes from the options and is known after the pump, before any step.
  EXPECT_EQ(world.GetSystem<InputSystem>().ScreenSize(), Vec2(320, 240));
  world.Step();
  EXPECT_FALSE(world.GetSystem<RenderSystem>().CanDraw());
}

TEST(PlatformHeadlessTest, WithoutADisplayItSaysSoAndRunsHeadless) {
  // The override priority makes the hint win over an SDL_VIDEODRIVER set in the environment.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-display", SDL_HINT_OVERRIDE);
  Log::Clear();
  {
    // The inner block destroys the platform before the hint is put back.
    Platform platform(PlatformOptions{});
    World world(WorldOptions{1.0 / 60});
    EXPECT_TRUE(platform.IsHeadless());
    EXPECT_TRUE(platform.PumpEvents(world));
    world.Step();
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // One warning for the whole run: neither the pump nor the step adds another.
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(Log::Contains("running headless", LogLevel::Warning));
}

}  // namespace
}  // namespace engine
