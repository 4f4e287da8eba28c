// The two measuring stages, one task per observed surface on the worker threads: the sky hidden
// by walls, roof surfaces, neighbouring buildings and trees per month and azimuth sector, and the
// overhangs (balconies, projecting floors, eaves and roofs above, the opening's own head reveal)
// per month. The database allows
// concurrent read-opens while the tasks run.
#include <algorithm>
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
// The azimuths of a piece of a record's external-source scan: a tenth or so of a window's scan,
// some hundred microseconds of work.
constexpr std::int32_t kAzimuthsAPiece = 12;

// A record that fails leaves its results as they were (nothing, after extraction); its element
// is named on the debugger output.
template <class Work>
bool guardedRecord(const ShadowData& record, const char* stage, Work&& work, bool* failed = nullptr) {
  try {
    return work();
  } catch (const OdEdCancel&) {
    throw;
  } catch (...) {
    if (failed) *failed = true;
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

bool VhShadowCalculatorPrivate::startExternalSources(const ShadowData& p, const ShadowAzimuthRange& range,
                                                     ExternalSourceScan& scan) const {
  scan.direction = p.getObservationDirection2d(north_);
  if (scan.direction.length() <= tolerance_.equalVector() || range.step <= 0) return false;
  scan.sectors = (range.maximum - range.minimum) / range.step;
  for (std::vector<double>& v : scan.values) v.assign(static_cast<std::size_t>(scan.sectors) + 1, 0.0);
  const ShadowScanRange scanned = scannedAzimuths(p.entityType, p.verticalProjectionAngle, range);
  scan.first = scanned.start;
  scan.last = scanned.end;
  return true;
}

std::int32_t VhShadowCalculatorPrivate::externalSourceAzimuths(const ExternalSourceScan& scan,
                                                                const ShadowAzimuthRange& range) {
  if (range.step <= 0 || scan.last < scan.first) return 0;
  return (scan.last - scan.first) / range.step + 1;
}

void VhShadowCalculatorPrivate::scanExternalSources(const ShadowData& p, const ShadowAzimuthRange& range,
                                                    ExternalSourceScan& scan, std::int32_t from,
                                                    std::int32_t to) const {
  const OdGeVector2d d = scan.direction;
  const OdGePoint3d P = p.observationPoint;
  const auto sky = [&P](const OdGeLineSeg3d& s) { return skyInterval(P, s); };
  std::vector<BlockingInterval> common, monthly;
  std::vector<SeasonalInterval> seasonal;
  OdGeLineSeg3d segment;
  BlockingInterval interval;
  int count = 0;
  for (std::int32_t k = from; k < to; ++k) {
    const std::int32_t t = scan.first + k * range.step;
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
    for (int m = 0; m < 12; ++m) scan.values[static_cast<std::size_t>(m)][index] = monthAngle(common, seasonal, m, monthly);
  }
}

void VhShadowCalculatorPrivate::finishExternalSources(ShadowData& p, ExternalSourceScan& scan) {
  for (int m = 0; m < 12; ++m) {
    std::vector<double>& v = scan.values[static_cast<std::size_t>(m)];
    for (std::int32_t k = 0; k < scan.sectors; ++k) v[static_cast<std::size_t>(k)] = (v[k] + v[k + 1]) * 0.5;
    v.resize(static_cast<std::size_t>(scan.sectors));
    p.months[static_cast<std::size_t>(m)].angles = std::move(v);
  }
}

bool VhShadowCalculatorPrivate::computeExternalSources(ShadowData& p, const ShadowAzimuthRange& range) const {
  return guardedRecord(p, "external-source angles", [&] {
    ExternalSourceScan scan;
    if (!startExternalSources(p, range, scan)) return true;
    scanExternalSources(p, range, scan, 0, externalSourceAzimuths(scan, range));
    finishExternalSources(p, scan);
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
  // Every record of the four lists in one stage, each record's azimuths in pieces: records of
  // unequal cost (a wall scans twice a window's azimuths) leave no thread idle at the end of a
  // list, nor the stage's end to the last long record.
  std::vector<ShadowData*> records;
  records.reserve(recordCount());
  for (ShadowData& r : walls_) records.push_back(&r);
  for (ShadowData& r : frameGuests_) records.push_back(&r);
  for (ShadowData& r : skylights_) records.push_back(&r);
  for (ShadowData& r : roofSlopes_) records.push_back(&r);
  std::vector<ExternalSourceScan> scans(records.size());
  ShadowRecordStage stage(*this);
  return stage.runPieces(
      records.size(),
      [&](std::size_t i) {
        bool started = false;
        guardedRecord(*records[i], "external-source angles", [&] {
          started = startExternalSources(*records[i], range, scans[i]);
          return true;
        });
        // A record that scans nothing keeps its angles (it is not finished).
        if (!started) scans[i] = ExternalSourceScan();
        const std::int32_t azimuths = started ? externalSourceAzimuths(scans[i], range) : 0;
        return static_cast<std::size_t>((azimuths + kAzimuthsAPiece - 1) / kAzimuthsAPiece);
      },
      [&](std::size_t i, std::size_t piece) {
        const std::int32_t from = static_cast<std::int32_t>(piece) * kAzimuthsAPiece;
        const std::int32_t to = std::min(from + kAzimuthsAPiece, externalSourceAzimuths(scans[i], range));
        bool failed = false;
        guardedRecord(*records[i], "external-source angles", [&] {
          scanExternalSources(*records[i], range, scans[i], from, to);
          return true;
        }, &failed);
        return !failed;
      },
      [&](std::size_t i) {
        if (!scans[i].values[0].empty()) finishExternalSources(*records[i], scans[i]);
        return true;
      });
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
