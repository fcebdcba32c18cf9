/*
 * Drives coroutines through their waits. An awaitable's await_suspend writes what the routine
 * waits for into its RoutineState; once control is back in Resume, the routine is marked Waiting,
 * or handed to Finish if it ended or was stopped. ResumeDue and ResumeEndOfFrame walk the list in
 * start order and resume what is due, while Finish wakes the waiters of a routine that ran to its
 * end. Resumes can nest, so depth_ holds back erasing from the list and the running flag holds
 * back destroying a frame.
 */
#include "engine/routines/Routine.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {

RoutineScheduler* RoutineScheduler::current = nullptr;

namespace {

// Timed waits are due when the clock has reached their time. Wait lengths
// are floats (0.1f is 0.1000000015) and frame times add up in steps, so a
// tolerance far below a frame keeps "6 frames of 1/60 s" equal to 0.1 s.
constexpr double kTimeTolerance = 1e-5;

RoutineScheduler& Scheduler() {
  if (!RoutineScheduler::current) throw InvalidOperation("A routine waited outside a running world.");
  return *RoutineScheduler::current;
}

// The status stays Running here; Resume sets Waiting once the coroutine has handed back control.
// The frame and pass stamps keep a timed, next-frame or end-of-frame wait from coming due in the
// very frame or pass that began it.
void BeginWait(std::coroutine_handle<RoutinePromise> h, RoutineState::WaitKind kind, double until) {
  RoutineScheduler& sched = Scheduler();
  RoutineState& s = *h.promise().state;
  s.wait = kind;
  s.until = until;
  s.frame = sched.clock().frameCount;
  s.pass = sched.Pass();
}

}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  BeginWait(h, RoutineState::WaitKind::NextFrame, 0);
}

void Seconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  BeginWait(h, RoutineState::WaitKind::Seconds, Scheduler().clock().gameTime + seconds_);
}

void RealSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  BeginWait(h, RoutineState::WaitKind::RealSeconds, Scheduler().clock().realTime + seconds_);
}

void EndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  BeginWait(h, RoutineState::WaitKind::EndOfFrame, 0);
}

// await_ready has already let empty and finished handles through. The link goes both ways: waiters
// lets Finish wake this routine at once, target lets Due notice that the other one was stopped.
void RoutineHandle::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  BeginWait(h, RoutineState::WaitKind::Routine, 0);
  h.promise().state->target = state_;
  if (state_) state_->waiters.push_back(h.promise().state);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_) {
    if (s->handle) {
      s->handle.destroy();
      s->handle = {};
    }
    s->status = RoutineState::Status::Stopped;
  }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  // Takes the frame out of the Routine, whose destructor would otherwise destroy it on return.
  auto h = routine.Release();
  if (!h) return RoutineHandle();
  std::shared_ptr<RoutineState> state = h.promise().state;
  state->handle = h;
  state->owner = &owner;
  // Listed before its first run, so routines it starts itself come after it in the order.
  routines_.push_back(state);
  Resume(state);
  return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  s->status = RoutineState::Status::Running;
  s->wait = RoutineState::WaitKind::None;
  s->target.reset();
  s->running = true;
  ++depth_;
  RoutineScheduler* previous = current;
  current = this;
  s->handle.resume();
  // Put back rather than cleared, because this resume may be nested inside another routine's.
  current = previous;
  --depth_;
  s->running = false;

  if (s->status == RoutineState::Status::Stopped) {
    // Stopped while it ran: it has reached its next wait (or its end) now.
    Finish(s, RoutineState::Status::Stopped);
    return;
  }
  // final_suspend keeps the frame of an ended coroutine, so done() can be asked here and Finish
  // has to destroy it.
  if (s->handle.done()) {
    if (s->error) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(s->error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      Log::Error("'" + (s->owner ? s->owner->name() : std::string("?")) + "' routine: " + what);
      s->error = nullptr;
    }
    Finish(s, RoutineState::Status::Done);
    return;
  }
  s->status = RoutineState::Status::Waiting;
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s, RoutineState::Status status) {
  s->status = status;
  s->wait = RoutineState::WaitKind::None;
  s->target.reset();
  if (s->handle && !s->running) {
    // Cleared before the destroy, which runs the destructors of the routine's locals: code reached
    // from there finds the state finished and without a handle.
    auto h = s->handle;
    s->handle = {};
    h.destroy();
  }
  std::vector<std::shared_ptr<RoutineState>> waiters;
  waiters.swap(s->waiters);
  // Waiters of a stopped routine resume at the next pass instead: a stop
  // can come from anywhere, and must not run other routines inside it.
  if (status == RoutineState::Status::Done && !waiters.empty()) WakeWaiters(s.get(), std::move(waiters));
}

