// The two measuring stages, one task per observed surface on the worker threads: the sky hidden
// by walls, roof surfaces, neighbouring buildings and trees per month and azimuth sector, and the
// overhangs (balconies, projecting floors, eaves and roofs above, the opening's own head reveal)
// per month. The database allows
// concurrent read-opens while the tasks run.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/open_as.h"
#include "levels/level_tasks.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdEdCancel.h"
#include "od/ge/OdGePlane.h"
#include "shadows/shadow_intervals.h"
#include "shadows/shadow_record_stage.h"
#include "shadows/store/shadow_rows.h"
#include "shadows/vh_shadow_calculator_private.h"
#include "shadows/vh_shadow_host.h"
#include "shadows/vh_shadow_settings.h"
#include "win/WinDebugOutput.h"

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;

// A record that fails leaves its results as they were (nothing, after extraction); its element
// is named on the debugger output.
template <class Work>
bool guardedRecord(const ShadowData& record, const char* stage, Work&& work) {
  try {
    return work();
  } catch (const OdEdCancel&) {
    throw;
  } catch (...) {
    const std::string line = std::string("Shadows: the ") + stage + " of element " +
                             std::to_string(static_cast<std::uint64_t>(record.entityId.handle())) + " failed\n";
    const std::u16string wide(line.begin(), line.end());
    OutputDebugStringW(wide.c_str());
    return true;
  }
}

// One obstacle's section as an interval of the sight line; false when it adds none. An obstacle
// that throws is left out of this sight line.
template <class Interval>
bool section(const ShadowData& observer, const ShadowObstacle& obstacle, const OdGePlane& plane, const OdGeTol& tol,
             OdGeLineSeg3d& segment, int& count, Interval&& interval, BlockingInterval& out) {
  try {
    if (!observer.considersObstacle(obstacle, plane, tol)) return false;
    count = obstacle.intersectWithPlane(plane, segment, tol);
    if (count <= 0) return false;
    out = interval(segment);
    return true;
  } catch (...) {
    return false;
  }
}

// An interval of an obstacle present only in some months.
struct SeasonalInterval {
  std::uint16_t months;
  BlockingInterval interval;
};

// The angle (degrees) of the sight line in the month: the intervals of every month and those of
// the obstacles present in it, joined.
double monthAngle(const std::vector<BlockingInterval>& common, const std::vector<SeasonalInterval>& seasonal, int month,
                  std::vector<BlockingInterval>& scratch) {
  scratch = common;
  for (const SeasonalInterval& s : seasonal)
    if ((s.months >> month) & 1u) scratch.push_back(s.interval);
  return reachAngle(coveredReach(scratch, VhShadowCalculatorPrivate::kAngleTolerance));
}

}  // namespace

