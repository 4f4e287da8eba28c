// Roof slopes, dormer and saw-tooth roof faces and ceilings under the sky as observed surfaces
// and obstacles: which surfaces an element gives, which other records each may shade in which
// stage, its section by a sight plane, and the merged records of curved and saw-tooth roofs.
// Sections are worked out about the sight plane's origin, so drawing coordinates far from the
// origin keep their precision.
#include "shadows/shadow_roof_slope_data.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "elements/structure_queries.h"
#include "engine/open_as.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "od/ge/OdGeLine3d.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "rooms/room_envelope_faces.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"
#include "shadows/shadow_wall_data.h"

namespace {

// Catalogue kinds.
constexpr int kWallKind = 1;
constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;
constexpr int kRoofKind = 4;

// Subtracts the sight plane's origin so that later products work on small numbers; unshifted adds
// the same origin back, so a result worked out locally must pass through it once before it leaves.
OdGePoint3d shifted(const OdGePoint3d& p, const OdGePoint3d& origin) {
  return OdGePoint3d(p.x - origin.x, p.y - origin.y, p.z - origin.z);
}
OdGePoint3d unshifted(const OdGePoint3d& p, const OdGePoint3d& origin) {
  return OdGePoint3d(p.x + origin.x, p.y + origin.y, p.z + origin.z);
}
std::vector<OdGePoint3d> shiftedLoop(const std::vector<OdGePoint3d>& loop, const OdGePoint3d& origin) {
  std::vector<OdGePoint3d> local;
  local.reserve(loop.size());
  for (const OdGePoint3d& p : loop) local.push_back(shifted(p, origin));
  return local;
}

// Applied to slopes and sub-slopes alike, before any structure is looked up or any polygon is
// built.
bool countingSlope(const RoofSlope& slope) {
  return slope.hasOutline() && !slope.isExcluded() && slope.isRoofFaceKind();
}

// Takes both loops by value so that callers can move theirs in. The record is not ready for
// sections yet: computeGeometry still has to set the observation direction and the observation
// point.
ShadowRoofSlopeData makeRecord(const OdDbObjectId& id, std::int32_t subId, std::int32_t origin,
                               std::vector<OdGePoint3d> outline, std::vector<OdGePoint3d> top) {
  ShadowRoofSlopeData record(id, subId, origin);
  record.outline = std::move(outline);
  record.topSurface = std::move(top);
  return record;
}

// A face of a dormer or saw-tooth roof, which knows the slope it stands on.
ShadowRoofSlopeData makeGuestRecord(const VhRoofGuestObj& guest, std::int32_t subId, std::int32_t origin,
                                    std::vector<OdGePoint3d> outline, std::vector<OdGePoint3d> top) {
  ShadowRoofSlopeData record = makeRecord(guest.objectId(), subId, origin, std::move(outline), std::move(top));
  record.hostId = guest.hostId();
  // isOwnHostSlope later compares this index with observers' sub ids, so it has to be in the
  // roof's slope index coding, where a value of 100 or more means a sub-slope.
  record.hostSlopeIndex = guest.getHostSlopeIndex();
  return record;
}

// Sets the observation point at the outline's (or the top surface's) centroid; false, with the
// surfaces emptied, without one.
bool placeObservationPoint(ShadowRoofSlopeData& record, const std::vector<OdGePoint3d>& loop, const OdGeTol& tol) {
  // The centroid routine also reports an area, which is not needed here; the merging constructor
  // works out its own areas from the top surfaces.
  double area = 0.0;
  // Emptying the loops is how a degenerate surface is taken out of play: canShadow and
  // intersectWithPlane both give up on an empty outline, and a merge gives an empty top surface
  // the weight 0.
  if (!loopCentroidAndArea(loop, record.observationPoint, area, tol)) {
    record.outline.clear();
    record.topSurface.clear();
    return false;
  }
  record.extendExtents();
  return true;
}

// The catalogue kind a saw-tooth face's number is read with: a wall structure when the catalogue
// has one of the number, else a roof structure.
int sawToothFaceKind(const OdDbDatabase* db, int number) {
  // A negative number is never looked up and is read as a roof structure.
  return number >= 0 && findThermStructure(db, number, kWallKind) ? kWallKind : kRoofKind;
}
// The catalogue kind of a room's own ceiling number.
int ceilingKindOf(const OdDbDatabase* db, int number) {
  // The ceiling catalogue comes first; a number it does not have, or a negative one, is read as a
  // floor structure.
  return number >= 0 && findThermStructure(db, number, kCeilingKind) ? kCeilingKind : kFloorKind;
}

}  // namespace

