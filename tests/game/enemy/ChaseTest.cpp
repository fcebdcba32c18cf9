// The enemy's chase, catch and hearing in a small laid-out level.
#include <gtest/gtest.h>

#include "support/LaidOutLevel.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

namespace {

// North row first:   A A B      A has three cells and doors to B and C;
//                    A C B      B (two cells) and C (one) a door each.
// (1, 0) in C lies behind a wall from (1, 1) in A.
const char* kLaidOut = R"({
  "components": {"GameManager": {"hideRooms": false, "playerLifes": 2}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "layout": {
    "rows": ["AAB",
             "ACB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}, {"id": "C", "settings": 0}],
    "doors": [[[1, 1], [2, 1]], [[0, 0], [1, 0]]],
    "start": [0, 1]
  }
})";

// Rows are listed north first, so the last string is z = 0: (1, 0) is the C of "ACB" and (0, 1)
// the first A of "AAB". East is +x and south is -z.
const Vec3 kEast{1, 0, 0};
const Vec3 kSouth{0, 0, -1};

// Every test gets its own world at 60 frames a second, so frame counts below read as sixtieths of
// a second.
class ChaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The catch count is kept in Settings rather than in the world, so it has to be cleared or a
    // count from an earlier test would add to this one's.
    engine::Settings::DeleteKey(RipperAI::kCatchesKey);
    LoadLaidOutLevel(world, kLaidOut, 5);
    world.Step();
    world.Step();
    ASSERT_NE(RipperAI::instance, nullptr);
    ai = RipperAI::instance;
    player = PlayerMovement::instance;
    // Whatever the enemy began in the two steps above is stopped and its path dropped, so a
    // routine found running later was started by the test or by the enemy's reaction to it.
    ai->StopAllRoutines();
    ai->agent->ResetPath();
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }

  // Throws when no cell has these coordinates, so a mistyped cell stops the test here instead of
  // handing on a null pointer.
  MazeCell& Cell(int x, int z) const {
    for (MazeCell* c : Maze::instance->sceneObject().GetComponentsInChildren<MazeCell>(true)) {
      if (c->coordinates == IntVector2(x, z)) return *c;
    }
    throw engine::MissingReference();
  }
  // Positions and facing are set before DoPlayerCalculations, so what it works out comes from the
  // new places and not from those of an earlier case.
  void Place(Vec3 enemy, Vec3 facing, Vec3 playerAt) {
    player->SetPosition(playerAt + Vec3(0, 0.02f, 0));
    ai->tform().SetPosition(enemy);
    ai->SetLookDirection(facing, 0);
    ai->DoPlayerCalculations();
  }
  // Frames until `done`, at most `limit`.
  template <class Done>
  int StepUntil(Done done, int limit) {
    // The condition is tested before each step, so 0 comes back if it already holds. A result
    // equal to the limit may be a success on the last frame or a timeout, so callers check the
    // condition again.
    int frames = 0;
    while (!done() && frames < limit) {
      world.Step();
      ++frames;
    }
    return frames;
  }
  // The enemy's own watch over a long idle: nothing but its eyes at work.
  void Watch() { ai->idleRoutine = ai->StartRoutine(ai->Idle(false, 0, 1000)); }
  // Measures from where the agent is heading, not from where the enemy stands.
  float DestinationTo(Vec3 p) const { return engine::math::Distance(ai->agent->destination(), p); }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  RipperAI* ai = nullptr;
  PlayerMovement* player = nullptr;
};

}  // namespace

TEST_F(ChaseTest, SightOfThePlayerEndsTheCalmRoutinesAndStartsAChaseAtChaseSpeed) {
  // Across the room: seen, not yet within reach.
  Place(Cell(0, 1).Position() - Vec3(0.3f, 0, 0), kEast, Cell(1, 1).Position() + Vec3(0.3f, 0, 0));
  player->IsHidden = false;
  Watch();
  // The limit is two seconds, and the 25 frames required below are about 0.42 s.
  const int frames = StepUntil([&] { return ai->isChasing; }, 120);
  ASSERT_TRUE(ai->isChasing);
  EXPECT_GE(frames, 25) << "not before the detection time";
  EXPECT_FALSE(ai->idleRoutine.IsRunning());
  EXPECT_TRUE(ai->chaseRoutine.IsRunning());
  EXPECT_EQ(ai->roomChecksCounter, 0);
  // Speed and destination are read one frame after the detection, once the chase has had a step to
  // run.
  world.Step();
  EXPECT_FLOAT_EQ(ai->speed, ai->chaseSpeed);
  EXPECT_LT(DestinationTo(player->Position()), 0.1f);
  // It closes in while the player stands.
  const float before = ai->playerDistance;
  for (int i = 0; i < 20; ++i) world.Step();
  EXPECT_LT(ai->playerDistance, before);
}

