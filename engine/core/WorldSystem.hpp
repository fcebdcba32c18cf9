#pragma once
// A runtime service that takes part in the frame (physics, input, agents,
// drawing, audio, scene loading). The world owns its systems and calls the
// hooks below at their steps of the frame, in ascending Order().

namespace engine {

class World;

class WorldSystem {
 public:
  explicit WorldSystem(World& world) : world_(world) {}
  virtual ~WorldSystem() = default;
  WorldSystem(const WorldSystem&) = delete;
  WorldSystem& operator=(const WorldSystem&) = delete;

  // Lower runs first, for every hook.
  virtual int Order() const { return 0; }

  virtual void FrameBegin() {}   // step 1, after the clock advanced
  virtual void PhysicsStep() {}  // step 3, after each step's fixed updates
  virtual void InputStep() {}    // step 4
  virtual void AgentsStep() {}   // step 7
  virtual void Draw() {}         // step 9
  virtual void FrameEnd() {}     // step 10, after deferred destruction
  // Every object of the scene is about to be destroyed (a scene load).
  virtual void SceneUnloading() {}

  World& world() const { return world_; }

 private:
  World& world_;
};

}  // namespace engine