bool isOwnHostSlope(const OdDbObjectId& hostRoofId, std::int32_t hostSlopeIndex, const ShadowData& observer) {
  // The null test comes first so that a guest without a host cannot match an observer whose own id
  // is null.
  if (hostRoofId.isNull() || observer.entityId != hostRoofId) return false;
  if (observer.subId == hostSlopeIndex) return true;
  // Reached when the guest stands on a sub-slope and the observer may be its parent. Index 302
  // gives 302 / 100 - 1 = 2, so slope 2 counts as the host too, while its other sub-slopes, such
  // as 301, do not.
  return hostSlopeIndex >= 100 && hostSlopeIndex / 100 - 1 == observer.subId;
}

ShadowRoofSlopeData::ShadowRoofSlopeData(const OdDbObjectId& id, std::int32_t sub, std::int32_t origin)
    : ShadowData(id, sub), originKind(origin) {
  entityType = kEntityType;
}

ShadowRoofSlopeData::ShadowRoofSlopeData(const OdDbObjectId& id, std::int32_t sub,
                                         const std::vector<const ShadowRoofSlopeData*>& records)
    : ShadowData(id, sub), originKind(kRoofSlope) {
  entityType = kEntityType;
  if (records.empty()) return;
  const ShadowRoofSlopeData& first = *records.front();
  entityType = first.entityType;
  observationDirection = first.observationDirection;
  // Each month is averaged on its own, with the same areas as weights. Records of areas 10 and 30
  // with angles 20 and 40 give (10 * 20 + 30 * 40) / 40 = 35.
  for (std::size_t m = 0; m < 12; ++m) {
    std::vector<double>& mean = months[m].angles;
    // The first record fixes how many sectors the merged one has. Extra sectors of later records
    // are ignored, and sectors they lack add nothing to the sum although their area still counts
    // in the total.
    mean.assign(first.months[m].angles.size(), 0.0);
    double total = 0.0;
    for (const ShadowRoofSlopeData* r : records) {
      const std::vector<OdGePoint3d>& top = r->topSurface;
      double a = 0.0;
      // The absolute value keeps loops of opposite winding from cancelling each other in the
      // total. Measuring from the loop's first corner leaves the area unchanged and keeps the
      // products small.
      if (top.size() >= 3) a = std::fabs(VhGeometric::_signedPolygonArea3D(shiftedLoop(top, top.front())));
      // One NaN or infinite area would otherwise spoil every angle of the month; such a record
      // weighs nothing instead.
      if (!std::isfinite(a)) a = 0.0;
      const std::vector<double>& values = r->months[m].angles;
      for (std::size_t j = 0; j < mean.size() && j < values.size(); ++j) mean[j] += a * values[j];
      total += a;
    }
    // Records without area keep zeros rather than dividing by nothing.
    if (total > 0.0)
      for (double& v : mean) v /= total;
  }
}

// --- factories