// The outermost call owns the queue and drains it. If A waits on B and B on C, the end of C
// resumes B; when B ends inside that resume, its Finish only queues A, and the loop resumes A
// after B's Resume has returned.
void RoutineScheduler::WakeWaiters(const RoutineState* target, std::vector<std::shared_ptr<RoutineState>> waiters) {
  // Iterative: a chain of routines that end one after another must not
  // grow the stack. Nested calls only queue their waiters.
  struct Pending {
    const RoutineState* target;
    std::vector<std::shared_ptr<RoutineState>> waiters;
  };
  static thread_local std::vector<Pending>* queue = nullptr;
  if (queue) {
    queue->push_back({target, std::move(waiters)});
    return;
  }
  std::vector<Pending> local;
  local.push_back({target, std::move(waiters)});
  queue = &local;
  while (!local.empty()) {
    Pending p = std::move(local.back());
    local.pop_back();
    for (auto& w : p.waiters) {
      // A waiter may have been stopped or have moved on to another wait since it was queued.
      if (w->status == RoutineState::Status::Waiting && w->wait == RoutineState::WaitKind::Routine &&
          w->target.get() == p.target) {
        Resume(w);
      }
    }
  }
  queue = nullptr;
}

// A routine on the call stack is only marked, as its frame cannot be destroyed while it executes;
// the Resume that runs it calls Finish afterwards.
void RoutineScheduler::Stop(const RoutineHandle& handle) {
  const auto& s = handle.state_;
  if (!s || s->Finished()) return;
  s->status = RoutineState::Status::Stopped;
  if (!s->running) Finish(s, RoutineState::Status::Stopped);
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->owner == &owner && !s->Finished()) Stop(RoutineHandle(s));
  }
}

// A Seconds(0.5f) begun in frame 10 at game time 4.0 has until = 4.5, so it is due in the first
// frame after 10 whose game time is at least 4.49999. End-of-frame waits are left to
// ResumeEndOfFrame.
bool RoutineScheduler::Due(const RoutineState& s) const {
  using K = RoutineState::WaitKind;
  switch (s.wait) {
    case K::NextFrame: return clock_.frameCount > s.frame;
    case K::Seconds: return clock_.frameCount > s.frame && clock_.gameTime + kTimeTolerance >= s.until;
    case K::RealSeconds: return clock_.frameCount > s.frame && clock_.realTime + kTimeTolerance >= s.until;
    case K::Routine: return !s.target || s.target->Finished();
    case K::EndOfFrame:
    case K::None: return false;
  }
  return false;
}

void RoutineScheduler::ResumeDue() {
  ++pass_;
  // By index and with a copied pointer, since a resumed routine may start others and the push_back
  // can move the vector's storage.
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->status == RoutineState::Status::Waiting && Due(*s)) Resume(s);
  }
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  ++pass_;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    // A wait stamped with pass 7 resumes when this pass is 8. If the routine awaits EndOfFrame
    // again, the new stamp is 8, so a loop around EndOfFrame runs once per call.
    if (s->status == RoutineState::Status::Waiting && s->wait == RoutineState::WaitKind::EndOfFrame &&
        s->pass < pass_) {
      Resume(s);
    }
  }
  Compact();
}

// Erasing during a nested pass would shift entries under the index loops further up the stack.
void RoutineScheduler::Compact() {
  if (depth_ > 0) return;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::shared_ptr<RoutineState>& s) { return s->Finished(); }),
                  routines_.end());
}

std::size_t RoutineScheduler::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                [](const auto& s) { return !s->Finished(); }));
}

}  // namespace engine
