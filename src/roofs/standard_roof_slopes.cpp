// The slopes of a standard roof from its footprint and edge records: one plane when exactly one
// edge is sloped, flat when none is, else one slope per edge from the faces of the weighted
// straight skeleton.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <string>

#include "od/base/OdError.h"
#include "od/ge/OdGeMatrix3d.h"
#include "roofs/roof_slope_construction.h"
#include "roofs/vh_roof_standard_obj.h"
#include "skeleton/output_face_compare.h"
#include "skeleton/skeleton_trace.h"
#include "vhcad/skeleton.h"

namespace {

// The skeleton merges the ends of arcs no longer than this: far below any drawn length, so that a
// ridge a tenth of a millimetre long keeps its faces' true shapes.
constexpr double kSkeletonTolerance = 1e-9;
// Compared with squared lengths, so two points match when they lie closer than about 3.2e-5
// drawing units. It must not be used against a plain distance, where it would demand 1e-9.
constexpr double kMatchTolerance = 1e-9;  // squared distance

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Positive for a counterclockwise loop and negative for a clockwise one, which is how the caller
// learns the drawing direction. (0,0), (4,0), (4,3) gives a cross product of 12 and an area of 6.
// Fewer than three points give 0.
double signedArea(const OdArray<OdGePoint2d>& p) {
  // About the first point: drawing coordinates are large.
  double twice = 0.0;
  const std::size_t n = p.size();
  for (std::size_t i = 1; i + 1 < n; ++i) twice += (p[i] - p[0]).crossProduct(p[i + 1] - p[0]);
  return twice / 2.0;
}

double squaredDistance(const double* a, double x, double y, double z) {
  const double dx = a[0] - x, dy = a[1] - y, dz = a[2] - z;
  return dx * dx + dy * dy + dz * dz;
}

// A face's points, with the footprint corners that lie on its sides at the eaves (z = 0) put
// back: the skeleton merges the middle corner of two collinear edges of one pitch, and without it
// neither edge would be found among the face's sides.
struct FacePoints {
  std::vector<double> xyz;
  // The returned face only borrows xyz, so it is valid while this object lives and its vector is
  // not changed. The const_cast merely satisfies the struct's pointer type.
  ss_output_face face() const {
    ss_output_face f{};
    f.pointCount = static_cast<int32_t>(xyz.size() / 3);
    f.points = const_cast<double*>(xyz.data());
    return f;
  }
};

// Copies the face corner by corner and, after each corner whose side lies at the eaves, inserts
// the footprint corners found on that side. Face and footprint must be in the same coordinates,
// here those relative to the first corner.
FacePoints withFootprintCorners(const ss_output_face& face, const OdArray<OdGePoint2d>& footprint) {
  FacePoints out;
  const int m = face.pointCount;
  for (int k = 0; k < m; ++k) {
    const double* a = face.points + 3 * k;
    const double* b = face.points + 3 * ((k + 1) % m);
    out.xyz.insert(out.xyz.end(), a, a + 3);
    if (std::fabs(a[2]) > 1e-9 || std::fabs(b[2]) > 1e-9) continue;
    const OdGePoint2d pa(a[0], a[1]), pb(b[0], b[1]);
    const OdGeVector2d side = pb - pa;
    const double length2 = side.lengthSqrd();
    // A side without length has no direction, and the division below would fail on it.
    if (length2 <= 0.0) continue;
    // The corners strictly inside the side, in order along it.
    std::vector<std::pair<double, OdGePoint2d>> inside;
    for (const OdGePoint2d& c : footprint) {
      // The corner's position along the side as a fraction: on a side from (0,0) to (10,0) the
      // corner (4,0) gives 40 / 100 = 0.4.
      const double t = (c - pa).dotProduct(side) / length2;
      if (t <= 0.0 || t >= 1.0) continue;
      const OdGePoint2d onSide = pa + side * t;
      // A corner must lie on the side but match neither end, or the face would receive the same
      // point twice and the neighbour test in faceHasEdge would meet the duplicate instead of the
      // real neighbour.
      if (onSide.distanceTo(c) * onSide.distanceTo(c) < kMatchTolerance && c.distanceTo(pa) * c.distanceTo(pa) >= kMatchTolerance &&
          c.distanceTo(pb) * c.distanceTo(pb) >= kMatchTolerance)
        inside.emplace_back(t, c);
    }
    // The footprint may run against the side, so several corners are put in order from a to b
    // before they are inserted.
    std::sort(inside.begin(), inside.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& [t, c] : inside) out.xyz.insert(out.xyz.end(), {c.x, c.y, 0.0});
  }
  return out;
}

// True when p is a corner of the face at height 0 and q is the corner just before or after it, so
// the face may run in either direction. Ridge corners above the eaves cannot match, because their
// height counts in the distance.
bool faceHasEdge(const ss_output_face& face, const OdGePoint2d& p, const OdGePoint2d& q) {
  const int m = face.pointCount;
  for (int k = m - 1; k >= 0; --k) {
    if (squaredDistance(face.points + 3 * k, p.x, p.y, 0.0) >= kMatchTolerance) continue;
    const double* prev = face.points + 3 * ((k - 1 + m) % m);
    const double* next = face.points + 3 * ((k + 1) % m);
    if (squaredDistance(prev, q.x, q.y, 0.0) < kMatchTolerance || squaredDistance(next, q.x, q.y, 0.0) < kMatchTolerance)
      return true;
  }
  return false;
}

// The skeleton keeps one result for the whole process: one roof at a time, from the call to the
// release.
std::mutex& skeletonLock() {
  static std::mutex lock;
  return lock;
}

// Holds the process-wide lock together with the result it protects. The faces belong to the
// skeleton and end with this object, so pointers from faces() must not outlive it. A thread that
// already holds one run must not create a second, since the mutex is not recursive.
class SkeletonRun {
public:
  SkeletonRun(const std::vector<ss_input_corner>& corners) : guard_(skeletonLock()) {
    // While the call runs, error text with the skeleton's prefix is caught in reason_, without the
    // prefix; a later message replaces an earlier one.
    ScopedSkeletonTrace trace([this](SkeletonStream stream, std::string_view text) {
      constexpr std::string_view prefix = "ss_skeleton: ";
      if (stream == SkeletonStream::Err && text.substr(0, prefix.size()) == prefix)
        reason_.assign(text.substr(prefix.size()));
    });
    faces_ = ss_skeleton(corners.data(), static_cast<int>(corners.size()), &count_, kSkeletonTolerance);
  }
  // The cleanup runs in the destructor's body, before the members are destroyed, so guard_ still
  // holds the lock while the result is released.
  ~SkeletonRun() { ss_cleanup(); }
  SkeletonRun(const SkeletonRun&) = delete;
  SkeletonRun& operator=(const SkeletonRun&) = delete;