std::list<ShadowRoofSlopeData> makeRoofRecords(const OdDbObjectId& roofId) {
  std::list<ShadowRoofSlopeData> records;
  const VhRoofBaseObjPtr roof = openRoof(roofId);
  // A roof whose level has no object manager gives no records, just as one that does not open.
  if (roof.isNull() || !getLevelObjManager(roof->database(), roof->levelId())) return records;
  const OdDbDatabase* db = roof->database();
  const int kind = roof->structureKind();
  // The index may be a plain slope index or a sub-slope code, so the same test serves both levels
  // of the loop below.
  const auto qualifies = [&](int index) {
    int number = -1;
    double thickness = 0.0;
    roof->getSlopeStructure(index, number, thickness);
    return structureQualifies(db, number, kind);
  };
  const std::vector<RoofSlope>& slopes = roof->slopes();
  for (std::size_t k = 0; k < slopes.size(); ++k) {
    const RoofSlope& slope = slopes[k];
    const int index = static_cast<int>(k);
    if (!countingSlope(slope)) continue;
    // An undivided slope is judged by its own structure. A divided one counts as soon as one of
    // its sub-slopes has an outline, is a roof face and has a qualifying structure; its own
    // structure is not asked.
    bool counts = false;
    if (slope.subSlopes.empty()) {
      counts = qualifies(index);
    } else {
      for (std::size_t j = 0; j < slope.subSlopes.size() && !counts; ++j)
        counts = countingSlope(slope.subSlopes[j]) && qualifies(subSlopeIndexCode(index, static_cast<int>(j)));
    }
    if (!counts) continue;
    // A divided slope still gets a record of its own over its whole surface, placed before those
    // of its sub-slopes. computeGeometry marks it with hasSubSlopes, by which isPhaseObstacle
    // keeps it from shading twice together with them.
    SlopeSurfaces surfaces = buildSlopeSurfaces3d(*roof, slope, true);
    // Both surfaces are required. Skipping the parent here skips its sub-slopes as well, since
    // their loop comes after this test.
    if (surfaces.first.outer.empty() || surfaces.second.outer.empty()) continue;
    records.push_back(makeRecord(roofId, index, ShadowRoofSlopeData::kRoofSlope, std::move(surfaces.first.outer),
                                 std::move(surfaces.second.outer)));
    // Sub-slopes are tested one by one again, because the parent passes with a single qualifying
    // one. The code keeps the sub-slope's position j even when earlier ones are left out.
    for (std::size_t j = 0; j < slope.subSlopes.size(); ++j) {
      const int code = subSlopeIndexCode(index, static_cast<int>(j));
      const RoofSlope& sub = slope.subSlopes[j];
      if (!countingSlope(sub) || !qualifies(code)) continue;
      SlopeSurfaces subSurfaces = buildSlopeSurfaces3d(*roof, sub, true);
      if (subSurfaces.first.outer.empty() || subSurfaces.second.outer.empty()) continue;
      records.push_back(makeRecord(roofId, code, ShadowRoofSlopeData::kRoofSlope,
                                   std::move(subSurfaces.first.outer), std::move(subSurfaces.second.outer)));
    }
  }
  return records;
}

std::list<ShadowRoofSlopeData> makeDormerRoofRecords(const OdDbObjectId& dormerId) {
  std::list<ShadowRoofSlopeData> records;
  const VhDormerObjPtr dormer = openAsOrNull<VhDormerObj>(dormerId, OdDb::kForRead);
  if (dormer.isNull() || !structureQualifies(dormer->database(), dormer->parameters().roofStructure, kRoofKind))
    return records;
  VhDormerObj::FacePolygons faces = dormer->getFacePolygons3d(true);
  // A dormer off every slope that can carry it has no faces.
  if (faces[0].empty() || faces[1].empty()) return records;
  for (std::int32_t f = 0; f < 2; ++f)
    records.push_back(makeGuestRecord(*dormer, f, ShadowRoofSlopeData::kDormerRoofFace,
                                      std::move(faces[static_cast<std::size_t>(f)]), {}));
  return records;
}

