#pragma once
// The values the host sends in its records: a size or a coordinate that is not a number (NaN or
// an infinity) never reaches a stored element; the element keeps what it had.
#include <cmath>

inline void takeFinite(double& member, double value) {
  if (std::isfinite(value)) member = value;
}

// The same for a value that goes through a setter.
template <class Set>
void setIfFinite(double value, Set&& set) {
  if (std::isfinite(value)) set(value);
}