bool VhShadowCalculatorPrivate::computeExternalSources(ShadowData& p, const ShadowAzimuthRange& range) const {
  return guardedRecord(p, "external-source angles", [&] {
    const OdGeVector2d d = p.getObservationDirection2d(north_);
    if (d.length() <= tolerance_.equalVector() || range.step <= 0) return true;
    const std::int32_t n = (range.maximum - range.minimum) / range.step;
    std::array<std::vector<double>, 12> values;
    for (std::vector<double>& v : values) v.assign(static_cast<std::size_t>(n) + 1, 0.0);
    const ShadowScanRange scan = scannedAzimuths(p.entityType, p.verticalProjectionAngle, range);
    const OdGePoint3d P = p.observationPoint;
    const auto sky = [&P](const OdGeLineSeg3d& s) { return skyInterval(P, s); };
    std::vector<BlockingInterval> common, monthly;
    std::vector<SeasonalInterval> seasonal;
    OdGeLineSeg3d segment;
    BlockingInterval interval;
    int count = 0;
    for (std::int32_t t = scan.start; t <= scan.end; t += range.step) {
      const double angle = t * kRadians;
      const OdGeVector2d r(d.x * std::cos(angle) - d.y * std::sin(angle), d.x * std::sin(angle) + d.y * std::cos(angle));
      const OdGePlane plane(P, OdGeVector3d(r.x, r.y, 0.0), OdGeVector3d::kZAxis);
      common.clear();
      for (const ShadowWallData& wall : walls_) {
        if (!section(p, wall, plane, tolerance_, segment, count, sky, interval)) continue;
        if (count == 1 && !countsEdgeTouch(t, r, wall.observationPoint, segment.startPoint())) continue;
        common.push_back(interval);
      }
      // A slope divided into sub-slopes is seen through its sub-slopes.
      for (const ShadowRoofSlopeData& roof : roofSlopes_)
        if (roof.isPhaseObstacle() && section(p, roof, plane, tolerance_, segment, count, sky, interval))
          common.push_back(interval);
      // Buildings and trees are sectioned once per azimuth and taken by month.
      seasonal.clear();
      for (const ShadowNeighboringBuildingObstacle& b : buildings_)
        if (section(p, b, plane, tolerance_, segment, count, sky, interval))
          seasonal.push_back({b.monthsPresenceProfile, interval});
      for (const ShadowTreeObstacle& tree : trees_)
        if (section(p, tree, plane, tolerance_, segment, count, sky, interval))
          seasonal.push_back({tree.monthsPresenceProfile, interval});
      const std::size_t index = static_cast<std::size_t>((t - range.minimum) / range.step);
      for (int m = 0; m < 12; ++m) values[static_cast<std::size_t>(m)][index] = monthAngle(common, seasonal, m, monthly);
    }
    // Each sector takes the mean of the azimuths that bound it.
    for (int m = 0; m < 12; ++m) {
      std::vector<double>& v = values[static_cast<std::size_t>(m)];
      for (std::int32_t k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = (v[k] + v[k + 1]) * 0.5;
      v.resize(static_cast<std::size_t>(n));
      p.months[static_cast<std::size_t>(m)].angles = std::move(v);
    }
    return true;
  });
}

bool VhShadowCalculatorPrivate::computeHorizontalProjections(ShadowData& p, double wallStrip, double guestStrip) const {
  return guardedRecord(p, "horizontal projections", [&] {
    const double width = seesThroughReveals(p.entityType) ? guestStrip : wallStrip;
    std::vector<ShadowSample> samples;
    p.sampleStrips(samples, width, tolerance_);
    const auto* guest = dynamic_cast<const ShadowFrameGuestData*>(&p);
    std::array<double, 12> weighted{};
    double totalArea = 0.0;
    std::vector<BlockingInterval> common, monthly;
    std::vector<SeasonalInterval> slabs;
    OdGeLineSeg3d segment;
    BlockingInterval interval;
    int count = 0;
    for (const ShadowSample& c : samples) {
      const OdGePoint3d Q = c.centre;
      const OdGePlane plane(Q, OdGeVector3d::kZAxis, p.observationDirection);
      common.clear();
      // The opening's own head reveal.
      double reveal = 0.0;
      if (p.entityType == ShadowFrameGuestData::kDoor || p.entityType == ShadowFrameGuestData::kOpaqueModule)
        reveal = p.topRevealAngle;
      else if (p.entityType == ShadowFrameGuestData::kWindow && guest)
        reveal = guest->topRevealAngleAt(Q);
      if (reveal > 0.0) common.push_back({std::tan(reveal * kRadians), 0.0});
      const auto over = [&Q](const OdGeLineSeg3d& s) { return overhangInterval(Q, s); };
      for (const ShadowRoofSlopeData& roof : roofSlopes_)
        if (roof.isPhaseObstacle() && section(p, roof, plane, tolerance_, segment, count, over, interval))
          common.push_back(interval);
      slabs.clear();
      for (const ShadowBalconyObstacle& b : balconies_)
        if (section(p, b, plane, tolerance_, segment, count, over, interval))
          slabs.push_back({b.monthsPresenceProfile, interval});
      totalArea += c.area;
      for (int j = 0; j < 12; ++j) weighted[static_cast<std::size_t>(j)] += monthAngle(common, slabs, j, monthly) * c.area;
    }
    for (int j = 0; j < 12; ++j)
      p.months[static_cast<std::size_t>(j)].horizontalProjection =
          totalArea > 0.0 ? weighted[static_cast<std::size_t>(j)] / totalArea : 0.0;
    return true;
  });
}

bool VhShadowCalculatorPrivate::computeBlockageAngleByExternalSource() {
  const ShadowAzimuthRange range = azimuthRange();
  if (range.maximum == range.minimum || range.step <= 0) return true;  // nothing to scan
  startStage("strShadowComputeBlockageAngleByExternalSource", 0, static_cast<std::int32_t>(recordCount()), 0);
  OdDbDatabase* db = document_.shadowDatabase();
  restoreMultiThreadedMode mode(db);
  if (db) db->setMultiThreadedMode(OdDb::kMTLoading);
  ShadowRecordStage stage(*this);
  const auto compute = [&](ShadowData& record) { return computeExternalSources(record, range); };
  if (!stage.run(walls_, compute)) return false;
  if (!stage.run(frameGuests_, compute)) return false;
  if (!stage.run(skylights_, compute)) return false;
  return stage.run(roofSlopes_, compute);
}

bool VhShadowCalculatorPrivate::computeBlockageAngleByHorizontalProjections() {
  double wallStrip = 1.0, guestStrip = 0.25;
  if (VhShadowSettingsPtr settings = openAsOrNull<VhShadowSettings>(settingsId_, OdDb::kForRead);
      !settings.isNull()) {
    wallStrip = settings->wallStripWidth();
    guestStrip = settings->guestStripWidth();
  }
  startStage("strShadowComputeBlockageAngleByHorizontalProjections", 0,
             static_cast<std::int32_t>(walls_.size() + frameGuests_.size()), 0);
  OdDbDatabase* db = document_.shadowDatabase();
  restoreMultiThreadedMode mode(db);
  if (db) db->setMultiThreadedMode(OdDb::kMTLoading);
  ShadowRecordStage stage(*this);
  const auto compute = [&](ShadowData& record) { return computeHorizontalProjections(record, wallStrip, guestStrip); };
  if (!stage.run(walls_, compute)) return false;
  return stage.run(frameGuests_, compute);
}
