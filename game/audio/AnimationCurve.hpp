#pragma once
// A value drawn over time by a designer: keys of (time, value), joined by
// straight lines and held flat before the first key and after the last. A
// curve without keys is 0 everywhere.
#include <algorithm>
#include <utility>
#include <vector>

struct AnimationCurve {
  struct Key {
    float time = 0;
    float value = 0;
  };
  // In increasing time; keys at the same time make a step.
  std::vector<Key> keys;

  static AnimationCurve Linear(float fromTime, float fromValue, float toTime, float toValue) {
    return AnimationCurve{{{fromTime, fromValue}, {toTime, toValue}}};
  }

  float Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * (time - a.time) / span;
  }
};
