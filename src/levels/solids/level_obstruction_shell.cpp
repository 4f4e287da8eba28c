/*
 * Builds the faces of an obstruction as point loops and packs them into a shell, leaving out what
 * linked obstructions already cover. The manager's entry point looks up the links and hands down a
 * record only if there is an entry; with no record the faces stay whole. Bottom and top faces lose
 * copies of the neighbours' outlines shifted to their height, while sides lose the neighbours'
 * upright prisms. Where two faces lie at the same height, the object handles decide which one is
 * cut, so the overlap is kept once. Cutting is done on Open CASCADE faces, and the pieces come
 * back as polygons in the plane of the face.
 */
#include "levels/solids/level_obstruction_shell.h"

#include <algorithm>
#include <cstdint>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_obstruction_shells.h"
#include "engine/open_as.h"
#include "geometry/planar/loop_measures.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/network/level_wall_faces.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbObjectId.h"
#include "win/WinDebugOutput.h"

namespace {

constexpr double kFaceMinEdgeLength = 0.001;
constexpr double kFaceTolerance = 0.01;
constexpr double kBooleanFuzzy = 0.001;
constexpr double kPolygonTolerance = 1e-6;
constexpr double kLevelTops = 0.001;
// How far inside the outline a side's strip is tested for roof cover where two roofs meet over it.
constexpr double kRoofStripOffset = 0.01;
// A bounded neighbour's prism reaches this far above the face it cuts.
constexpr double kBoundedPrismMargin = 0.5;

// Handles are compared as plain numbers so that both obstructions of a pair reach the same
// verdict, whichever of them is built first.
std::uint64_t handleOf(const OdDbObjectId& id) { return static_cast<std::uint64_t>(id.getHandle()); }

// The linked obstructions that still open, with their handles; an object that opens but is no
// entity raises not-that-kind-of-class.
template <class F>
void forEachLinkedObstruction(const ObstructionLinkRecord& record, F&& f) {
  // A return inside the callback only ends the work for that one link; the loop goes on with the
  // next.
  for (const OdDbObjectId& id : record.links) {
    const OdDbEntityPtr entity = openAs<OdDbEntity>(id);
    if (entity.isNull()) continue;
    // The links can also hold walls, which are passed over here because only obstructions cut each
    // other.
    if (const auto* other = dynamic_cast<const VhObstructionObj*>(entity.get())) f(id, *other);
  }
}

// The shift is relative, so the callers, which pass a final elevation, rely on the outline face
// lying at z = 0. The copy flag keeps the obstruction's own face untouched. A failed transform
// gives a null face, which callers must test for.
TopoDS_Face movedUp(const TopoDS_Face& face, double z) {
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(0, 0, z));
  BRepBuilderAPI_Transform moved(face, shift, true);
  return moved.IsDone() ? TopoDS::Face(moved.Shape()) : TopoDS_Face();
}

// Pieces with fewer than three outer points bound no area and are dropped, so the result may be
// shorter than the input or empty.
std::vector<HoledPolygon<OdGePoint3d>> toPolygons(const std::vector<TopoDS_Face>& faces, const OdGePlane& plane) {
  std::vector<HoledPolygon<OdGePoint3d>> out;
  for (const TopoDS_Face& f : faces) {
    HoledPolygon<OdGePoint3d> p = OCCUtilities::getHoledPolygon3dOf(f, plane, kPolygonTolerance);
    if (p.outer.size() > 2) out.push_back(std::move(p));
  }
  return out;
}

void appendOuterLoops(std::vector<std::vector<OdGePoint3d>>& faces, const std::vector<HoledPolygon<OdGePoint3d>>& pieces) {
  for (const HoledPolygon<OdGePoint3d>& p : pieces)
    if (p.outer.size() > 2) faces.push_back(p.outer);
}

HoledPolygon<OdGePoint3d> polygonOf(const std::vector<OdGePoint3d>& loop) {
  HoledPolygon<OdGePoint3d> p;
  p.setOuterLoop(loop);
  return p;
}

}  // namespace

