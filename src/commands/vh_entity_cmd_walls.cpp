// The wall insertion of the entity command (type codes 1 and 12): walls picked point after point
// with the box preview, chained while the host's option says so; the box placement loop it
// shares with the advanced obstructions (97).
#include "commands/vh_entity_cmd.h"
#include "elements/vh_wall_obj.h"
#include "engine/host_boundary.h"
#include "input/box_tracker.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "vhcad/vh_entity_records.h"

namespace {
// Walls and obstructions shorter than this are not made.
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
  BoxPlacement placement;
  placement.firstPrompt = hostText("strVhCadParamWallFirstPnt");
  placement.lastPrompt = hostText("strVhCadParamWallLastPnt");
  placement.linetype = linetype;
  placement.dimStyle = dimStyle;
  placement.colour = layerColour(layer);
  placement.justification = [params] { return params->locationLine; };
  placement.width = [params] { return params->width; };
  placement.create = [this, params](const OdGePoint2d& start, const OdGePoint2d& end) {
    VhWallObjPtr wall = createWall(params, start, end, param().levelId, database());
    appendToLevel(wall.get());
  };
  placeBoxes(placement);
}

OdGePoint3d VhEntityCmd::askAgainOnMalformedText(const std::function<OdGePoint3d()>& ask) {
  while (true) {
    try {
      return ask();
    } catch (const OdError& error) {
      // Coordinates the units formatter cannot read ("1e400,0", "0,nan"): its reason is shown
      // and the prompt comes again.
      if (error.code() != eInvalidInput) throw;
      userIO_->putString(error.description());
    }
  }
}

OdGePoint3d VhEntityCmd::askFirstPoint(const OdString& prompt, const OdString& keywords) {
  while (true) {
    try {
      return askAgainOnMalformedText([&] { return getPoint(prompt, 0, keywords, nullptr, Action([] {})); });
    } catch (const OdEdOtherInput& typed) {
      // A word is no point either: asked again, as the last point's prompt does with text that
      // gives no length. Enter leaves as thrown.
      if (dynamic_cast<const OdEdEmptyInput*>(&typed) != nullptr) throw;
    }
  }
}

void VhEntityCmd::placeBoxes(const BoxPlacement& placement) {
  const OdString keywords = OdString(kVhEnterKeyword) + OdString(u" ") + OdString(kVhCancelKeyword) +
                            OdString(u" ") + OdString(kVhReadParamsKeyword);
  bool chained = false;
  OdGePoint3d chainPoint;
  while (true) {
    const OdGePoint3d first = chained ? chainPoint : askFirstPoint(placement.firstPrompt, keywords);
    BoxTracker tracker(first, placement.justification(), placement.width(), placement.linetype, placement.colour,
                       placement.dimStyle, database());
    OdGePoint3d last;
    try {
      last = askAgainOnMalformedText([&] {
        return getPoint(placement.lastPrompt, kLastPointOptions, keywords, &tracker, [&] {
          tracker.setJustification(placement.justification());
          tracker.setWidth(placement.width());
        });
      });
      tracker.setValue(last);
      last.z = first.z;
    } catch (const OdEdKeyword& keyword) {
      if (keyword.keyword() == OdString(kVhEnterKeyword)) return;
      throw;
    } catch (const OdEdOtherInput& typed) {
      // A typed length along the preview's direction ("C" notation); a word reads as 0 and
      // makes nothing.
      OdGeVector3d direction = tracker.currentPoint() - tracker.basePoint();
      if (!direction.isZeroLength()) direction.normalize();
      last = first + direction * readTypedNumber(typed.string());
      // A length no arithmetic can place ("1e400", "nan") makes nothing.
      if (!isUsablePoint(last)) continue;
    } catch (const OdEdCancel&) {
      // Escape drops the element in progress and asks for a new first point; the host's
      // chaining flag is cleared with it.
      chained = false;
      optionsRecord()->options[0] = 0;
      continue;
    }
    if (tooShort(first, last)) continue;
    OdGePoint2d start(first.x, first.y), end(last.x, last.y);
    levelManager()->snapWallEnds(OdDbObjectId(), start, end);
    const OdGePoint3d snappedFirst(start.x, start.y, first.z), snappedLast(end.x, end.y, last.z);
    if (tooShort(snappedFirst, snappedLast)) continue;
    chainPoint = snappedLast;
    startUndoStep();
    placement.create(start, end);
    closeUndoStep();
    tellHost(&DocumentCallbacks::auxiliaryRequest, optionsRecord());
    chained = option(0) != 0;
  }
}
