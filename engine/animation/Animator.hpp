#pragma once
// An animation controller's parameters: the values game code sets each frame
// and a state machine reads. Content declares the parameters with their kinds
// and defaults; code then sets and reads them by name.
//
// Promises:
// - A name that was not declared, or was declared as another kind, is
//   reported with a warning and never throws: a set changes nothing and a
//   read gives the kind's zero (0, false, not set). A missing parameter is a
//   content mistake that must not stop the game.
// - A trigger stays set until ResetTrigger, ConsumeTrigger (what a state
//   machine does when it takes the transition) or Rebind.
// - Rebind puts every parameter back to its declared default; speed stays.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

enum class AnimatorParameterKind { Float, Bool, Int, Trigger };

class Animator : public Component {
 public:
  // Playback speed of the controller's animations.
  float speed = 1;

  // Declares (or redeclares, replacing kind, default and value) a parameter.
  // The default is read as the kind needs: rounded for Int, non-zero for
  // Bool; triggers always start unset.
  void AddParameter(std::string name, AnimatorParameterKind kind, double defaultValue = 0);
  bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(std::string_view name) const;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  // True when the trigger was set; it is unset afterwards.
  bool ConsumeTrigger(std::string_view name);

  void Rebind();

 private:
  struct Parameter {
    std::string name;
    AnimatorParameterKind kind;
    double defaultValue;
    double value;
  };

  const Parameter* Find(std::string_view name) const;
  // The parameter when it exists with that kind; otherwise warns, nullptr.
  Parameter* Lookup(std::string_view name, AnimatorParameterKind kind);
  const Parameter* Lookup(std::string_view name, AnimatorParameterKind kind) const;

  // Few parameters per controller: a list searched in order is enough.
  std::vector<Parameter> parameters_;
};

}  // namespace engine
