/*
 * Turns a stored azimuth into a sector position, narrows the range for surfaces behind reveals,
 * and averages a month's blocking angles over what is left. meanExternalSourceAngle runs the
 * chain: scannedAzimuths gives the azimuths to walk, landscapeOctant picks the horizon value
 * behind each, and the larger of horizon and sector angle enters the mean. Nothing is kept between
 * calls.
 */
#include "shadows/store/shadow_rows.h"

#include <algorithm>
#include <cmath>

std::int32_t ShadowAzimuthRange::sectorIndex(std::int64_t azimuth) const {
  if (!hasSectors()) return -1;
  const std::int64_t offset = azimuth - minimum;
  if (offset < 0 || offset % step != 0) return -1;
  const std::int64_t index = offset / step;
  // With -90 to 90 in steps of 10, azimuth 80 gives index 17, while 90 gives 18 and lies past the
  // 18 sectors.
  return index < sectorCount() ? static_cast<std::int32_t>(index) : -1;
}

bool seesThroughReveals(std::uint8_t entityType) {
  return entityType == kShadowDoor || entityType == kShadowWindow || entityType == kShadowOpaqueModule;
}

ShadowScanRange scannedAzimuths(std::uint8_t entityType, double revealAngle, const ShadowAzimuthRange& range) {
  ShadowScanRange scan{range.minimum, range.maximum};
  if (!seesThroughReveals(entityType) || range.step <= 0) return scan;
  const double step = range.step;
  // Rounding goes outwards: a reveal angle of 25 with step 10 gives -6.5 and 6.5, hence -70 to 70.
  const double lo = step * std::floor((revealAngle - 90.0) / step);
  const double hi = step * std::ceil((90.0 - revealAngle) / step);
  scan.start = std::max(range.minimum, static_cast<std::int32_t>(lo));
  scan.end = std::min(range.maximum, static_cast<std::int32_t>(hi));
  return scan;
}

int landscapeOctant(std::int32_t azimuth, double bearing) {
  const double whole = std::trunc(azimuth + bearing);
  double turned = std::fmod(whole + 360.0, 360.0);
  if (turned < 0.0) turned += 360.0;
  // North lies on both sides of 0: 340 degrees gives 8.06, so 8, and the modulo brings it back to
  // octant 0.
  return static_cast<int>(std::floor(turned / 45.0 + 0.5)) % 8;
}

double meanExternalSourceAngle(const ShadowRecordRows& record, int month, const ShadowAzimuthRange& range) {
  if (range.step <= 0 || month < 0 || month >= 12) return 0.0;
  const ShadowScanRange scan = scannedAzimuths(record.entityType, record.revealAngle, range);
  // No width: nothing was scanned, and the mean would divide by zero.
  if (scan.end <= scan.start) return 0.0;
  static constexpr std::array<double, 8> kNoHorizon{};
  const std::array<double, 8>& horizon = record.landscape ? *record.landscape : kNoHorizon;
  const std::vector<double>& sectors = record.sectors[static_cast<std::size_t>(month)];
  double sum = 0.0;
  // Sectors count from range.minimum, so a scan starting at -70 in a range from -90 by 10 begins
  // at index 2.
  std::size_t i = static_cast<std::size_t>((scan.start - range.minimum) / range.step);
  // The last azimuth ends the last sector and has no value of its own: it counts the horizon
  // alone, as the stored results always have.
  for (std::int32_t t = scan.start; t <= scan.end; t += range.step, ++i) {
    const double own = i < sectors.size() ? sectors[i] : 0.0;
    sum += std::max(horizon[static_cast<std::size_t>(landscapeOctant(t, record.bearing))], own) * range.step;
  }
  return sum / (scan.end - scan.start);
}