std::list<ShadowRoofSlopeData> makeSawToothRoofRecords(const OdDbObjectId& roofId) {
  std::list<ShadowRoofSlopeData> records;
  const VhSawToothRoofObjPtr roof = openAsOrNull<VhSawToothRoofObj>(roofId, OdDb::kForRead);
  if (roof.isNull()) return records;
  const OdDbDatabase* db = roof->database();
  const vhSawToothRoofParams& params = roof->parameters();
  const int numbers[4] = {params.face1.structure, params.face2.structure, params.end1.structure,
                          params.end2.structure};
  bool kinds[4];
  // The kind is found per face, so one roof may read some of its four numbers as wall structures
  // and others as roof structures. The result holds for all teeth, which share these parameters.
  for (int f = 0; f < 4; ++f) kinds[f] = structureQualifies(db, numbers[f], sawToothFaceKind(db, numbers[f]));
  if (!std::any_of(std::begin(kinds), std::end(kinds), [](bool b) { return b; })) return records;
  VhSawToothRoofObj::FacePolygons teeth = roof->getFacePolygons3d();
  for (std::size_t t = 0; t < teeth.size(); ++t) {
    // A tooth without exactly four faces is passed over, but t still counts it, so the sub ids of
    // the teeth after it do not shift.
    if (teeth[t].size() != 4) continue;
    for (std::size_t f = 0; f < 4; ++f) {
      if (!kinds[f]) continue;
      const std::vector<OdGePoint3d>& face = teeth[t][f];
      // Face 1 of tooth 2 becomes 10 * 2 + 1 = 21; canShadow and the merge get the face back as
      // the remainder by 10. The same polygon serves as outline and top surface, so a face has no
      // thickness here.
      records.push_back(makeGuestRecord(*roof, static_cast<std::int32_t>(10 * t + f),
                                        ShadowRoofSlopeData::kSawToothFace, face, face));
    }
  }
  return records;
}

std::list<ShadowRoofSlopeData> makeCeilingRecords(const OdDbObjectId& roomId) {
  std::list<ShadowRoofSlopeData> records;
  const VhRoomObjPtr room = openAsOrNull<VhRoomObj>(roomId, OdDb::kForRead);
  if (room.isNull()) return records;
  const OdDbDatabase* db = room->database();
  const std::vector<RoomSlabPart>& parts = room->ceilingParts();
  const int ownNumber = room->getCeilingStructureKey();
  const int ownKind = ceilingKindOf(db, ownNumber);
  bool qualifies = false;
  // A ceiling without parts is judged by the room's own structure. With parts, one that qualifies
  // is enough to go on, and each face is tested again below with the structure of its own part.
  // Testing first avoids building the faces for a room that can give nothing.
  if (parts.empty()) {
    qualifies = structureQualifies(db, ownNumber, ownKind);
  } else {
    for (const RoomSlabPart& part : parts)
      qualifies = qualifies || structureQualifies(db, part.getStructureKey(), part.getStructureKind());
  }
  if (!qualifies) return records;
  VhLevelObjManager* manager = getLevelObjManager(db, room->levelId());
  if (!manager) return records;
  const std::vector<EntityFaceSets> entries = manager->buildRoomShadowTopFaces(roomId, roofSlopeWidthMethodOf(db));
  // Sub ids already given out. Only faces with a qualifying structure are entered, so a repeated
  // part that does not qualify does not empty the result.
  std::unordered_set<std::int32_t> used;
  for (const EntityFaceSets& entry : entries) {
    if (entry.entityId != roomId) continue;
    for (const NamedFaceSet& set : entry.sets) {
      // The index is -1 when the face stands for the whole ceiling; then the room's own number and
      // kind apply and the sub id stays 0. Part 0 has that sub id too, so a whole-ceiling face and
      // one of part 0 count as a repetition.
      const std::int32_t n = set.tag.indexAs(EnvelopeFaceKind::kCeiling);
      int number = ownNumber, kind = ownKind;
      std::int32_t sub = 0;
      if (n != -1) {
        if (n < 0 || static_cast<std::size_t>(n) >= parts.size()) throw OdError(eInvalidIndex);
        number = parts[static_cast<std::size_t>(n)].getStructureKey();
        kind = parts[static_cast<std::size_t>(n)].getStructureKind();
        sub = n;
      }
      if (!structureQualifies(db, number, kind)) continue;
      if (set.faces.empty()) throw OdError(eInvalidIndex);
      // Two faces of one part: the room's ceiling cannot be told apart, it gives nothing.
      if (!used.insert(sub).second) return {};
      ShadowRoofSlopeData record = makeRecord(roomId, sub, ShadowRoofSlopeData::kCeilingFace,
                                              set.faces.front().outer, set.faces.front().outer);
      // The room is noted as host so that canShadow can refuse observers that belong to this same
      // room.
      record.hostId = roomId;
      records.push_back(std::move(record));
    }
  }
  return records;
}

