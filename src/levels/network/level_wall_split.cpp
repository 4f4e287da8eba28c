// Crossed walls: a wall cut in two where the perpendicular through a point meets its location
// line, and the pass that cuts every wall of a level at the junctions inside its length, so that
// walls meet only at their ends.
#include <vector>

#include "elements/element_tolerances.h"
#include "elements/structure_queries.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/network/wall_graph_pause.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "structures/vh_str_opaque.h"
#include "win/WinDebugOutput.h"

namespace {

// Whether the structure of the wall's kind under the number is marked a divider for the AC
// check.
bool isDividerStructure(const OdDbDatabase* pDb, int number, int kind) {
  if (number <= 0) return false;
  const auto* opaque = dynamic_cast<const VhStrOpaque*>(findThermStructure(pDb, number, kind));
  return opaque && (opaque->colourCode & kAcDividerFlag) != 0;
}

// A divider wall: its main structure a divider, or for a sloped-top wall its second one.
bool isDividerWall(const VhWallObj& wall) {
  const OdDbDatabase* pDb = wall.database();
  const int kind = wall.structureKind();
  if (isDividerStructure(pDb, wall.structureNumber(), kind)) return true;
  return wall.wallType() == VhWallObj::kSlopedTop && isDividerStructure(pDb, wall.secondStructureNumber(), kind);
}

// Whether a point lies on the first piece's centre line (the platform's tolerance, taken
// relative to the centre line's start so that a drawing's coordinates do not eat it).
class FirstPiece {
public:
  explicit FirstPiece(const OdGeLineSeg2d& centre)
      : start_(centre.startPoint()), segment_(OdGePoint2d(0, 0), OdGePoint2d(0, 0) + (centre.endPoint() - start_)) {
    const OdGeVector2d d = centre.endPoint() - start_;
    direction_ = d.length() > 0.0 ? d.normal() : OdGeVector2d(1.0, 0.0);
  }
  bool holds(const OdGePoint2d& p) const { return segment_.isOn(OdGePoint2d(0, 0) + (p - start_), OdGeContext::gTol); }
  const OdGeVector2d& direction() const { return direction_; }

private:
  OdGePoint2d start_;
  OdGeLineSeg2d segment_;
  OdGeVector2d direction_;
};

// The cut wall's openings: those on the first piece stay, those wholly beyond it move to the new
// wall, one straddling the cut is erased.
void handOverGuests(VhLevelObjManager& manager, const OdDbObjectId& wallId, const FirstPiece& first,
                    const OdDbObjectId& pieceId) {
  for (const OdDbObjectId& id : manager.getWallGuests(wallId)) {
    VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(id, OdDb::kForWrite);
    if (guest.isNull()) continue;
    const OdGeVector2d half = first.direction() * (0.5 * guest->effectiveWidth());
    const bool left = first.holds(guest->position() - half), right = first.holds(guest->position() + half);
    if (left && right) continue;
    if (!left && !right)
      guest->setHostId(pieceId);
    else
      guest->erase();
  }
}

// The cut wall's thermal bridges: a bridge of the wall alone stays, moves to the new wall or,
// reaching over the cut, joins the two pieces there; a junction bridge goes with the piece whose
// middle lies nearer (ties stay with the first).
void handOverThermalBridges(VhLevelObjManager& manager, const OdDbObjectId& wallId, const FirstPiece& first,
                            const OdGePoint2d& cut, double width, const OdGePoint2d& firstMiddle,
                            const OdGePoint2d& pieceMiddle, const OdDbObjectId& pieceId) {
  for (const OdDbObjectId& id : manager.getWallThermalBridges(wallId)) {
    VhThermalBridgeObjPtr bridge = openAsOrNull<VhThermalBridgeObj>(id, OdDb::kForWrite);
    if (bridge.isNull()) continue;
    const bool onFirst = bridge->firstWallId() == wallId, onSecond = bridge->secondWallId() == wallId;
    const OdGePoint2d q = bridge->location();
    bool moveFirst = false, moveSecond = false;
    if (bridge->firstWallId() == bridge->secondWallId()) {
      const OdGeVector2d half = first.direction() * (0.5 * width);
      const bool left = first.holds(q - half), right = first.holds(q + half);
      if (left && right) continue;
      if (left || right) bridge->setLocation(cut);
      moveFirst = !left && onFirst;
      moveSecond = !right && onSecond;
    } else if (q.distanceTo(firstMiddle) > q.distanceTo(pieceMiddle)) {
      moveFirst = onFirst;
      moveSecond = onSecond;
    }
    if (moveFirst) bridge->setFirstWall(pieceId);
    if (moveSecond) bridge->setSecondWall(pieceId);
    bridge->recordGraphicsModified();
  }
}

// Whether the other wall runs along the wall's location line (coincident or overlapping collinear
// walls): their junctions are no crossings, and cutting at them would cut the pair again and again.
bool runsAlong(const OdDbObjectId& wallId, const OdDbObjectId& otherId, double tolerance) {
  VhWallObjPtr wall = openListedWall(wallId);
  VhWallObjPtr other = openListedWall(otherId);
  if (wall.isNull() || other.isNull()) return false;
  const OdGeLineSeg2d a = wall->getCenterLine(), b = other->getCenterLine();
  const OdGeVector2d along = a.endPoint() - a.startPoint();
  const double length = along.length();
  if (length <= 0.0) return false;
  // Distances to a's line, taken relative to a's start so that drawing coordinates keep them.
  const auto offLine = [&](const OdGePoint2d& p) {
    const OdGeVector2d v = p - a.startPoint();
    const double cross = along.x * v.y - along.y * v.x;
    return (cross < 0 ? -cross : cross) / length;
  };
  const double tol = tolerance > OdGeContext::gTol.equalPoint() ? tolerance : OdGeContext::gTol.equalPoint();
  return offLine(b.startPoint()) <= tol && offLine(b.endPoint()) <= tol;
}

}  // namespace

