#include <gtest/gtest.h>

#include "MazeFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/navigation/NavMeshSurface.hpp"
#include "engine/physics/BoxCollider.hpp"

// A maze whose navigation mesh cannot be built says so in the log and keeps
// the reason, so that the program can end the run instead of letting the
// enemy stand on nothing.
TEST(MazeNavigationTest, AFailedBuildIsLoggedAndKept) {
  struct Case {
    bool floor;
    int tileSize;
    const char* reason;
  } cases[] = {
      {false, 64, "there is no floor to build it from"},
      {true, 4, "tiles of 8 cells or more"},
  };
  for (const Case& c : cases) {
    engine::Log::Clear();
    MazeFixture f;
    Maze& m = f.MakeMaze({2, 2}, 0);
    auto& surface = m.sceneObject().AddComponent<engine::NavMeshSurface>();
    surface.settings.tileSize = c.tileSize;
    if (c.floor) m.sceneObject().AddComponent<engine::BoxCollider>().size = {2, 0.1f, 2};
    f.world.Step();
    m.BuildNavigation();
    EXPECT_NE(m.navigationError.find(c.reason), std::string::npos) << m.navigationError;
    EXPECT_TRUE(engine::Log::Contains("Maze: the navigation mesh of 'maze' could not be built: ", engine::LogLevel::Error));
  }
  // A good floor builds and leaves no error.
  MazeFixture f;
  Maze& m = f.MakeMaze({2, 2}, 0);
  m.sceneObject().AddComponent<engine::NavMeshSurface>();
  m.sceneObject().AddComponent<engine::BoxCollider>().size = {2, 0.1f, 2};
  f.world.Step();
  m.BuildNavigation();
  EXPECT_EQ(m.navigationError, "");
}
