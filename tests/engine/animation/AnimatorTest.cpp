// Animator parameters: declared defaults, triggers that wait to be taken,
// Rebind, and content mistakes that warn instead of stopping the game.
#include <gtest/gtest.h>

#include "engine/animation/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

using namespace engine;
using Kind = AnimatorParameterKind;

namespace {

// Each test gets a new world and an animator with one parameter of each kind, so it starts from
// declared defaults.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared between tests; clearing it lets a test count or search only its own
    // warnings.
    Log::Clear();
    // Defaults are passed as numbers whatever the kind: 1 makes the bool true and 2 makes the int
    // 2. The trigger is given none and starts unset.
    animator.AddParameter("Speed", Kind::Float, 0.5);
    animator.AddParameter("Hidden", Kind::Bool, 1);
    animator.AddParameter("Pose", Kind::Int, 2);
    animator.AddParameter("Attack", Kind::Trigger);
  }

  World world{WorldOptions{1.0 / 60}};
  // Must stay below world, since members are initialised in order and this one is created inside
  // it.
  Animator& animator = world.CreateObject("enemy").AddComponent<Animator>();
};

}  // namespace

TEST_F(AnimatorTest, ReadsGiveTheDeclaredDefaultsUntilSet) {
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
  EXPECT_TRUE(animator.GetBool("Hidden"));
  EXPECT_EQ(animator.GetInteger("Pose"), 2);
  EXPECT_FALSE(animator.IsTriggerSet("Attack"));
  EXPECT_FLOAT_EQ(animator.speed, 1.0f);

  animator.SetFloat("Speed", 3.25f);
  animator.SetBool("Hidden", false);
  animator.SetInteger("Pose", -7);
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 3.25f);
  EXPECT_FALSE(animator.GetBool("Hidden"));
  EXPECT_EQ(animator.GetInteger("Pose"), -7);
  // Access under the declared kind must be silent; a warning here would mean a correct call was
  // taken for a mistake.
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST_F(AnimatorTest, RebindRestoresEveryDefaultAndClearsTriggersButKeepsSpeed) {
  animator.SetFloat("Speed", 9);
  animator.SetBool("Hidden", false);
  animator.SetInteger("Pose", 5);
  animator.SetTrigger("Attack");
  animator.speed = 0;
  animator.Rebind();
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
  EXPECT_TRUE(animator.GetBool("Hidden"));
  EXPECT_EQ(animator.GetInteger("Pose"), 2);
  EXPECT_FALSE(animator.IsTriggerSet("Attack"));
  // Speed is a public member and not a declared parameter, so the 0 set above survives instead of
  // returning to 1.
  EXPECT_FLOAT_EQ(animator.speed, 0.0f);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilResetOrConsumedOnce) {
  animator.SetTrigger("Attack");
  animator.SetTrigger("Attack");  // setting twice is still one pending trigger
  EXPECT_TRUE(animator.IsTriggerSet("Attack"));
  // A frame passes with nobody taking the trigger, which shows that it does not expire by itself.
  world.Step();
  EXPECT_TRUE(animator.IsTriggerSet("Attack"));
  // Consuming reports the trigger and clears it in one call, so the second call gives false even
  // though the trigger was set twice.
  EXPECT_TRUE(animator.ConsumeTrigger("Attack"));
  EXPECT_FALSE(animator.ConsumeTrigger("Attack"));

  animator.SetTrigger("Attack");
  animator.ResetTrigger("Attack");
  EXPECT_FALSE(animator.IsTriggerSet("Attack"));
}

TEST_F(AnimatorTest, UndeclaredOrMistypedNamesWarnChangeNothingAndReadAsZero) {
  animator.SetFloat("Missing", 4);
  EXPECT_FLOAT_EQ(animator.GetFloat("Missing"), 0.0f);
  EXPECT_FALSE(animator.GetBool("Missing"));
  EXPECT_EQ(animator.GetInteger("Missing"), 0);
  animator.SetTrigger("Missing");
  EXPECT_FALSE(animator.IsTriggerSet("Missing"));
  EXPECT_FALSE(animator.ConsumeTrigger("Missing"));
  EXPECT_TRUE(Log::Contains("'Missing' does not exist", LogLevel::Warning));

  // The default is true, so if this write went through as 0 the next read would be false.
  animator.SetFloat("Hidden", 0);  // a bool, not a float
  EXPECT_TRUE(animator.GetBool("Hidden"));
  EXPECT_EQ(animator.GetInteger("Speed"), 0);
  EXPECT_TRUE(Log::Contains("'Hidden' is a bool, not a float", LogLevel::Warning));
  // The failed writes above must not have declared the name as a side effect.
  EXPECT_FALSE(animator.HasParameter("Missing"));
}

TEST_F(AnimatorTest, RedeclaringReplacesKindAndDefault) {
  animator.SetFloat("Speed", 2);
  // An int default is rounded, not truncated: 2.6 becomes 3. It also replaces the 2 set just
  // before.
  animator.AddParameter("Speed", Kind::Int, 2.6);
  EXPECT_EQ(animator.GetInteger("Speed"), 3);
  // Goes back to the new default of 3, which shows the old float default of 0.5 is gone.
  animator.Rebind();
  EXPECT_EQ(animator.GetInteger("Speed"), 3);
}
