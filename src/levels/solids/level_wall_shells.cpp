// A wall's faces in the forms their users take: shells for the wall's 3D drawing with the
// openings of its windows, doors and opaque modules cut out of the long sides, and the outline of
// its outer face for the shadows and the thermal bridges.
#include <algorithm>
#include <limits>

#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/shell_data.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/network/level_wall_faces.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeLineSeg3d.h"

namespace {

OdGeVector3d lifted(const OdGeVector2d& v) { return {v.x, v.y, 0.0}; }

// The normal is set before the loop goes in, because the normal decides the orientation the loop
// is stored in.
HoledPolygon<OdGePoint3d> wrap(const FacePolygon& polygon, const OdGeVector3d& normal) {
  HoledPolygon<OdGePoint3d> q;
  q.normal = normal;
  q.setOuterLoop(polygon);
  return q;
}

// The openings' outlines cut out of one long-side face, written into the shell.
void writeCutFace(ShellFaceWriter& writer, const HoledPolygon<OdGePoint3d>& q, const OdGeVector2d& along,
                  const std::vector<VhGuestObjPtr>& guests, const std::vector<double>& guestElevations) {
  // The cutting plane takes its normal from the loop's own winding. A loop that encloses no area
  // has a zero normal, so it defines no plane and the face is left out.
  const OdGeVector3d n = VhGeometric::getLoopNormal(q.outer);
  if (n.isZeroLength(OdGeContext::gTol)) return;
  const OdGePlane plane(q.outer.front(), n);
  std::vector<TopoDS_Face> faces{OCCUtilities::getFaceOf(q, kShellFaceMinEdge, kShellFaceGapTol)};
  // The face's extent along the wall, on the line through its first point.
  const OdGePoint2d origin(q.outer.front().x, q.outer.front().y);
  // The reversed start values let the first point set both ends. Distances are signed: with along
  // = (1,0) and a first point at x = 7, a face reaching back to x = 2 gets lo = -5 and hi = 0.
  double lo = std::numeric_limits<double>::max(), hi = -lo;
  for (const OdGePoint3d& p : q.outer) {
    const double s = OdGeVector2d(p.x - origin.x, p.y - origin.y).dotProduct(along);
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  const double tol = OdGeContext::gTol.equalPoint();
  // The openings standing on the face, cut out in one run.
  std::vector<TopoDS_Face> openings;
  for (std::size_t g = 0; g < guests.size(); ++g) {
    const OdGePoint2d position = guests[g]->position();
    // Projecting onto the wall's direction drops the offset across the wall, so one guest can cut
    // both long sides. With origin (2,0), along (1,0) and position (4,0.15), s is 2 and the
    // outline is asked for at (4,0), on the face's own line.
    const double s = (position - origin).dotProduct(along);
    // A side may consist of several faces, and each takes only the guests whose position falls in
    // its extent. The tolerance keeps a guest that stands exactly on an end.
    if (s < lo - tol || s > hi + tol) continue;
    const std::vector<OdGePoint3d> opening = guests[g]->getOutline(origin + along * s, guestElevations[g]);
    if (opening.size() < 3) continue;
    const TopoDS_Face cut = OCCUtilities::getFaceOf(opening, false, kShellFaceMinEdge, kShellFaceGapTol);
    if (!cut.IsNull()) openings.push_back(cut);
  }
  // With nothing to cut, the whole face goes on as the single piece. A face that could not be
  // built stays null and is skipped below, so nothing is written for it.
  if (!openings.empty() && !faces.front().IsNull())
    faces = OCCUtilities::differencePlanarFaces(faces.front(), openings, kShellCutFuzzy);
  for (const TopoDS_Face& f : faces) {
    if (f.IsNull()) continue;
    // Cutting can split the face, as a full-height opening in its middle does, so each remaining
    // piece is written as a polygon of its own.
    const HoledPolygon<OdGePoint3d> piece = OCCUtilities::getHoledPolygon3dOf(f, plane, kShellPieceMinArea);
    if (piece.outer.size() <= 2) continue;
    HoledPolygon<OdGePoint3d> out;
    out.normal = q.normal;
    out.setOuterLoop(piece.outer);
    for (const std::vector<OdGePoint3d>& hole : piece.holes) out.addHole(hole);
    writer.addHoledPolygon(out);
  }
}

}  // namespace

// Writes the outer loop and then each hole as separate faces, with one normal per face in the same
// order, so faceNormals can be matched to the faces by position.
void ShellFaceWriter::addHoledPolygon(const HoledPolygon<OdGePoint3d>& polygon) {
  const OdGeVector3d n = VhGeometric::getLoopNormal(polygon.outer);
  const auto write = [&](const OdGePoint3d& p) {
    // The vertex list and the counter must advance together, since faces refer to vertices by
    // number. Starting at 1, a four-point outer loop takes 1 to 4 and a four-point hole takes 5 to
    // 8.
    shell_->vertices.push_back(p);
    shell_->addFaceVertex((*counter_)++);
  };
  shell_->beginFace(false);
  for (const OdGePoint3d& p : polygon.outer) write(p);
  shell_->endFace();
  shell_->faceNormals.push_back(n);
  for (const std::vector<OdGePoint3d>& hole : polygon.holes) {
    shell_->beginFace(true);
    for (auto it = hole.rbegin(); it != hole.rend(); ++it) write(*it);
    shell_->endFace();
    shell_->faceNormals.push_back(-n);
  }
}

// Appends one shell per usable wall polygon, with the lower faces in out[0] and the upper ones in
// out[1]. If the wall or the level does not open, out stays as it was.
void VhLevelObjManager::buildWallShells(WallFaceGroups& out, const OdDbObjectId& wallId) {
  VhWallObjPtr wall = openListedWall(wallId);
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId_);
  if (wall.isNull() || level.isNull()) return;
  WallFaceSets sets;
  getWallFaceSets(sets, wallId, true);
  const OdGeLineSeg2d location = wall->getLocationLine();
  // A location line of zero length has no direction, so the x axis stands in to keep d a unit
  // vector.
  const OdGeVector2d d = location.length() > 0.0 ? location.direction() : OdGeVector2d(1.0, 0.0);
  const OdGeVector2d p = wall->perpDir();
  // The preset normals fix the orientation each side's loops are stored in.
  const OdGeVector3d normals[4] = {lifted(p), -lifted(d), -lifted(p), lifted(d)};
  std::vector<VhGuestObjPtr> guests;
  std::vector<double> guestElevations;
  for (const OdDbObjectId& id : getWallGuests(wallId, kShellOpeningMask)) {
    if (id.isNull()) continue;
    VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(id);
    if (guest.isNull() || !VhSlitObj::cast(guest.get()).isNull() || !VhSmallElemObj::cast(guest.get()).isNull())
      continue;
    // Both lists grow in the same step because writeCutFace pairs them by index. A guest without a
    // level gets elevation 0.
    VhLevelObjPtr guestLevel = VhLevelObj::cast(guest->openLevel().get());
    guests.push_back(guest);
    guestElevations.push_back(guestLevel.isNull() ? 0.0 : guestLevel->getAbsoluteElevation());
  }
  for (int entry = 0; entry < 2; ++entry)
    for (int slot = 0; slot < 4; ++slot)
      for (const FacePolygon& polygon : entry == 0 ? sets.below(slot) : sets.above(slot)) {
        const HoledPolygon<OdGePoint3d> q = wrap(polygon, normals[slot]);
        if (q.outer.size() <= 2) continue;
        // Every polygon gets a fresh shell and a counter back at 1, so vertex numbers hold only
        // within their own shell.
        ShellData shell;
        int counter = 1;
        ShellFaceWriter writer(shell, counter);
        // Slots 1 and 3 are the wall's ends, facing along -d and +d, and are written uncut. Slots
        // 0 and 2 are the long sides, facing +p and -p.
        if (slot == 1 || slot == 3 || guests.empty())
          writer.addHoledPolygon(q);
        else
          writeCutFace(writer, q, d, guests, guestElevations);
        if (!shell.faceList.isEmpty()) out[entry].push_back(std::move(shell));
      }
}

