#pragma once
// A designer-set pair of bounds for a random float (how long the enemy idles,
// how far a title shifts). A plain value stored with the component that owns
// it; the owner gives its bounds.

struct FloatRange {
  float min = 0;
  float max = 1;

  // A new draw in [min, max], both ends included, on every call.
  float Value() const;
  // The larger bound: min when max < min, else max. No draw.
  float ClampedValue() const;
  float Average() const;
};