std::list<ShadowRoofSlopeData> makeRoofSlopeRecords(const OdDbObjectId& elementId) {
  // Opened here only to learn the class; the chosen factory opens the element again by its id and
  // makes its own checks.
  const OdDbObjectPtr object = elementId.openObject(OdDb::kForRead);
  if (object.isNull()) return {};
  if (!VhRoofBaseObj::cast(object.get()).isNull()) return makeRoofRecords(elementId);
  if (!VhDormerObj::cast(object.get()).isNull()) return makeDormerRoofRecords(elementId);
  if (!VhSawToothRoofObj::cast(object.get()).isNull()) return makeSawToothRoofRecords(elementId);
  if (!VhRoomObj::cast(object.get()).isNull()) return makeCeilingRecords(elementId);
  return {};
}

// --- geometry

void ShadowRoofSlopeData::computeGeometry(const OdGeTol& tol) {
  // A roof's slope is opened again to get its exact plane and its division into sub-slopes. The
  // other kinds need nothing but the outline they were made with.
  if (originKind == kRoofSlope) {
    const VhRoofBaseObjPtr roof = openRoof(entityId);
    const RoofSlope* slope = roof.isNull() ? nullptr : roof->getSlopeByIndex(subId);
    // Without the slope the record keeps its loops but gets no direction and no observation point
    // from here.
    if (!slope) return;
    hasSubSlopes = slope->subSlopes.empty() ? 0 : 1;
    // The slope's plane faces up and downhill; a slope without a fall line (a flat one) takes
    // the normal of its surface, turned up.
    OdGeVector3d n = slope->getPlane(false).normal();
    // Written as a negated comparison so that a NaN length also takes the fallback, which a plain
    // "less than" would let through.
    if (!(n.length() > 1e-12) || !std::isfinite(n.length())) {
      n = unitLoopNormal(topSurface);
      if (n.z < 0.0) n = -n;
    }
    // When the fallback gives no usable normal either, the direction keeps the value it had.
    if (n.length() > tol.equalVector()) observationDirection = n.normal();
    placeObservationPoint(*this, topSurface, tol);
    return;
  }
  if (originKind == kDormerRoofFace || originKind == kSawToothFace || originKind == kCeilingFace) {
    observationDirection = unitLoopNormal(outline);
    placeObservationPoint(*this, outline, tol);
  }
}

