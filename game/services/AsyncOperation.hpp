#pragma once
// The answer of a platform client that comes later: done or not, and when
// done either a result or an error. Routines wait on it a frame at a time;
// `onDone` hears it once it is done (at once when it already is).
#include <functional>
#include <memory>
#include <string>

template <class T>
struct AsyncOperation {
  bool isDone = false;
  // Empty when it succeeded.
  std::string error;
  T result{};

  bool Succeeded() const { return isDone && error.empty(); }
  void Finish(T value) {
    result = std::move(value);
    Complete();
  }
  void Fail(std::string why) {
    error = why.empty() ? "failed" : std::move(why);
    Complete();
  }
  void OnDone(std::function<void()> f) {
    if (isDone) {
      f();
    } else {
      onDone = std::move(f);
    }
  }

 private:
  void Complete() {
    isDone = true;
    if (auto f = std::move(onDone)) f();
  }
  std::function<void()> onDone;
};

template <class T>
using AsyncOperationPtr = std::shared_ptr<AsyncOperation<T>>;