// Replaces each face by what the solid leaves of it, in place. The index then jumps over the new
// pieces so that they are not cut again: with three faces, if the face at 1 splits in two, the
// list grows to four and the index moves from 1 to 3, the old third face. A face that vanishes
// adds nothing, and the index already points at its successor.
void cutFacesBySolid(std::vector<TopoDS_Face>& faces, const TopoDS_Solid& solid) {
  for (std::size_t i = 0; i < faces.size();) {
    // The pieces are computed before the list is touched, so an exception from the cut leaves the
    // current face in place for the caller that catches it.
    const std::vector<TopoDS_Face> pieces = OCCUtilities::cutFaceBySolid(faces[i], solid, kBooleanFuzzy);
    faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(i));
    faces.insert(faces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin(), pieces.end());
    i += pieces.size();
  }
}

// Steps through the list as cutFacesBySolid does, but subtracts a face, which therefore has to be
// brought into the plane of the others first.
void subtractFaceFromFaces(std::vector<TopoDS_Face>& faces, const TopoDS_Face& face) {
  for (std::size_t i = 0; i < faces.size();) {
    const std::vector<TopoDS_Face> pieces = OCCUtilities::differencePlanarFaces(faces[i], face, kBooleanFuzzy);
    faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(i));
    faces.insert(faces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin(), pieces.end());
    i += pieces.size();
  }
}

// Cuts a side polygon by one prism per linked obstruction, each working on the pieces the previous
// one left. An empty result means either that nothing remains or that the polygon has no usable
// face.
std::vector<HoledPolygon<OdGePoint3d>> cutPolygonByObstructionPrisms(const HoledPolygon<OdGePoint3d>& polygon,
                                                                     double baseZ,
                                                                     const ObstructionLinkRecord& record) {
  if (polygon.outer.size() <= 2) return {};
  const OdGeVector3d normal = loopNormalOfPoints(polygon.outer.data(), polygon.outer.size());
  // Points on one line have no normal, and without one there is no plane to convert the pieces
  // back into.
  if (normal.isZeroLength(OdGeContext::gTol)) return {};
  const OdGePlane plane(polygon.outer.front(), normal);
  double zTop = 0.0;
  for (const OdGePoint3d& p : polygon.outer) zTop = std::max(zTop, p.z);
  std::vector<TopoDS_Face> faces{OCCUtilities::getFaceOf(polygon, kFaceMinEdgeLength, kFaceTolerance)};
  if (faces.front().IsNull()) return {};
  forEachLinkedObstruction(record, [&](const OdDbObjectId& id, const VhObstructionObj& other) {
    const TopoDS_Face& outline = other.outlineFace();
    if (outline.IsNull()) return;
    // Extrusion starts at the outline's own level, so this is a top elevation as long as outlines
    // lie at z = 0. With a base of 3 and a neighbour 2.5 high the prism ends at 5.5. A neighbour
    // that constrains its height has to pass the polygon's highest point instead: a side reaching
    // 6 gets a prism up to 6.5, so no sliver stays at the upper edge.
    const double height = other.constrainsHeight() ? zTop + kBoundedPrismMargin : baseZ + other.height();
    try {
      BRepPrimAPI_MakePrism prism(outline, gp_Vec(0, 0, height), false, true);
      const TopoDS_Shape shape = prism.IsDone() ? prism.Shape() : TopoDS_Shape();
      // A prism that is not one solid cuts nothing: the faces stay as they are.
      if (shape.IsNull() || shape.ShapeType() != TopAbs_SOLID) {
        OdString text;
        text.format(u"Obstruction %s: its prism is no solid and cuts nothing\n", id.getHandle().ascii());
        OutputDebugStringW(text.c_str());
        return;
      }
      cutFacesBySolid(faces, TopoDS::Solid(shape));
    } catch (const Standard_Failure&) {
      // One neighbour that fails must not lose the whole side, so the failure is logged and the
      // loop carries on with the next link.
      OdString text;
      text.format(u"Obstruction %s: its prism could not be made and cuts nothing\n", id.getHandle().ascii());
      OutputDebugStringW(text.c_str());
    }
  });
  return toPolygons(faces, plane);
}