bool isNearWallEnd(const OdDbObjectId& wallId, const OdGePoint2d& point, double distance) {
  VhWallObjPtr wall = openListedWall(wallId);
  if (wall.isNull()) return false;
  const OdGeLineSeg2d line = wall->getCenterLine();
  return point.distanceTo(line.startPoint()) <= distance || point.distanceTo(line.endPoint()) <= distance;
}

bool splitWallAtPoint(OdDbDatabase* pDb, VhLevelObjManager& manager, const OdDbObjectId& wallId,
                      const OdGePoint3d& point) {
  if (!pDb || wallId.isNull()) return false;
  OdDbObjectId pieceId;
  OdGeLineSeg2d line;
  double footParam = 0.0;
  {
    VhWallObjPtr wall = openListedWall(wallId);
    if (wall.isNull()) return false;
    line = wall->getLocationLine();
    const OdGeVector2d along = line.endPoint() - line.startPoint();
    const double length = along.length();
    if (length < 2.0 * kVhMinWallLength) return false;
    footParam = (OdGePoint2d(point.x, point.y) - line.startPoint()).dotProduct(along) / (length * length);
    if (!(footParam * length >= kVhMinWallLength && (1.0 - footParam) * length >= kVhMinWallLength)) return false;
    const OdGePoint2d foot = line.startPoint() + along * footParam;
    VhWallObjPtr piece = VhWallObj::cast(wall->clone().get());
    if (piece.isNull()) return false;
    piece->setLocationLine(OdGeLineSeg2d(foot, line.endPoint()));
    piece->setSidePoint(wall->sidePoint() + (foot - line.startPoint()));
    const double cutHeight = wall->startHeight() + (wall->endHeight() - wall->startHeight()) * footParam;
    piece->setTopLineHeights(cutHeight, wall->endHeight());
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    pieceId = space->appendOdDbEntity(piece.get());
    // The source open for read: the copy skips a source open for write.
    VhCadEngine::instance().copyDicEntityData(wall.get(), piece.get());
  }
  // The piece joins the wall list and takes its guests before the cut wall closes, so that
  // whatever follows the cut wall's edit finds them on the piece and not beyond the wall's end.
  manager.findOrAddWallEntry(pieceId);
  manager.attachReactorTo(pieceId);
  {
    VhWallObjPtr wall = openListedWall(wallId, OdDb::kForWrite);
    const OdGePoint2d foot = line.startPoint() + (line.endPoint() - line.startPoint()) * footParam;
    const double cutHeight = wall->startHeight() + (wall->endHeight() - wall->startHeight()) * footParam;
    wall->setLocationLine(OdGeLineSeg2d(line.startPoint(), foot));
    wall->setTopLineHeights(wall->startHeight(), cutHeight);
    const FirstPiece first(wall->getCenterLine());
    handOverGuests(manager, wallId, first, pieceId);
    VhWallObjPtr piece = openListedWall(pieceId);
    const OdGePoint2d pieceMiddle = piece.isNull() ? foot : piece->getCenterLine().midPoint();
    piece.release();
    handOverThermalBridges(manager, wallId, first, foot, wall->width(), wall->getCenterLine().midPoint(), pieceMiddle,
                           pieceId);
  }
  // Both pieces meet their neighbours afresh (the graph waits for the caller while it is off).
  for (const OdDbObjectId& id : {wallId, pieceId}) {
    VhWallObjPtr wall = openListedWall(id);
    if (!wall.isNull()) manager.updateWallJunctions(*wall, true, true);
  }
  return true;
}