// The hidden case comes first and the visible one repeats it from the same places, which shows
// that hiding, and not the distance or the facing, kept the chase from starting.
TEST_F(ChaseTest, AHiddenPlayerInPlainViewIsNotChasedBySight) {
  Place(Cell(0, 1).Position(), kEast, Cell(1, 1).Position());
  struct Case {
    bool hidden;
    bool chased;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    ai->isChasing = false;
    ai->StopAllRoutines();
    player->IsHidden = c.hidden;
    Watch();
    bool chased = false;
    for (int i = 0; i < 90; ++i) {
      world.Step();
      // Remembered across frames, because a chase may start and end in a catch within these 90
      // frames, and a catch clears isChasing.
      chased = chased || ai->isChasing;
    }
    EXPECT_EQ(chased, c.chased) << (c.hidden ? "hidden" : "in view");
  }
}

TEST_F(ChaseTest, ACatchWithinReachEndsTheGameOnceAndTakesTheEnemyOut) {
  GameManager& gm = *GameManager::instance;
  struct Case {
    const char* what;
    bool hidden;
    float lockerCatches;  // a hidden player caught counts for the lockers
  } cases[] = {{"in view", false, 0}, {"hidden within reach", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous round's catch took away the player's control and switched the enemy's object
    // off, so both are restored before the next one.
    player->ResetPlayer();
    ai->sceneObject().SetActive(true);
    ai->StopAllRoutines();
    // Read anew each round, since the first catch has already cost a life.
    const int lives = gm.PlayerLifes();
    int catches = 0;
    auto id = player->onPlayerCatched.AddListener([&] { ++catches; });
    // Hidden: an arm's length from the enemy, which a chase reaches without sight.
    const Vec3 from = Cell(0, 1).Position();
    Place(from, kEast, c.hidden ? from + Vec3(0.3f, 0, 0) : Cell(1, 1).Position());
    player->IsHidden = c.hidden;
    // The chase is started by hand, since the enemy's eyes would not start one on a hidden player.
    ai->isChasing = true;
    ai->OnPlayerDetected();
    StepUntil([&] { return player->IsCatched; }, 300);
    ASSERT_TRUE(player->IsCatched);
    EXPECT_LE(ai->playerDistance, ai->catchDistance.max);
    EXPECT_FALSE(ai->sceneObject().ActiveSelf());
    EXPECT_FALSE(ai->isChasing);
    EXPECT_FALSE(player->canControl);
    // Half a second more, so that a second catch or a second lost life would show in the counts.
    for (int i = 0; i < 30; ++i) world.Step();
    EXPECT_EQ(catches, 1);
    EXPECT_EQ(gm.PlayerLifes(), lives - 1) << "one game over";
    EXPECT_TRUE(gm.jumpScare->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat(RipperAI::kCatchesKey, 0), c.lockerCatches);
    // The listener holds a reference to this round's catches, so it must go before that variable
    // does.
    player->onPlayerCatched.RemoveListener(id);
    // Put away so that the next round's check can only pass if its own catch brings the jump scare
    // up.
    gm.jumpScare->SetActive(false);
  }
}

TEST_F(ChaseTest, APlayerOutOfSightLongerThanTheDrawnTimeIsLostAndSearchedFor) {
  // Equal ends fix the drawn time at one second, or 60 frames, which is why the count below must
  // lie between 59 and 62.
  ai->lostPlayerTime = FloatRange{1, 1};
  // Behind a wall and held in place (no speed): never seen, never reached.
  ai->chaseSpeed = 0;
  ai->sneakSpeed = 0;
  Place(Cell(1, 0).Position(), kSouth, Cell(1, 1).Position());
  ai->isChasing = true;
  ai->OnPlayerDetected();
  const int frames = StepUntil([&] { return !ai->isChasing; }, 200);
  ASSERT_FALSE(ai->isChasing);
  EXPECT_GE(frames, 59) << "only after the whole second";
  EXPECT_LE(frames, 62);
  EXPECT_FALSE(ai->chaseRoutine.IsRunning());
  EXPECT_TRUE(ai->runRoutine.IsRunning());
  EXPECT_EQ(ai->chaseTime, 0);
  EXPECT_LT(DestinationTo(ai->GetCellPosition(Cell(1, 1))), 0.05f) << "the search starts at the player's cell";

  // Let it go: it searches (the player stays hidden) and goes back to its patrol.
  player->IsHidden = true;
  // It needs its speed back to reach the cells it searches.
  ai->chaseSpeed = 1.15f;
  ai->sneakSpeed = 0.8f;
  bool searched = false;
  // Up to 25 seconds pass, so the search may well be over by the end; the flag keeps that it ran.
  for (int i = 0; i < 1500; ++i) {
    world.Step();
    searched = searched || ai->roomCheckRoutine.IsRunning();
  }
  EXPECT_TRUE(searched);
  EXPECT_FALSE(ai->isChasing);
  EXPECT_FALSE(player->IsCatched);
  // The patrol can be at any of its stages when the loop stops, so one running routine of the
  // three is enough.
  EXPECT_TRUE(ai->idleRoutine.IsRunning() || ai->walkRoutine.IsRunning() || ai->runRoutine.IsRunning());
}

TEST_F(ChaseTest, APlayersNoiseSendsItToThePlayersCellAndItsOwnNoiseDoesNot) {
  NoizeVizualisator& pool = *NoizeVizualisator::instance;
  struct Case {
    bool isPlayer;
    bool heard;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isPlayer ? "the player's noise" : "the enemy's noise");
    ai->StopAllRoutines();
    ai->agent->ResetPath();
    // Hearing a noise sets the counter to 0, so a -1 still there afterwards shows that the noise
    // was ignored.
    ai->roomChecksCounter = -1;
    // Facing away from the wall between them: it can only hear.
    Place(Cell(1, 0).Position(), kSouth, Cell(1, 1).Position());
    player->IsHidden = false;
    // Both waves start at the enemy's own position and differ only in isPlayer. The heard one
    // still sends it to (1, 1), the player's cell, and not to the wave's centre.
    ASSERT_NE(pool.DrawNoizeWave(ai->tform().Position(), 1, 3.5f, 3, c.isPlayer), nullptr);
    for (int i = 0; i < 5; ++i) world.Step();
    EXPECT_EQ(ai->runRoutine.IsRunning(), c.heard);
    EXPECT_EQ(ai->roomChecksCounter, c.heard ? 0 : -1);
    if (c.heard) {
      EXPECT_LT(DestinationTo(ai->GetCellPosition(Cell(1, 1))), 0.05f);
      EXPECT_NE(ai->laughSource->clip, nullptr) << "it laughs at what it heard";
    }
    for (int i = 0; i < 120; ++i) world.Step();  // the wave fades out
  }
}