WallFaceGroups VhLevelObjManager::getWallThermalFaces(const OdDbObjectId& wallId, int) {
  // The network is settled before buildWallShells reads the faces, as that method does not call
  // for it itself.
  settleHeldNetwork();
  WallFaceGroups groups;
  buildWallShells(groups, wallId);
  return groups;
}

WallSideOutlines VhLevelObjManager::getWallSideFaces(const OdDbObjectId& wallId, const OdGeTol& tol) {
  settleHeldNetwork();
  WallSideOutlines outlines;
  if (wallId.isNull()) return outlines;
  VhWallObjPtr wall = openListedWall(wallId);
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId_);
  if (wall.isNull() || level.isNull()) return outlines;
  WallFaceSets sets;
  getWallFaceSets(sets, wallId, false);
  const OdGeLineSeg2d centre = wall->getCenterLine();
  OdGeVector2d normal;
  wall->normalAt(centre.midPoint(), normal);
  const int side = wallFootprint(*wall, centre).sideFacing(normal);
  // Only the long sides, 0 and 2, give an outline; for any other answer both outlines come back
  // empty.
  if (side != 0 && side != 2) return outlines;
  for (int k = 0; k < 2; ++k) {
    const std::vector<FacePolygon>& polygons = k == 0 ? sets.below(side) : sets.above(side);
    std::vector<OdGePoint3d>& outline = outlines[k];
    // Drops corners on a straight run: with (0,0,0) and (3,0,0) stored, adding (5,0,0) replaces
    // the second point, leaving a single edge from 0 to 5.
    const auto append = [&](const OdGePoint3d& point) {
      if (outline.size() >= 2 &&
          OdGeLineSeg3d(outline[outline.size() - 2], point).isOn(outline.back(), tol)) {
        outline.back() = point;
        return;
      }
      outline.push_back(point);
    };
    for (std::size_t i = 0; i < polygons.size(); ++i) {
      const FacePolygon& polygon = polygons[i];
      if (polygon.size() < 2) continue;
      // Later polygons skip their first point, and only the last polygon gives its final one. Two
      // four-point polygons a and b yield a0, a1, a2, b1, b2, b3 before straight runs are merged.
      const std::size_t from = i == 0 ? 0 : 1;
      for (std::size_t j = from; j + 1 < polygon.size(); ++j) append(polygon[j]);
      if (i + 1 == polygons.size()) outline.push_back(polygon.back());
    }
  }
  return outlines;
}
