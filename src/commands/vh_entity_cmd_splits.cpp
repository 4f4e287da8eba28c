// The entity command's wall splits: one wall cut at a picked or typed point, and two crossing
// walls cut where they cross. Each attempt is one undo step; the wall graph is rebuilt once per
// attempt, with its rebuilds paused while the walls change.

#include "commands/vh_entity_cmd.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "input/typed_number.h"
#include "input/vh_edit_aids.h"
#include "input/wall_split_trackers.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "win/WinDebugOutput.h"

namespace {

// Keys go to the host during the single split's prompt; the crossing split snaps to nothing.
constexpr int kSplitInputOptions = 0x400;
constexpr int kCrossingInputOptions = 0x40;

// The update switch of the storey's wall graph off for the scope: the rebuilds the level's reactor
// asks for while walls change do nothing.
class WallGraphSwitchOff {
public:
  explicit WallGraphSwitchOff(VhLevelObjManager& manager) : manager_(manager) { manager_.setWallGraphEnabled(false); }
  ~WallGraphSwitchOff() { manager_.setWallGraphEnabled(true); }
  WallGraphSwitchOff(const WallGraphSwitchOff&) = delete;
  WallGraphSwitchOff& operator=(const WallGraphSwitchOff&) = delete;

private:
  VhLevelObjManager& manager_;
};

void reportSwallowed(const char* operation, const OdString& what) {
  OdString text = OdString(operation) + OdString(u": ") + what + OdString(u"\n");
  OutputDebugStringW(text.c_str());
}

}  // namespace

bool VhEntityCmd::splitWallsAt(const OdDbObjectId (&walls)[2], int count, const OdGePoint3d& point,
                               const char* operation) {
  startUndoStep();
  bool split = false;
  {
    // The reactor's rebuilds wait for the one below.
    WallGraphSwitchOff pause(*levelManager());
    try {
      for (int i = 0; i < count; ++i)
        if (splitWallAtPoint(database(), *levelManager(), walls[i], point)) split = true;
    } catch (const OdError& error) {
      reportSwallowed(operation, error.description());
    } catch (...) {
      reportSwallowed(operation, OdString(u"the split failed"));
    }
  }
  levelManager()->rebuildWallGraph(false, true, true);
  closeUndoStep();
  return split;
}

void VhEntityCmd::splitWall() {
  const OdDbObjectId wallId = param().entityId;
  OdDbObjectPtr object = wallId.isNull() ? OdDbObjectPtr() : wallId.openObject();
  if (object.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  OdDbEntityPtr entity(object);  // what is no entity throws
  VhWallObjPtr wall = VhWallObj::cast(entity.get());
  if (wall.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(wall->levelId());
  if (level.isNull()) return;
  const double elevation = level->elevation();
  level.release();
  const OdGeLineSeg2d centre = wall->getCenterLine();
  WallSplitTracker tracker(centre, wall->width(), elevation,
                           OrientedBox2d::fromSegment(centre, wall->perpDir(), wall->width()), database(),
                           wall->centerLineLinetypeId(), getDimStyleId(OdString(u"VhDimStyle")));
  wall.release();
  entity.release();
  object.release();
  const OdString prompt = hostText("strVhCadParamSpecifyCuttingPoint");
  const OdString keywords = OdString(kVhEnterKeyword) + OdString(u" ") + OdString(kVhCancelKeyword);
  const OdGePoint2d mid2 = centre.midPoint();
  const OdGePoint3d mid(mid2.x, mid2.y, elevation);
  while (true) {
    OdGePoint3d cut;
    try {
      cut = userIO()->getPoint(prompt, kSplitInputOptions, nullptr, keywords, &tracker);
    } catch (const OdEdKeyword& keyword) {
      if (keyword.keyword() == OdString(kVhEnterKeyword)) break;
      throw;
    } catch (const OdEdOtherInput& typed) {
      if (dynamic_cast<const OdEdEmptyInput*>(&typed) != nullptr) throw;
      // A distance from the wall end the dimension last measured from, towards the middle.
      const OdGePoint3d anchor = tracker.anchorPoint();
      OdGeVector3d towards = mid - anchor;
      if (towards.isZeroLength()) continue;
      towards.normalize();
      cut = anchor + towards * readTypedNumber(typed.string());
    }
    if (!isUsablePoint(cut)) continue;
    const OdDbObjectId walls[2] = {wallId, OdDbObjectId()};
    if (splitWallsAt(walls, 1, cut, "splitWall")) break;
  }
  if (host() != nullptr) {
    VhEditAids& aids = host()->commandEditAids();
    aids.clearWorkingSelection();
    aids.selectEntity(wallId);
  }
}

void VhEntityCmd::splitWallsAtCrossing() {
  if (param().levelId.isNull()) return;
  VhLevelObjPtr level(param().levelId.safeOpenObject());  // another class throws
  const double elevation = level->elevation();
  level.release();
  const OdString prompt = hostText("strVhCadParamSpecifyCuttingPoint");
  const OdString keywords = OdString(kVhEnterKeyword) + OdString(u" ") + OdString(kVhCancelKeyword);
  while (true) {
    WallsSplitTracker tracker(levelManager(), elevation);
    try {
      // The crossing at the answer: a click's, or typed coordinates.
      tracker.setValue(userIO()->getPoint(prompt, kCrossingInputOptions, nullptr, keywords, &tracker));
    } catch (const OdEdKeyword& keyword) {
      if (keyword.keyword() != OdString(kVhEnterKeyword)) throw;
      if (host() != nullptr) host()->commandEditAids().clearWorkingSelection();
      return;
    }
    if (!tracker.found()) continue;
    const OdGePoint3d at(tracker.crossingPoint().x, tracker.crossingPoint().y, elevation);
    const OdDbObjectId walls[2] = {tracker.firstWallId(), tracker.secondWallId()};
    if (splitWallsAt(walls, 2, at, "splitWallsAtCrossing")) {
      if (host() != nullptr) host()->commandEditAids().clearWorkingSelection();
      return;
    }
  }
}