// Room A has three cells and B two. Three asked of A gives three runs, three asked of B gives one,
// and two asked of B gives two, so only a request larger than the room drops to one.
TEST_F(ChaseTest, ARoomSearchVisitsAsManyCellsAsAskedOrOneInASmallerRoom) {
  struct Case {
    int x, z;  // a cell of the room
    int asked, expected;
  } cases[] = {{0, 1, 3, 3}, {2, 1, 3, 1}, {2, 1, 2, 2}};
  for (const Case& c : cases) {
    ai->StopAllRoutines();
    ai->isChasing = false;
    player->IsHidden = true;  // a search, not a chase
    ai->runChance = 0;        // the idles' patrol legs walk, so every run is the search's
    MazeRoom& room = *Cell(c.x, c.z).room;
    ai->tform().SetPosition(ai->GetCellPosition(Cell(c.x, c.z)));
    auto search = ai->StartRoutine(ai->CheckRoom(room, c.asked));
    int runs = 0;
    engine::RoutineHandle last;
    for (int i = 0; i < 3000 && search.IsRunning(); ++i) {
      world.Step();
      // One run lasts many frames, so it is counted only when the handle differs from the last one
      // counted.
      if (ai->runRoutine.IsRunning() && !(ai->runRoutine == last)) {
        last = ai->runRoutine;
        ++runs;
      }
    }
    EXPECT_FALSE(search.IsRunning());
    EXPECT_EQ(runs, c.expected) << c.asked << " asked of " << room.cells.size() << " cells";
    EXPECT_EQ(ai->roomChecksCounter, 0);
  }
}

