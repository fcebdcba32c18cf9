/*
 * Forwards a component's queries and routine calls to its owner and the owner's world, and turns
 * changes of the enabled flag into lifecycle callbacks. Only IsActiveAndEnabled and SetEnabled
 * work without an owner; the other methods need one.
 */
#include "engine/core/Component.hpp"

#include "engine/core/World.hpp"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->Name(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before waking, or while the object is inactive, only the flag changes and no callback runs
  // from here.
  if (!owner_ || !awoken_ || !owner_->ActiveInHierarchy()) return;
  if (value) {
    owner_->world().CallEnable(*this);
  } else {
    owner_->world().CallDisable(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_->ActiveInHierarchy()) {
    Log::Error("Routine couldn't be started because the scene object '" + name() + "' is inactive.");
    return RoutineHandle();
  }
  return owner_->world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { owner_->world().routines().Stop(handle); }

void Component::StopAllRoutines() { owner_->world().routines().StopAll(*this); }

}  // namespace engine
