// Every program the renderer may build compiles on this device: a level
// asks for them one by one as lights, fog and see-through materials come
// into view, so one that fails would show only in a particular room.
#include "SceneFixture.hpp"

namespace engine::testing {
namespace {

using ProgramVariantsTest = SceneTest;

TEST_F(ProgramVariantsTest, EverySceneAndFinishingProgramCompiles) {
  std::vector<std::string> failed = render().CompileEveryProgram();
  EXPECT_TRUE(failed.empty()) << failed.size() << " failed, the first: " << (failed.empty() ? "" : failed.front());
}

}  // namespace
}  // namespace engine::testing