TEST_F(ChaseTest, ANoiseIsIgnoredWhileChasingHidingOrOnceThePlayerIsCaught) {
  struct Case {
    const char* what;
    bool chasing, hiding, caught;
  } cases[] = {{"chasing", true, false, false}, {"hiding", false, true, false}, {"caught", false, false, true}};
  Place(Cell(1, 0).Position(), kSouth, Cell(1, 1).Position());
  for (const Case& c : cases) {
    ai->StopAllRoutines();
    ai->roomChecksCounter = -1;
    ai->isChasing = c.chasing;
    // All three flags are written each round, which also clears the one set by the round before.
    ai->SetHindingState(c.hiding);
    player->IsCatched = c.caught;
    ai->CheckNoize();
    EXPECT_FALSE(ai->runRoutine.IsRunning()) << c.what;
    EXPECT_EQ(ai->roomChecksCounter, -1) << c.what;
  }
  // Hiding widens the view; a detection leaves the hiding state.
  player->IsCatched = false;
  ai->isChasing = false;
  ai->SetHindingState(true);
  // The two ranges are used from opposite ends: hiding takes the widest angle and the shortest
  // detection time, the normal state the narrowest angle and the longest time.
  EXPECT_FLOAT_EQ(ai->curSeeAngle, ai->seeAngle.max);
  EXPECT_FLOAT_EQ(ai->curDetectTime, ai->detectTime.min);
  ai->OnPlayerDetected();
  EXPECT_FALSE(ai->IsHiding);
  EXPECT_FLOAT_EQ(ai->curSeeAngle, ai->seeAngle.min);
  EXPECT_FLOAT_EQ(ai->curDetectTime, ai->detectTime.max);
}

TEST_F(ChaseTest, ALaughNeverRepeatsTheClipJustPlayedFromItsList) {
  // Two clips leave a single choice after the first laugh, so they must alternate; three leave a
  // real draw.
  for (std::size_t size : {2u, 3u}) {
    // Laugh reorders the list it is given, so it works on a copy and laughSFX keeps its order.
    std::vector<engine::ClipRef> list(ai->laughSFX.begin(), ai->laughSFX.begin() + static_cast<long>(size));
    ASSERT_EQ(list.size(), size);
    engine::ClipRef previous;
    for (int i = 0; i < 12; ++i) {
      ai->Laugh(list);
      EXPECT_NE(ai->laughSource->clip, previous) << size << " clips, laugh " << i;
      EXPECT_EQ(list[0], ai->laughSource->clip) << "the clip played moves to the front";
      previous = ai->laughSource->clip;
    }
  }
  std::vector<engine::ClipRef> one(1, ai->laughSFX[0]);
  // A list of one has no other clip to turn to, so the call throws instead of repeating it.
  EXPECT_THROW(ai->Laugh(one), engine::IndexOutOfRange);
}

TEST_F(ChaseTest, ChaseMusicStartsQuietlyLateInAChaseAndEveryCalmRoutineFadesItOut) {
  engine::AudioSource& music = *ai->source;
  // Long into a chase with the player seen at a distance, too far to be caught.
  ai->chaseSpeed = 0;
  ai->sneakSpeed = 0;
  // Starts the chase six seconds in, so the music begins on the first frame instead of after a
  // long wait.
  ai->chaseTime = 6;
  Place(Cell(0, 1).Position() - engine::Vec3(0.3f, 0, 0), kEast, Cell(1, 1).Position() + engine::Vec3(0.3f, 0, 0));
  ai->isChasing = true;
  ai->OnPlayerDetected();
  world.Step();
  ASSERT_TRUE(music.isPlaying());
  // The music starts at a tenth of its full volume; the tolerance leaves room for a first step of
  // the swell.
  EXPECT_NEAR(music.volume, ai->chaseSFX.volume * 0.1f, 0.01f);
  const float started = music.volume;
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_GT(music.volume, started) << "it swells";
  EXPECT_LT(music.volume, ai->chaseSFX.volume);

  ai->StopAllRoutines();
  ai->isChasing = false;
  // Called directly with the chase stopped, so the frames counted are those of the fade alone: its
  // duration times 60, give or take two.
  ai->FadeChaseMusic();
  const int frames = StepUntil([&] { return !music.isPlaying(); }, 120);
  EXPECT_FALSE(music.isPlaying());
  EXPECT_NEAR(frames, ai->chaseMusicFadeDuration * 60, 2);
  EXPECT_FLOAT_EQ(music.volume, 0);
}
