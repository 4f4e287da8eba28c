#pragma once
// The thermal colour ramp: the document's ramp settings and the colour of a ramp entry. In the
// thermal colour map every element takes the colour of the entry its structure's transmittance
// falls on, from purple (lowest transmittance, entry 0) to yellow (entry count - 1).

#include <cstdint>

struct VhThermalRampSettings {
  int count = 32;                 // number of ramp entries
  float lower = 0.25f;            // W/m²K mapped to entry 0
  float upper = 1.25f;            // W/m²K mapped to entry count - 1
  std::uint8_t topByte = 200;     // top byte of every ramp colour word
};

// Whether count, lower and upper describe a ramp the lookups can divide by: at least one entry,
// finite bounds, lower below upper. The colour-map setter keeps its previous values otherwise.
bool isUsableThermalRamp(int count, double lower, double upper);

// The colour word (red in bits 0 to 7, green 8 to 15, blue 16 to 23, the ramp's top byte on top)
// of entry i. Counts with a palette of their own (3, 5, 7, 16, 32, 64) read it backwards by
// i mod count; every other count reads the 32-entry palette by i mod 32. A negative i counts
// from the top as its positive remainder.
std::uint32_t thermalRampColor(const VhThermalRampSettings& ramp, int i);

// The entry of a transmittance, computed in single precision: clamped into [lower, upper], then
// (t - lower) * (count - 1) / (upper - lower) truncated. 0 for a count below 1, bounds that are not
// finite or do not increase, or a non-finite transmittance; never outside 0 to count - 1.
int thermalRampIndex(const VhThermalRampSettings& ramp, double transmittance);
