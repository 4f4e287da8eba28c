#pragma once
// What the shadow store writes and reads, as plain values: the azimuth range of the stored
// results, one observation record's rows, and the shadow block of a building-data element. The
// helpers here are the one place where the range a surface can see and the octant of the
// horizon a bearing falls in are worked out.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The relative azimuths of the stored sectors, whole degrees. A step of 0 or less (a new store's
// (0, 0, 0), an older store without sector rows) means there are no sectors.
struct ShadowAzimuthRange {
  // A computation scans at most a quarter turn either side of the observation direction.
  static constexpr std::int32_t kHalfRangeLimit = 90;

  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t step = 0;

  bool hasSectors() const { return step > 0 && std::int64_t{maximum} > std::int64_t{minimum}; }
  // The number of sectors, n; 0 without sectors.
  std::int32_t sectorCount() const {
    return hasSectors() ? static_cast<std::int32_t>((std::int64_t{maximum} - std::int64_t{minimum}) / step) : 0;
  }
  // Whether a computation can have stored the range (within a quarter turn either side, a step
  // of at least a degree): at most 180 sectors. A store holding another one is damaged.
  static bool isComputable(std::int64_t minimum, std::int64_t maximum, std::int64_t step) {
    return step <= 0 || (minimum >= -kHalfRangeLimit && maximum <= kHalfRangeLimit && minimum <= maximum);
  }
  // The sector index of a stored azimuth; -1 for one off the range or between its sectors.
  std::int32_t sectorIndex(std::int64_t azimuth) const;
};

// The observed surfaces' kinds, as the store keeps them.
enum ShadowEntityType : std::uint8_t {
  kShadowWall = 1,
  kShadowDoor = 5,
  kShadowWindow = 6,
  kShadowRoofSlope = 13,
  kShadowSkylight = 18,
  kShadowOpaqueModule = 37,
};

// Doors, windows and opaque modules see only the azimuths their side reveals leave open.
bool seesThroughReveals(std::uint8_t entityType);

// The relative azimuths a surface scans, first to last: the whole range, narrowed for the
// surfaces behind reveals to the step multiples around 90 - reveal either side.
struct ShadowScanRange {
  std::int32_t start = 0;
  std::int32_t end = 0;
};
ShadowScanRange scannedAzimuths(std::uint8_t entityType, double revealAngle, const ShadowAzimuthRange& range);

// The octant (0 north ... 7 north-west) of the horizon that a relative azimuth looks at from a
// surface facing the bearing (degrees, clockwise from north).
int landscapeOctant(std::int32_t azimuth, double bearing);

// One observation record's rows.
struct ShadowRecordRows {
  std::uint64_t handle = 0;          // the element's
  std::int32_t subId = 0;
  std::uint8_t entityType = 0;
  double bearing = 0.0;              // of the observation direction, clockwise from north
  double revealAngle = 0.0;          // the side reveals' angle, frame guests only
  std::array<std::vector<double>, 12> sectors;  // per month, one angle per sector
  std::array<double, 12> horizontal{};          // per month, the overhangs' angle
  std::uint64_t levelHandle = 0;     // 0: no level
  std::optional<std::array<double, 8>> landscape;  // the level's horizon, when it has one
};

// The month's external-source value: the mean over the scanned range of the larger of the
// sector angle and the horizon behind it. 0 for a range without width or without sectors.
double meanExternalSourceAngle(const ShadowRecordRows& record, int month, const ShadowAzimuthRange& range);

// The shadow block of a building-data element record: the whole-year values, the host's own
// values (value, then January to December) and the monthly arrays (calloc'ed, 12 each, null when
// absent).
struct ShadowExportBlock {
  double externalSource;
  double verticalProjection;
  double horizontalProjection;
  double values[13];
  double* monthExternalSource;
  double* monthHorizontalProjection;
};
static_assert(sizeof(ShadowExportBlock) == 144, "the shadow block of an element record");
