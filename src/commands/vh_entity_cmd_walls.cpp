// The wall insertion of the entity command (type codes 1 and 12): walls picked point after point
// with the box preview, chained while the host's option says so.
#include "commands/vh_entity_cmd.h"
#include "elements/vh_wall_obj.h"
#include "engine/host_boundary.h"
#include "input/box_tracker.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "vhcad/vh_entity_records.h"

namespace {
// Walls shorter than this are not made.
constexpr double kMinWallLength = 0.01;
// The last point's prompt: ortho from the tracker's base point, keys reported to the host.
constexpr int kLastPointOptions = 0x480;
constexpr std::uint8_t kCurtainWallType = 2;

bool tooShort(const OdGePoint3d& a, const OdGePoint3d& b) { return a.isEqualTo(b) || a.distanceTo(b) < kMinWallLength; }
}  // namespace

void VhEntityCmd::addWalls() {
  const OdDbObjectId linetype = getLinetypeId(OdString(u"VhDashedLine"));
  const OdDbObjectId dimStyle = getDimStyleId(OdString(u"VhDimStyle"));
  allocatePayload(VH_KIND_WALL, VH_PAYLOAD_WALL);
  allocateOptions(1, 1);
  tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord());
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  auto* params = payload<vhWallData>();
  const OdDbObjectId layer = getLayerId(
      OdString(params->wallType == kCurtainWallType ? u"VhCurtainWallsLayerName" : u"VhWallsLayerName"));
  if (!ensureLayerOn(layer)) return;
  const OdString keywords = OdString(kVhEnterKeyword) + OdString(u" ") + OdString(kVhCancelKeyword) +
                            OdString(u" ") + OdString(kVhReadParamsKeyword);
  const OdString firstPrompt = hostText("strVhCadParamWallFirstPnt");
  const OdString lastPrompt = hostText("strVhCadParamWallLastPnt");
  bool chained = false;
  OdGePoint3d chainPoint;
  while (true) {
    const OdGePoint3d first = chained ? chainPoint : getPoint(firstPrompt, 0, keywords, nullptr, Action([] {}));
    BoxTracker tracker(first, params->locationLine, params->width, linetype, layerColour(layer), dimStyle, database());
    OdGePoint3d last;
    try {
      last = getPoint(lastPrompt, kLastPointOptions, keywords, &tracker, [&] {
        tracker.setJustification(params->locationLine);
        tracker.setWidth(params->width);
      });
      tracker.setValue(last);
      last.z = first.z;
    } catch (const OdEdKeyword& keyword) {
      if (keyword.keyword() == OdString(kVhEnterKeyword)) return;
      throw;
    } catch (const OdEdOtherInput& typed) {
      // A typed length along the preview's direction; a word reads as 0 and makes no wall.
      OdGeVector3d direction = tracker.currentPoint() - tracker.basePoint();
      if (!direction.isZeroLength()) direction.normalize();
      last = first + direction * readTypedNumber(typed.string());
      // A length no arithmetic can place ("1e400", "nan") makes no wall.
      if (!isUsablePoint(last)) continue;
    } catch (const OdEdCancel&) {
      // Escape drops the wall in progress and asks for a new first point.
      chained = false;
      continue;
    }
    if (tooShort(first, last)) continue;
    OdGePoint2d start(first.x, first.y), end(last.x, last.y);
    levelManager()->snapWallEnds(OdDbObjectId(), start, end);
    const OdGePoint3d snappedFirst(start.x, start.y, first.z), snappedLast(end.x, end.y, last.z);
    if (tooShort(snappedFirst, snappedLast)) continue;
    chainPoint = snappedLast;
    startUndoStep();
    VhWallObjPtr wall = createWall(params, start, end, param().levelId, database());
    appendToLevel(wall.get());
    closeUndoStep();
    tellHost(&DocumentCallbacks::auxiliaryRequest, optionsRecord());
    chained = option(0) != 0;
  }
}
