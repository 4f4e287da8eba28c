#pragma once
// The values that reach stored elements from outside (the host's records and typed points, the
// drawing file): a coordinate or size must be a number within reach of the engine's arithmetic.
// NaN, the infinities and magnitudes far beyond any site (whose squares and sums overflow) never
// reach a stored element; a record's value of that kind leaves the element's value as it was.
#include <cmath>

// Metres; a site spans a few kilometres, a drawing's coordinates reach 1e7.
inline constexpr double kVhMaxMagnitude = 1e15;

inline bool isUsableValue(double value) { return std::isfinite(value) && std::fabs(value) <= kVhMaxMagnitude; }

template <class... Values>
bool allUsableValues(Values... values) {
  return (isUsableValue(values) && ...);
}

inline void takeFinite(double& member, double value) {
  if (isUsableValue(value)) member = value;
}

// The same for a value that goes through a setter.
template <class Set>
void setIfFinite(double value, Set&& set) {
  if (isUsableValue(value)) set(value);
}
