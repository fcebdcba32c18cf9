#pragma once
// The three failures game code raises. The world catches them (and any other
// std::exception) at each callback and routine boundary, logs them with the
// object's name and ends only that call.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IndexOutOfRange : public Error {
 public:
  explicit IndexOutOfRange(const std::string& what = "Index was outside the bounds of the array.")
      : Error(what) {}
};

class MissingReference : public Error {
 public:
  explicit MissingReference(const std::string& what = "The object has been destroyed or was never set.")
      : Error(what) {}
};

class InvalidOperation : public Error {
 public:
  explicit InvalidOperation(const std::string& what) : Error(what) {}
};

// Checked element access that raises IndexOutOfRange, for arrays and lists
// indexed by designer data or draws.
template <class C>
auto& At(C& container, std::ptrdiff_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= container.size()) throw IndexOutOfRange();
  return container[static_cast<std::size_t>(index)];
}

}  // namespace engine
