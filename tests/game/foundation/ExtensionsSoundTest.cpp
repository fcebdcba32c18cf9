// Sound-effect playback on audio sources: which settings each variant
// applies, the one draw per playback, and the records that play nothing.
#include <gtest/gtest.h>

#include "RandomDraws.hpp"
#include "engine/core/World.hpp"
#include "game/foundation/ExtensionsSound.hpp"

using engine::AudioClip;
using engine::ClipRef;

namespace {

// Members are built in the order they are declared, and each one needs those above it: the speaker
// comes from the world, the source from the speaker, and the dynamic source refers to both. Keep
// that order when adding members.
class ExtensionsSoundTest : public ::testing::Test {
 protected:
  ClipRef a = AudioClip::Make("a", 1);
  ClipRef b = AudioClip::Make("b", 1);
  ClipRef c = AudioClip::Make("c", 1);
  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::SceneObject& speaker = world.CreateObject("speaker");
  engine::AudioSource& source = speaker.AddComponent<engine::AudioSource>();
  DynamicAudioSource dynamic{source, speaker.transform()};
};

}  // namespace

TEST_F(ExtensionsSoundTest, RecordPlaysTheDrawnClipWithItsSettings) {
  SFX sfx{{a, b, c}, 0.7f, -2.0f, true};
  // The recorder starts before the call under test, since it sees just the draws made while it
  // lives.
  RandomDraws seen;
  Extensions::Play(source, sfx);
  ASSERT_EQ(seen.draws.size(), 1u);
  EXPECT_EQ(seen.draws[0].kind, engine::RandomDraw::Kind::Int);
  // The bound is exclusive: three clips give a result of 0, 1 or 2, which is then the index into
  // the record.
  EXPECT_EQ(seen.draws[0].max, 3);
  EXPECT_EQ(source.clip, sfx.clip[static_cast<size_t>(seen.draws[0].result)]);
  EXPECT_FLOAT_EQ(source.volume, 0.7f);
  EXPECT_FLOAT_EQ(source.pitch, -2.0f);
  EXPECT_TRUE(source.loop);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(ExtensionsSoundTest, OneClipRecordStillMakesOneDrawEachPlayback) {
  SFX sfx{{b}};
  RandomDraws seen;
  Extensions::Play(source, sfx);
  Extensions::Play(source, sfx, 0.5f);
  EXPECT_EQ(seen.draws.size(), 2u);
  EXPECT_EQ(source.clip, b);
}

TEST_F(ExtensionsSoundTest, MultiplierScalesTheRecordVolumeAndPitchCanBeGiven) {
  SFX sfx{{a}, 0.8f, 1.5f};
  Extensions::Play(source, sfx, 0.5f);
  EXPECT_FLOAT_EQ(source.volume, 0.4f);
  EXPECT_FLOAT_EQ(source.pitch, 1.5f);
  // The multiplier works on the record's volume, not on what the source already has: a second call
  // at 0.5 gives 0.4 again, not 0.2.
  Extensions::Play(source, sfx, 0.5f, 0.25f);
  EXPECT_FLOAT_EQ(source.volume, 0.4f);
  EXPECT_FLOAT_EQ(source.pitch, 0.25f);
}

TEST_F(ExtensionsSoundTest, LoopingIsSwitchedOffAgainByANonLoopingRecord) {
  SFX loops{{a}, 1, 1, true};
  // This record leaves its loop flag at the default, which must overwrite the true set by the one
  // before.
  SFX once{{b}};
  Extensions::Play(source, loops);
  EXPECT_TRUE(source.loop);
  Extensions::Play(source, once);
  EXPECT_FALSE(source.loop);
}

TEST_F(ExtensionsSoundTest, EmptyRecordChangesNothingAndMakesNoDraw) {
  source.clip = a;
  source.volume = 0.3f;
  source.loop = true;
  speaker.transform().SetPosition({1, 2, 3});
  RandomDraws seen;
  Extensions::Play(source, SFX{});
  // The position is checked below because an empty record has to stop PlaySound before it moves
  // the transform.
  Extensions::PlaySound(dynamic, SFX{}, {9, 9, 9});
  EXPECT_TRUE(seen.draws.empty());
  EXPECT_EQ(source.clip, a);
  EXPECT_FLOAT_EQ(source.volume, 0.3f);
  EXPECT_TRUE(source.loop);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(speaker.transform().Position(), (engine::Vec3{1, 2, 3}));
}

TEST_F(ExtensionsSoundTest, IndexPicksWithoutDrawingAndRaisesOutsideTheRecord) {
  SFX sfx{{a, b}, 0.6f};
  RandomDraws seen;
  // The argument's type picks the variant: an int is a clip index, a float such as 0.5f is a
  // volume multiplier. Writing 1.0f here would bring back the random draw.
  Extensions::Play(source, sfx, 1);
  EXPECT_TRUE(seen.draws.empty());
  EXPECT_EQ(source.clip, b);

  // Stopping first lets the last check show that none of the failing calls started playback.
  source.Stop();
  for (int bad : {2, -1}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Extensions::Play(source, sfx, bad), engine::IndexOutOfRange);
  }
  // Unguarded variants treat an empty record like a bad index and leave the
  // source as it was.
  source.volume = 0.9f;
  // With a multiplier an empty record raises, whereas the calls without one return quietly.
  EXPECT_THROW(Extensions::Play(source, SFX{}, 0.5f), engine::IndexOutOfRange);
  EXPECT_FLOAT_EQ(source.volume, 0.9f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(ExtensionsSoundTest, PlaySoundMovesTheTransformBeforeApplyingTheRecord) {
  SFX sfx{{a}, 0.8f};
  Extensions::PlaySound(dynamic, sfx, {4, 0, -2}, 0.5f);
  EXPECT_EQ(speaker.transform().Position(), (engine::Vec3{4, 0, -2}));
  EXPECT_FLOAT_EQ(source.volume, 0.4f);
  EXPECT_TRUE(source.isPlaying());

  // The move comes first, so it stands even when the record then fails.
  EXPECT_THROW(Extensions::PlaySound(dynamic, sfx, {7, 7, 7}, 3), engine::IndexOutOfRange);
  EXPECT_EQ(speaker.transform().Position(), (engine::Vec3{7, 7, 7}));

  // A default-built DynamicAudioSource refers to no source or transform.
  DynamicAudioSource unset;
  EXPECT_THROW(Extensions::PlaySound(unset, sfx, {0, 0, 0}), engine::MissingReference);
}

TEST_F(ExtensionsSoundTest, BareClipVariantsSetOnlyWhatTheyName) {
  source.volume = 0.3f;
  source.loop = true;
  Extensions::Play(source, c);
  EXPECT_EQ(source.clip, c);
  EXPECT_FLOAT_EQ(source.volume, 0.3f);
  EXPECT_TRUE(source.loop);
  Extensions::Play(source, a, 0.6f);
  EXPECT_FLOAT_EQ(source.volume, 0.6f);
  // Nothing in this test sets the pitch, so this is still the value the source started with.
  EXPECT_FLOAT_EQ(source.pitch, 1.0f);
  EXPECT_TRUE(source.isPlaying());
}