  const ss_output_face* faces() const { return faces_; }
  int count() const { return faces_ ? count_ : 0; }
  const std::string& reason() const { return reason_; }

private:
  std::lock_guard<std::mutex> guard_;
  ss_output_face* faces_ = nullptr;
  int count_ = 0;
  std::string reason_;
};

[[noreturn]] void refuseFootprint(const std::string& why) {
  throw OdError(eInvalidInput, OdString((std::string("The roof's slopes cannot be built: ") + why).c_str()));
}

RoofSlope dataOnlySlope(const RoofSlope& record, bool withExtras) {
  RoofSlope slope;
  slope.copyEdgeData(record, withExtras);
  return slope;
}

}  // namespace

// In the skeleton case the footprint is returned counterclockwise and slope h belongs to the edge
// from corner h to h + 1. With exactly one sloped record, footprint and slopes keep the given
// order, and surplus records get a slope too.
StandardRoofSlopes generateStandardRoofSlopes(const OdArray<OdGePoint2d>& input, const std::vector<RoofSlope>& records) {
  StandardRoofSlopes out;
  const int n = static_cast<int>(input.size());
  if (static_cast<int>(records.size()) < n) refuseFootprint("an edge has no slope record");
  if (n > RoofSlope::kMaxAddressable || static_cast<int>(records.size()) > RoofSlope::kMaxAddressable)
    refuseFootprint("a roof has at most " + std::to_string(RoofSlope::kMaxAddressable) + " edges");
  const double area = signedArea(input);
  int slopedCount = 0, last = -1;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].isSloped()) {
      ++slopedCount;
      last = static_cast<int>(i);
    }

  if (slopedCount == 1) {
    out.footprint = input;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const RoofSlope& r = records[i];
      RoofSlope slope;
      if (r.isSloped()) {
        slope = makeSingleSlopeFromFootprint(input.data(), n, area < 0.0, last);
        slope.copyEdgeData(r, true);
        slope.record.sloped = r.record.sloped;
        slope.record.slopeAngle = r.record.slopeAngle;
        slope.record.lowHeight = 0.0;
        // The rise over the fall line: 45 degrees over a length of 4 gives 4. A fall line without
        // length leaves the height as it was.
        if (const double length = slope.fallLine.length(); length > 0.0)
          slope.record.highHeight = std::tan(radians(slope.record.slopeAngle)) * length;
        slope.computePlanePointHeights();
      } else {
        slope = dataOnlySlope(r, true);
        slope.record.sloped = 0;
        slope.record.slopeAngle = 0.0;
      }
      out.slopes.push_back(std::move(slope));
    }
    return out;
  }
  if (n < 3) return out;

  const bool reversed = area < 0.0;
  std::vector<const RoofSlope*> edgeRecord(static_cast<std::size_t>(n));
  std::vector<ss_input_corner> corners(static_cast<std::size_t>(n));
  bool anyAngle = false;
  for (int i = 0; i < n; ++i) {
    // A clockwise footprint is reversed about its first corner. With four corners the order
    // becomes 0, 3, 2, 1 and the records 3, 2, 1, 0, because the new first edge, from corner 0 to
    // 3, is the old last one.
    const int j = reversed ? (n - i) % n : i;
    out.footprint.append(input[j]);
    const RoofSlope& r = records[static_cast<std::size_t>(reversed ? (n - i - 1) % n : i)];
    edgeRecord[static_cast<std::size_t>(i)] = &r;
    // The skeleton takes the angle from the vertical: a pitch of 30 degrees goes in as 60 degrees,
    // about 1.047 radians. An edge without slope goes in as 0.
    const double angle = r.isSloped() && r.record.slopeAngle > 0.0 ? radians(90.0 - r.record.slopeAngle) : 0.0;
    anyAngle = anyAngle || angle != 0.0;
    corners[static_cast<std::size_t>(i)] = ss_input_corner{input[j].x, input[j].y, 0.0, angle};
  }

  // Also reached when several edges are marked as sloped but none has a pitch above 0. The first
  // slope carries the whole outline, the others only their edge data.
  if (!anyAngle) {
    RoofSlope flat = makeSingleSlopeFromFootprint(input.data(), n, area < 0.0, 0);
    flat.copyEdgeData(*edgeRecord[0], true);
    flat.record.sloped = 0;
    out.slopes.push_back(std::move(flat));
    for (int k = 1; k < n; ++k) {
      RoofSlope slope = dataOnlySlope(*edgeRecord[static_cast<std::size_t>(k)], false);
      slope.record.sloped = 0;
      out.slopes.push_back(std::move(slope));
    }
    return out;
  }

  // The skeleton works about the footprint's first corner: drawing coordinates are large.
  const OdGeVector2d shift = out.footprint[0].asVector();
  OdArray<OdGePoint2d> local;
  for (ss_input_corner& c : corners) {
    c.x -= shift.x;
    c.y -= shift.y;
    local.append(OdGePoint2d(c.x, c.y));
  }
  // Must stay alive to the end of the matching, since `seen` points into its faces.
  const SkeletonRun run(corners);
  if (!run.faces()) refuseFootprint(run.reason().empty() ? std::string("the skeleton gave no faces") : run.reason());
  std::vector<FacePoints> candidates;
  std::vector<const ss_output_face*> seen;
  for (int f = 0; f < run.count(); ++f) {
    const ss_output_face& face = run.faces()[f];
    bool repeated = false;
    for (const ss_output_face* earlier : seen)
      if (isSameOutputFace(*earlier, face)) repeated = true;
    seen.push_back(&face);
    if (!repeated) candidates.push_back(withFootprintCorners(face, local));
  }
  // A face serves one edge only. Where two collinear edges lie on one merged face, the earlier
  // edge takes it and the later one falls to the branch without a face.
  std::vector<bool> used(candidates.size(), false);
  for (int h = 0; h < n; ++h) {
    const OdGePoint2d p = local[h], q = local[(h + 1) % n];
    const RoofSlope& r = *edgeRecord[static_cast<std::size_t>(h)];
    RoofSlope slope;
    bool found = false;
    for (std::size_t c = 0; c < candidates.size() && !found; ++c) {
      if (used[c]) continue;
      const ss_output_face face = candidates[c].face();
      if (!faceHasEdge(face, p, q)) continue;
      slope = makeRoofSlopeFromFace(face);
      used[c] = true;
      found = true;
    }
    // An edge without a face still gets its slope, so the result keeps one entry per edge.
    if (!found) {
      slope.record.sloped = r.record.sloped;
      slope.record.slopeAngle = r.record.slopeAngle;
    }
    slope.copyEdgeData(r, true);
    OdGeMatrix3d back;
    // Undoes the shift in plan only; heights were never shifted.
    slope.transformBy(back.setToTranslation(OdGeVector3d(shift.x, shift.y, 0.0)));
    out.slopes.push_back(std::move(slope));
  }
  return out;
}