std::int32_t VhLevelObjManager::splitCrossedWalls(std::int32_t onlyDividers, double tolerance) {
  const VhLevelObjPtr level = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  if (level.isNull()) return 0;
  const double elevation = level->elevation();
  OdDbDatabase* pDb = level->database();
  std::int32_t cuts = 0;
  {
    WallGraphPause pause(wallGraphEnabled_);
    // Each cut changes the list being walked, so every walk runs over a fresh copy and a cut
    // starts the next walk; a walk without a cut ends the pass. Every cut takes one junction
    // inside a wall away, so the junctions there at the start bound the cuts; a pass that gets
    // beyond them is cut short and reported instead of running on.
    std::size_t cap = 16;
    for (const LevelWallEntry& entry : walls_) cap += 2 * entry.junctions.size();
    for (bool cut = true; cut;) {
      if (static_cast<std::size_t>(cuts) >= cap) {
        OdString text;
        text.format(u"splitCrossedWalls: level %s stopped after %d cuts\n", levelId_.getHandle().ascii(), cuts);
        OutputDebugStringW(text.c_str());
        break;
      }
      cut = false;
      const std::vector<LevelWallEntry> entries(walls_.begin(), walls_.end());
      for (const LevelWallEntry& entry : entries) {
        if (entry.wallId.isNull()) continue;
        if (onlyDividers != 0) {
          VhWallObjPtr wall = openListedWall(entry.wallId);
          if (wall.isNull() || !isDividerWall(*wall)) continue;
        }
        for (const WallJunction& junction : entry.junctions) {
          if (junction.otherWallId.isNull() || isNearWallEnd(entry.wallId, junction.point, tolerance)) continue;
          if (runsAlong(entry.wallId, junction.otherWallId, tolerance)) continue;
          const OdGePoint3d at(junction.point.x, junction.point.y, elevation);
          if (splitWallAtPoint(pDb, *this, entry.wallId, at)) {
            ++cuts;
            cut = true;
            break;
          }
        }
        if (cut) break;
      }
    }
  }
  rebuildWallGraph(false, true, false);
  return cuts;
}

std::int32_t splitCrossedWalls(VhLevelsHost& host, std::int32_t onlyDividers, double tolerance) {
  const OdDbObjectIdArray levels = host.levelsManager().levels();
  std::int32_t cuts = 0;
  for (const OdDbObjectId& levelId : levels) {
    if (levelId.isNull()) continue;
    if (VhLevelObjManager* manager = host.getLevelObjManager(levelId))
      cuts += manager->splitCrossedWalls(onlyDividers, tolerance);
  }
  return cuts;
}