// The pairs that must not shade each other are sorted out first, by ids alone. What is left is
// decided by where the surface lies relative to the sight plane's origin, so the answer depends on
// the plane as well as on the observer.
bool ShadowRoofSlopeData::canShadow(const ShadowData& observer, const OdGePlanarEnt& plane, const OdGeTol& tol) const {
  if (outline.empty()) return false;
  OdGePoint3d O;
  OdGeVector3d u, v;
  plane.get(O, u, v);
  // Only the external sources look along vertical planes.
  const bool vertical = std::fabs(std::fabs(v.normal().dotProduct(OdGeVector3d::kZAxis)) - 1.0) < tol.equalVector();
  // Slopes are compared by their top-level slope: slope 2 and its sub-slopes 301 and 302 all map
  // to 2 and never shade each other, while slope 3 of the same roof may shade them.
  if (originKind == kRoofSlope && observer.entityId == entityId &&
      topLevelSlopeOf(observer.subId) == topLevelSlopeOf(subId))
    return false;
  if ((originKind == kDormerRoofFace || originKind == kSawToothFace) && isOwnHostSlope(hostId, hostSlopeIndex, observer))
    return false;
  // Other entities are shaded in vertical planes only. Within one roof, faces 0 and 1 may shade
  // each other in any plane and whatever their teeth, a face never shades its own kind, and faces
  // 2 and 3 shade no record of their own roof.
  if (originKind == kSawToothFace) {
    if (observer.entityId != entityId) return vertical;
    const std::int32_t f = subId % 10, g = observer.subId % 10;
    if (f == 0) return g == 1 || g >= 4;
    if (f == 1) return g == 0 || g >= 4;
    return false;
  }
  if (originKind == kCeilingFace && observer.entityId == hostId) return false;
  // Where the vertical through the sight plane's origin meets this surface's plane: over the
  // observer the surface is an overhang, beside it part of the horizon.
  const OdGeVector3d n = observationDirection;
  // A surface whose normal is horizontal is never met by the vertical at a single height, and the
  // division below would fail, so it can only be part of the horizon.
  if (outline.empty() || std::fabs(n.z) <= 1e-12) return vertical;
  const OdGePoint3d p0 = shifted(outline.front(), O);
  // With n = (0.6, 0, 0.8) and the first corner at (4, 0, 3) from O, the height is (2.4 + 2.4) /
  // 0.8 = 6: the surface's plane passes 6 above the observer.
  const double height = (n.x * p0.x + n.y * p0.y + n.z * p0.z) / n.z;  // above O, on the vertical
  if (!std::isfinite(height)) return false;
  const OdGePoint3d X(0.0, 0.0, height);
  const bool under = topSurface.size() >= 3 &&
                     VhGeometric::_isPointOnPolygon(shiftedLoop(topSurface, O), X, false, OdGeContext::gTol);
  // A surface straight above the origin shades in the overhang planes and not in the vertical
  // ones. One the vertical meets at or below the origin, like one it misses, is left to the
  // vertical planes.
  if (under) return height > 0.0 ? !vertical : vertical;
  return vertical;
}

// The surface's plane is cut with the sight plane into a line, the line is clipped to the polygon,
// and the chord is then trimmed to the half ahead of the observer. The segment is written only on
// success, so callers must look at the count before they read it.
int ShadowRoofSlopeData::intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment,
                                            const OdGeTol& tol) const {
  if (outline.empty()) return 0;
  // An upright face is handed to the base class's section; the code below is left to the faces
  // that lean.
  if (originKind == kSawToothFace && std::fabs(observationDirection.dotProduct(OdGeVector3d::kZAxis)) < tol.equalVector())
    return ShadowData::intersectWithPlane(plane, segment, tol);
  if (originKind < kRoofSlope || originKind > kCeilingFace) return 0;
  OdGePoint3d O;
  OdGeVector3d u, v;
  plane.get(O, u, v);
  const bool vertical = std::fabs(std::fabs(v.normal().dotProduct(OdGeVector3d::kZAxis)) - 1.0) < tol.equalVector();
  // Against the sky the upper surface is what counts; for an overhang it is the outline. The two
  // may differ, as a roof slope brings a separate loop for each.
  const std::vector<OdGePoint3d>& source = vertical ? topSurface : outline;
  // The direction in which the observer looks outward: u in the vertical planes, v in the overhang
  // planes. Distances along it decide which part of the chord is ahead.
  const OdGeVector3d h = (vertical ? u : v).normal();
  if (source.size() < 3) return 0;
  // Both planes and the polygon about the sight plane's origin.
  const std::vector<OdGePoint3d> polygon = shiftedLoop(source, O);
  // The first three corners alone define the plane, so they must not lie on one line, and the rest
  // of the loop is taken to lie in the same plane.
  const OdGePlane own(polygon[0], polygon[1] - polygon[0], polygon[2] - polygon[0]);
  const OdGePlane sight(OdGePoint3d::kOrigin, u, v);
  OdGeLine3d line;
  // Anything less than a line, as with parallel planes, gives no chord to clip.
  if (VhGeometric::_intersectPlanePlane(sight, own, line, tol) < 2) return 0;
  OdGeLineSeg3d chord;
  const int n = VhGeometric::_intersectLinePoligon(polygon, line, chord, tol);
  if (n <= 0) return n;
  // Only the part ahead of the observer, from where the section's line passes over or under it.
  double s0 = chord.startPoint().asVector().dotProduct(h);
  double s1 = chord.endPoint().asVector().dotProduct(h);
  OdGePoint3d a = chord.startPoint(), b = chord.endPoint();
  // After the swap a is the nearer end, so the tests below need only look at s1 for "wholly
  // behind" and at s0 for "partly behind".
  if (s1 < s0) {
    std::swap(a, b);
    std::swap(s0, s1);
  }
  if (s1 - s0 <= 1e-15) return 0;  // a section along the vertical has no direction to follow
  if (s1 <= 0.0) return 0;
  // Moves the near end to the point straight over or under the origin. With s0 = -2 and s1 = 6 the
  // chord loses its first 2 / 8, a quarter of its length.
  if (s0 < 0.0) {
    a = a + (b - a) * (-s0 / (s1 - s0));
    s0 = 0.0;
  }
  // Trimming can leave a mere stub, which is dropped as no section.
  if (a.distanceTo(b) < tol.equalPoint()) return 0;
  segment.set(unshifted(a, O), unshifted(b, O));
  return n;
}

