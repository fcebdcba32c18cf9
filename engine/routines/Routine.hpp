#pragma once
// Timed routines on C++20 coroutines.
//
//   engine::Routine Door::Swing() {
//     co_await engine::Seconds(0.5f);   // scaled game time
//     co_await engine::NextFrame();
//   }
//   RoutineHandle h = StartRoutine(Swing());   // runs at once to the first wait
//
// Waits: NextFrame(), Seconds(t) (scaled), RealSeconds(t), EndOfFrame(), and
// a RoutineHandle (resumes when that routine ends, by finishing or being
// stopped). A wait of 0 or less resumes on the next frame. The scheduler
// (owned by the world) resumes routines in the order they were started; a
// routine that ends wakes the routines waiting on it at once.
//
// Stopping means never resumed again. A routine that stops itself (or is
// stopped by a routine it started) runs on to its next wait and ends there.
#include "engine/routines/Coroutine.hpp"
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;
struct Clock;

struct RoutineState {
  enum class Status { Created, Running, Waiting, Done, Stopped };
  enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Routine };

  std::coroutine_handle<> handle;
  Component* owner = nullptr;
  Status status = Status::Created;
  WaitKind wait = WaitKind::None;
  double until = 0;         // game or real time for timed waits
  int64_t frame = 0;        // frame in which the wait began
  uint64_t pass = 0;        // resume pass in which the wait began
  std::shared_ptr<RoutineState> target;  // the routine waited on
  std::vector<std::shared_ptr<RoutineState>> waiters;  // routines waiting on this one
  bool running = false;     // on the call stack right now
  std::exception_ptr error;

  bool Finished() const { return status == Status::Done || status == Status::Stopped; }
};

// The coroutine type of a routine. A Routine that is never started is freed
// unrun.
class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { state->error = std::current_exception(); }
  };

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }
  std::coroutine_handle<promise_type> handle_;
  friend class RoutineScheduler;
};

using RoutinePromise = Routine::promise_type;

// Refers to a started routine; empty when the start was refused. Awaiting it
// waits until the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

  bool IsEmpty() const { return state_ == nullptr; }
  // Started and not yet ended.
  bool IsRunning() const { return state_ && !state_->Finished(); }
  bool IsDone() const { return !state_ || state_->Finished(); }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }

  bool await_ready() const noexcept { return IsDone(); }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> state_;
  friend class RoutineScheduler;
};

// Waits. Each has a constructor of its own (g++ 12 mishandles aggregate
// awaitables used as temporaries).
class NextFrame {
 public:
  NextFrame() {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}
};

class Seconds {
 public:
  explicit Seconds(float seconds) : seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}

 private:
  float seconds_;
};

class RealSeconds {
 public:
  explicit RealSeconds(float seconds) : seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}

 private:
  float seconds_;
};

class EndOfFrame {
 public:
  EndOfFrame() {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}
};

// Runs the routines of one world.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait. `owner` must be active.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Component& owner);

  // Step 6 of the frame: next-frame, timed and routine waits that are due.
  void ResumeDue();
  // Step 10 of the frame: end-of-frame waits.
  void ResumeEndOfFrame();

  std::size_t ActiveCount() const;
  // The clock the waits read; used by the awaitables.
  const Clock& clock() const { return clock_; }
  uint64_t Pass() const { return pass_; }

  // Set by the world while it runs; waits find their scheduler here.
  static RoutineScheduler* current;

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(const std::shared_ptr<RoutineState>& s, RoutineState::Status status);
  void WakeWaiters(const RoutineState* target, std::vector<std::shared_ptr<RoutineState>> waiters);
  bool Due(const RoutineState& s) const;
  void Compact();

  const Clock& clock_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  uint64_t pass_ = 1;
  int depth_ = 0;  // nested resumes in progress
};

}  // namespace engine
