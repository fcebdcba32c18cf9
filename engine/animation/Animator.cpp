/*
 * Keeps an animator's named parameters in one list, each with a kind, a current value and a
 * default, all values held as doubles. Typed setters and getters go through Lookup, which checks
 * both name and kind; a mismatch logs a warning, leaves the list untouched and reads as zero or
 * false. Parameters must therefore be added before use. Triggers are flags that stay set until
 * consumed, reset or rebound.
 */
#include "engine/animation/Animator.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

const char* KindName(AnimatorParameterKind kind) {
  switch (kind) {
    case AnimatorParameterKind::Float: return "float";
    case AnimatorParameterKind::Bool: return "bool";
    case AnimatorParameterKind::Int: return "int";
    case AnimatorParameterKind::Trigger: return "trigger";
  }
  return "?";
}

// Stores a value the way its kind holds it, so reads need no conversion.
double Normalise(AnimatorParameterKind kind, double v) {
  switch (kind) {
    // Rounds to float precision, so the stored default equals what GetFloat returns.
    case AnimatorParameterKind::Float: return static_cast<float>(v);
    case AnimatorParameterKind::Int: {
      // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
      // The clamps below keep GetInteger's cast in range; 3e9 becomes 2147483647.
      double r = std::nearbyint(v);
      if (!(r >= INT32_MIN)) return INT32_MIN;  // NaN too
      return r > INT32_MAX ? INT32_MAX : r;
    }
    case AnimatorParameterKind::Bool: return v != 0 ? 1 : 0;
    // A trigger's default is always unset, whatever was passed, so Rebind clears it.
    case AnimatorParameterKind::Trigger: return 0;
  }
  return 0;
}

}  // namespace

// Adding a name again replaces its kind, value and default in place, which keeps names unique. A
// new name may reallocate the list, so pointers from Find or Lookup must not be kept across this
// call.
void Animator::AddParameter(std::string name, AnimatorParameterKind kind, double defaultValue) {
  double d = Normalise(kind, defaultValue);
  for (Parameter& p : parameters_) {
    if (p.name == name) {
      p = {std::move(name), kind, d, d};
      return;
    }
  }
  parameters_.push_back({std::move(name), kind, d, d});
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
  for (const Parameter& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Warns on every failed call, so a wrong name used each frame logs each frame.
const Animator::Parameter* Animator::Lookup(std::string_view name, AnimatorParameterKind kind) const {
  const Parameter* p = Find(name);
  if (p && p->kind == kind) return p;
  const std::string owner = "'" + this->name() + "' ";
  if (!p) {
    Log::Warning(owner + "Animator: parameter '" + std::string(name) + "' does not exist.");
  } else {
    Log::Warning(owner + "Animator: parameter '" + std::string(name) + "' is a " + KindName(p->kind) +
                 ", not a " + KindName(kind) + ".");
  }
  return nullptr;
}

Animator::Parameter* Animator::Lookup(std::string_view name, AnimatorParameterKind kind) {
  // Casting const away is valid because this overload runs only on a non-const Animator.
  return const_cast<Parameter*>(static_cast<const Animator*>(this)->Lookup(name, kind));
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = Lookup(name, AnimatorParameterKind::Float)) p->value = value;
}
float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = Lookup(name, AnimatorParameterKind::Float);
  return p ? static_cast<float>(p->value) : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = Lookup(name, AnimatorParameterKind::Bool)) p->value = value ? 1 : 0;
}
bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = Lookup(name, AnimatorParameterKind::Bool);
  return p && p->value != 0;
}

void Animator::SetInteger(std::string_view name, int32_t value) {
  // Setters skip Normalise, as their argument types already fit the kind; a double holds every
  // int32_t exactly.
  if (Parameter* p = Lookup(name, AnimatorParameterKind::Int)) p->value = value;
}
int32_t Animator::GetInteger(std::string_view name) const {
  const Parameter* p = Lookup(name, AnimatorParameterKind::Int);
  return p ? static_cast<int32_t>(p->value) : 0;
}

void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = Lookup(name, AnimatorParameterKind::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = Lookup(name, AnimatorParameterKind::Trigger)) p->value = 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  const Parameter* p = Lookup(name, AnimatorParameterKind::Trigger);
  return p && p->value != 0;
}
// Returns true once per set trigger. Setting it twice before it is consumed still counts as one.
bool Animator::ConsumeTrigger(std::string_view name) {
  Parameter* p = Lookup(name, AnimatorParameterKind::Trigger);
  if (!p || p->value == 0) return false;
  p->value = 0;
  return true;
}

void Animator::Rebind() {
  for (Parameter& p : parameters_) p.value = p.defaultValue;
}

}  // namespace engine