// --- merges

void mergeCurvedRoofSlopes(const OdDbObjectId& roofId, std::list<ShadowRoofSlopeData>& records,
                           std::list<ShadowRoofSlopeData>& out) {
  const VhRoofCurvedObjPtr roof = openAsOrNull<VhRoofCurvedObj>(roofId, OdDb::kForRead);
  if (roof.isNull()) return;
  const VhRoofCurvedObj::SlopeRange ranges[2] = {roof->startSideRange(), roof->endSideRange()};
  // A side with a negative bound does not exist and takes no records; otherwise both bounds belong
  // to the range.
  const auto within = [](const VhRoofCurvedObj::SlopeRange& r, std::int32_t index) {
    return r.first >= 0 && r.last >= 0 && index >= r.first && index <= r.last;
  };
  // These point into the records list, which must stay unchanged until the merged records are
  // built. A record in neither range goes into no merged record, and one in both goes to the start
  // side.
  std::vector<const ShadowRoofSlopeData*> sides[2];
  for (const ShadowRoofSlopeData& r : records) {
    if (within(ranges[0], r.subId)) sides[0].push_back(&r);
    else if (within(ranges[1], r.subId)) sides[1].push_back(&r);
  }
  for (int s = 0; s < 2; ++s)
    if (!sides[s].empty()) out.emplace_back(roofId, s + 1, sides[s]);
}

void mergeSawToothRoofSlopes(const OdDbObjectId& roofId, std::list<ShadowRoofSlopeData>& records,
                             std::list<ShadowRoofSlopeData>& out) {
  std::vector<const ShadowRoofSlopeData*> kinds[4];
  for (const ShadowRoofSlopeData& r : records) {
    // The unsigned cast keeps a negative sub id from giving a negative index: -1 becomes
    // 4294967295, whose remainder 5 fails the test below.
    const std::uint32_t f = static_cast<std::uint32_t>(r.subId) % 10u;
    if (f < 4) kinds[f].push_back(&r);
  }
  for (std::int32_t f = 0; f < 4; ++f) {
    // A reference, because the upright kinds shrink their group to a single record before the
    // merge. With five teeth that is the one at position 2, and with four also position 2.
    std::vector<const ShadowRoofSlopeData*>& group = kinds[f];
    if (group.empty()) continue;
    // The sloped faces see alike along the row; of the vertical ones the middle tooth stands for
    // the others.
    if (f >= 2) group = {group[group.size() / 2]};
    out.emplace_back(roofId, f, group);
  }
}