std::vector<HoledPolygon<OdGePoint3d>> cutTopFaceByObstructions(const TopoDS_Face& face, double topZ, double baseZ,
                                                                const OdGePlane& plane,
                                                                const ObstructionLinkRecord& record) {
  std::vector<TopoDS_Face> faces{face};
  forEachLinkedObstruction(record, [&](const OdDbObjectId& id, const VhObstructionObj& other) {
    if (!other.constrainsHeight()) {
      const double otherTop = baseZ + other.height();
      if (topZ > otherTop) return;  // its top lies below this face
      // Level tops: the face of the obstruction with the larger handle gives way.
      if (std::abs(otherTop - topZ) < kLevelTops && handleOf(record.id) < handleOf(id)) return;
    }
    const TopoDS_Face& outline = other.outlineFace();
    if (outline.IsNull()) return;
    const TopoDS_Face moved = movedUp(outline, topZ);
    if (!moved.IsNull()) subtractFaceFromFaces(faces, moved);
  });
  return toPolygons(faces, plane);
}

// Bottoms of one storey share the same elevation, so no heights are compared and the handle alone
// decides: the larger one gives way.
std::vector<HoledPolygon<OdGePoint3d>> cutBottomFaceByObstructions(const TopoDS_Face& face, const OdGePlane& plane,
                                                                   const ObstructionLinkRecord& record) {
  std::vector<TopoDS_Face> faces{face};
  // The plane is horizontal, so any point on it gives the elevation of the face.
  const double z = plane.pointOnPlane().z;
  forEachLinkedObstruction(record, [&](const OdDbObjectId& id, const VhObstructionObj& other) {
    if (handleOf(record.id) < handleOf(id)) return;
    const TopoDS_Face& outline = other.outlineFace();
    if (outline.IsNull()) return;
    const TopoDS_Face moved = movedUp(outline, z);
    if (!moved.IsNull()) subtractFaceFromFaces(faces, moved);
  });
  return toPolygons(faces, plane);
}

// Emits the bottom first. An obstruction of fixed height then gets its top and sides; one that
// constrains its height gets sides only, shaped by the roofs above. A null record skips all
// cutting, and a null manager means no roofs are looked up, so such sides run to the storey's full
// height.
std::vector<std::vector<OdGePoint3d>> buildObstructionFaces(const VhLevelObj& level, const VhObstructionObj& obstruction,
                                                            bool absolute, const ObstructionLinkRecord* record,
                                                            const VhLevelObjManager* manager) {
  std::vector<std::vector<OdGePoint3d>> faces;
  const double base = absolute ? level.getAbsoluteElevation() : level.elevation();
  const double fullHeight = level.getHeight();
  const OdArray<OdGePoint2d> points = obstruction.outlinePoints();
  const std::size_t n = points.size();
  if (n == 0) return faces;

  std::vector<OdGePoint3d> bottom;
  for (const OdGePoint2d& p : points) bottom.emplace_back(p.x, p.y, base);
  if (!record) {
    faces.push_back(bottom);
  } else {
    const OdGePlane plane(OdGePoint3d(0, 0, base), OdGeVector3d::kZAxis);
    appendOuterLoops(faces, cutBottomFaceByObstructions(
                                OCCUtilities::getFaceOf(polygonOf(bottom), kFaceMinEdgeLength, kFaceTolerance), plane,
                                *record));
  }
  const auto addSide = [&](const std::vector<OdGePoint3d>& side) {
    if (!record)
      faces.push_back(side);
    else
      appendOuterLoops(faces, cutPolygonByObstructionPrisms(polygonOf(side), base, *record));
  };

  if (obstruction.constrainsHeight()) {
    // Up to the undersides of the roof slopes over the edge, and up to the storey's top where no
    // slope is.
    const double top = base + fullHeight;
    std::vector<RoofSlopeRecord> overlaps;
    if (manager)
      findRoofSlopesOverOutline(*manager, overlaps, std::vector<OdGePoint2d>(points.begin(), points.end()),
                                static_cast<std::uint8_t>(absolute), OdGeContext::gTol);
    for (std::size_t i = 0; i < n; ++i) {
      const OdGePoint2d& a = points[static_cast<unsigned>(i)];
      const OdGePoint2d& b = points[static_cast<unsigned>((i + 1) % n)];
      // Repeated or nearly repeated points give an edge without a reliable direction, which the
      // strip's normal below depends on.
      if (a.distanceTo(b) <= kObstructionMinEdge) continue;
      const OdGeLineSeg2d edge(a, b);
      std::vector<EntityFaceList> lists;
      // Roofs without a span over this edge are left out because the sort below reads the first
      // span of every list. The manager can be used unchecked here, since overlaps stay empty
      // without one.
      for (const RoofSlopeRecord& overlap : overlaps)
        if (std::vector<NamedFacePlane> spans = manager->getRoofSpansOverSegment(overlap, edge, base, fullHeight, absolute);
            !spans.empty())
          lists.push_back({overlap.roofId, std::move(spans)});
      if (lists.empty()) {
        addSide({{a.x, a.y, base}, {b.x, b.y, base}, {b.x, b.y, top}, {a.x, a.y, top}});
        continue;
      }
      // Roofs are ordered by where their first span begins along the edge; the stable sort keeps
      // the order found for those that begin at the same place.
      std::stable_sort(lists.begin(), lists.end(), [](const EntityFaceList& l, const EntityFaceList& r) {
        return l.faces.front().startParam < r.faces.front().startParam;
      });
      const OdGeVector2d d = b - a;
      // Turning the edge a quarter turn counter-clockwise gives its left side, which is the inside
      // of an outline running counter-clockwise: an edge (2, 0) gives (0, 1).
      FacePolygon side;
      buildSideFacePolygon(edge, std::move(lists), kRoofStripOffset, OdGeVector2d(-d.y, d.x).normal(), base, fullHeight,
                           side);
      if (side.size() > 2) addSide(side);
    }
    return faces;
  }

  const double top = base + obstruction.height();
  std::vector<OdGePoint3d> topLoop;
  for (const OdGePoint2d& p : points) topLoop.emplace_back(p.x, p.y, top);
  if (!record) {
    faces.push_back(topLoop);
  } else {
    const OdGePlane plane(OdGePoint3d(0, 0, top), OdGeVector3d::kZAxis);
    appendOuterLoops(faces, cutTopFaceByObstructions(
                                OCCUtilities::getFaceOf(polygonOf(topLoop), kFaceMinEdgeLength, kFaceTolerance), top,
                                base, plane, *record));
  }
  // Each point is joined to its predecessor, and the first one wraps round to the last: with four
  // points, i = 0 pairs with point 3.
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint2d& pi = points[static_cast<unsigned>(i)];
    const OdGePoint2d& pj = points[static_cast<unsigned>(i == 0 ? n - 1 : i - 1)];
    addSide({{pi.x, pi.y, base}, {pj.x, pj.y, base}, {pj.x, pj.y, top}, {pi.x, pi.y, top}});
  }
  return faces;
}

ShellData buildObstructionShell(const VhLevelObj& level, const VhObstructionObj& obstruction, bool absolute,
                                const ObstructionLinkRecord* record, const VhLevelObjManager* manager) {
  ShellData shell;
  // Face vertices are numbered from 1 and the count runs on across faces, in step with the
  // appended points. Corners are not shared: a box has 1 to 4 for the bottom, 5 to 8 for the top
  // and 9 to 12 for its first side.
  OdInt32 k = 1;
  for (const std::vector<OdGePoint3d>& face : buildObstructionFaces(level, obstruction, absolute, record, manager)) {
    if (face.empty()) continue;
    shell.beginFace(false);
    for (const OdGePoint3d& p : face) {
      shell.vertices.append(p);
      shell.addFaceVertex(k++);
    }
    shell.endFace();
  }
  return shell;
}

// Gives an empty shell if the storey or the obstruction does not open.
ShellData VhLevelObjManager::obstructionShell(const OdDbObjectId& obstructionId, OdUInt8 mode) {
  const VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId());
  if (level.isNull()) return {};
  const VhObstructionObjPtr obstruction = openAsOrNull<VhObstructionObj>(obstructionId);
  if (obstruction.isNull()) return {};
  const auto it = obstructionLinks_.find(obstructionId);
  // The record carries the obstruction's own id beside its links because the handle comparisons
  // need both sides of each pair. It lives until the build returns, so passing its address is
  // enough.
  ObstructionLinkRecord record;
  if (it != obstructionLinks_.end()) record = {obstructionId, it->second};
  return buildObstructionShell(*level, *obstruction, mode != VhObstructionShells::kOwnElevation,
                               it != obstructionLinks_.end() ? &record : nullptr, this);
}
