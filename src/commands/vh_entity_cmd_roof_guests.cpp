// The entity command's elements placed on roofs, and the curved roof: saw-tooth roofs (type code
// 8) and skylights (7) one after the other on the storey's roofs, each with an optional second
// pick of its direction or rotation; dormers (10) on the one roof selected before the command;
// one curved roof (9) on a base point and a direction. The preview is the element itself.

#include <cmath>
#include <numbers>

#include "commands/vh_command_host.h"
#include "commands/vh_entity_cmd.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "input/roof_guest_trackers.h"
#include "input/roof_outline_trackers.h"
#include "input/typed_number.h"
#include "input/vh_edit_aids.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "vhcad/vh_entity_records.h"

namespace {

// The skylight record's byte after its parameters: which point of it the cursor holds.
constexpr std::size_t kAnchorModeByte = 48;
constexpr int kSecondPickOptions = 0x480;

// A typed angle in radians in [0, 2 pi): the "C" notation whatever the locale.
bool typedAngle(const OdEdOtherInput& typed, double& angle) {
  return dynamic_cast<const OdEdEmptyInput*>(&typed) == nullptr && readTypedAngle(typed.string(), angle);
}

bool isKeyword(const OdEdKeyword& keyword, const char16_t* word) { return keyword.keyword() == OdString(word); }

// The level of the run, opened for reading: another class throws.
void checkLevel(const OdDbObjectId& levelId) { VhLevelObjPtr level(levelId.openObject()); }

template <class Entity>
void prepareElement(Entity& entity, OdDbDatabase* db, const OdDbObjectId& levelId, const OdDbObjectId& layer) {
  entity.setDatabaseDefaults(db);
  entity.setLevelId(levelId);
  entity.setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layer.isNull()) entity.setLayer(layer);
}

// The prompts of a placement with an optional second pick (a direction or a rotation).
struct TwoPickPrompts {
  OdString location, second, keywords;
};

// One placement: the location asked until a point places the element or, when the host's first
// option byte asks for it, leads on to the second pick, asked until the element is valid; typed
// text there is an angle in radians (turn). False when the location prompt ended the insertion
// (Enter, "VHCANCEL", Escape); placed tells whether the element is to be appended.
template <class Tracker, class Valid, class Hosted, class Turn>
bool placeWithSecondPick(VhEntityCmd& cmd, Tracker& tracker, const TwoPickPrompts& prompts,
                         const VhEntityCmd::Action& locationParamsRead, const VhEntityCmd::Action& paramsRead,
                         Valid valid, Hosted hosted, Turn turn, bool& placed) {
  placed = false;
  while (true) {
    try {
      tracker.setValue(cmd.getPointWithOptions(prompts.location, 0, prompts.keywords, &tracker, locationParamsRead,
                                               nullptr));
    } catch (const OdEdKeyword& keyword) {
      if (isKeyword(keyword, kVhEnterKeyword) || isKeyword(keyword, kVhCancelKeyword)) return false;
      throw;
    } catch (const OdEdCancel&) {
      return false;
    }
    const bool askSecond = cmd.option(0) != 0;
    if (valid() && !askSecond) {
      placed = true;
      return true;
    }
    if (!valid() && (!hosted() || !askSecond)) continue;
    break;
  }
  tracker.stage = 1;
  while (true) {
    try {
      tracker.setValue(
          cmd.getPointWithOptions(prompts.second, kSecondPickOptions, prompts.keywords, &tracker, paramsRead, nullptr));
      if (valid()) break;
    } catch (const OdEdKeyword& keyword) {
      if (!isKeyword(keyword, kVhEnterKeyword)) throw;
      break;
    } catch (const OdEdOtherInput& typed) {
      double angle = 0.0;
      if (typedAngle(typed, angle)) {
        turn(angle);
        if (valid()) break;
        continue;
      }
      if (dynamic_cast<const OdEdEmptyInput*>(&typed) == nullptr) continue;
      break;
    } catch (const OdEdCancel&) {
      break;
    }
  }
  // A valid element is appended; Enter or Escape on an invalid one abandons it.
  placed = valid();
  return true;
}

}  // namespace

OdDbObjectId VhEntityCmd::appendRoofGuest(OdDbEntity* entity, std::initializer_list<std::uint8_t> defaultKinds) {
  startUndoStep();
  const OdDbObjectId id = appendToLevel(entity);
  if (host() != nullptr)
    for (std::uint8_t kind : defaultKinds) host()->applyCommandDefaultData(id, kind);
  closeUndoStep();
  return id;
}

void VhEntityCmd::addSawToothRoofs() {
  const OdDbObjectId layer = getLayerId(OdString(u"VhSawToothRoofLayerName"));
  if (!ensureLayerOn(layer)) return;
  allocatePayload(VH_KIND_SAW_TOOTH_ROOF, VH_PAYLOAD_SAW_TOOTH_ROOF);
  allocateOptions(VH_KIND_SAW_TOOTH_ROOF, 1);
  optionsRecord()->options[0] = 1;
  checkLevel(param().levelId);
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord());
  const TwoPickPrompts prompts{hostText("strVhCadParamSawToothRoofBasePnt"),
                               hostText("strVhCadParamSawToothRoofDirection"),
                               OdString(u"VHENTER VHCANCEL VHREADPARAMS VHREADOPTIONS")};
  while (true) {
    OdSmartPtr<VhSawToothRoofObj> roof = VhSawToothRoofObj::createObject();
    prepareElement(*roof, database(), param().levelId, layer);
    roof->setParameters(payload<vhSawToothRoofParams>());
    SawToothRoofTracker tracker(roof.get(), levelManager());
    const auto paramsRead = [&] { roof->setParameters(payload<vhSawToothRoofParams>()); };
    bool placed = false;
    if (!placeWithSecondPick(
            *this, tracker, prompts, paramsRead, paramsRead, [&] { return roof->isPlacementValid(); },
            [&] { return !roof->hostId().isNull(); },
            [&](double angle) { roof->setDirection(OdGeVector2d(std::cos(angle), std::sin(angle))); }, placed))
      return;
    if (placed) appendRoofGuest(roof.get(), {VH_KIND_DAYLIGHT_K_FACTOR, VH_KIND_DAYLIGHT_DORMER});
  }
}

void VhEntityCmd::addSkylights() {
  const OdDbObjectId layer = getLayerId(OdString(u"VhSkylightLayerName"));
  if (!ensureLayerOn(layer)) return;
  allocatePayload(VH_KIND_SKYLIGHT, VH_PAYLOAD_SKYLIGHT);
  allocateOptions(VH_KIND_SKYLIGHT, 1);
  checkLevel(param().levelId);
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord());
  const TwoPickPrompts prompts{hostText("strVhCadParamWindowLocation"), hostText("strVhCadParamSkylightDirection"),
                               OdString(u"VHENTER VHCANCEL VHREADPARAMS VHREADOPTIONS")};
  const auto anchorMode = [&] { return static_cast<const std::uint8_t*>(entityRecord()->payload)[kAnchorModeByte]; };
  while (true) {
    OdSmartPtr<VhSkylightObj> skylight = VhSkylightObj::createObject();
    prepareElement(*skylight, database(), param().levelId, layer);
    skylight->setParams(payload<vhSkylightParams>());
    SkylightTracker tracker(skylight.get(), levelManager());
    const auto paramsRead = [&] { skylight->setParams(payload<vhSkylightParams>()); };
    const auto locationParamsRead = [&] {
      tracker.anchorMode = anchorMode();
      paramsRead();
    };
    bool placed = false;
    if (!placeWithSecondPick(
            *this, tracker, prompts, locationParamsRead, paramsRead, [&] { return skylight->fitsOnSlope(); },
            [&] { return !skylight->hostRoof().isNull(); }, [&](double angle) { skylight->setRotation(angle); },
            placed))
      return;
    if (placed) appendRoofGuest(skylight.get(), {VH_KIND_DAYLIGHT_K_FACTOR, VH_KIND_DAYLIGHT_SKYLIGHT});
  }
}

void VhEntityCmd::addDormers() {
  OdSmartPtr<OdDbSelectionSet> selection = getWorkingSelectionSet(context());
  if (selection.isNull() || selection->numEntities() != 1) raiseHostError("strVhCadParamDormerNoRoofSelected");
  const OdDbObjectId roofId = selection->objectIdArray().first();
  selection.release();
  const OdDbObjectId layer = getLayerId(OdString(u"VhDormerLayerName"));
  if (!ensureLayerOn(layer)) return;
  allocatePayload(VH_KIND_DORMER, VH_PAYLOAD_DORMER);
  checkLevel(param().levelId);
  const OdString prompt = hostText("strVhCadParamDormerLocation");
  const OdString keywords(kVhCancelKeyword);
  while (true) {
    tellHost(&DocumentCallbacks::elementData, entityRecord());
    VhDormerObjPtr dormer;
    createDormer(payload<vhDormerParams>(), OdGePoint2d(), param().levelId, roofId, layer, dormer);
    dormer->setDatabaseDefaults(database());
    dormer->setColorIndex(OdCmEntityColor::kACIbyLayer);
    if (!layer.isNull()) dormer->setLayer(layer);
    DormerTracker tracker(dormer);
    const auto paramsRead = [&] { dormer->setParameters(payload<vhDormerParams>()); };
    OdGePoint2d at;
    do {
      const OdGePoint3d p = getPoint(prompt, 0, keywords, &tracker, paramsRead);
      at.set(p.x, p.y);
    } while (!dormer->canPlaceAt(roofId, at, OdGeVector2d()));
    dormer->setLocation(at);
    // Each dormer is a step of its own: a later failure takes back only its own dormer.
    appendRoofGuest(dormer.get(), {VH_KIND_DAYLIGHT_K_FACTOR, VH_KIND_DAYLIGHT_DORMER});
  }
}

void VhEntityCmd::addRoofCurved() {
  const OdDbObjectId layer = getLayerId(OdString(u"VhRoofsLayerName"));
  if (!ensureLayerOn(layer)) return;
  OdCmEntityColor colour(0, 0, 0);
  if (!layer.isNull()) {
    OdDbLayerTableRecordPtr record = openAsOrNull<OdDbLayerTableRecord>(layer);
    if (!record.isNull()) colour = record->color().entityColor();
  }
  checkLevel(param().levelId);
  allocatePayload(VH_KIND_CURVED_ROOF, VH_PAYLOAD_CURVED_ROOF);
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  const OdString keywords(kVhCancelKeyword);
  const OdGePoint3d base = getPoint(hostText("strVhCadParamCurvedRoofBasePnt"), 0, keywords, nullptr, nullptr);
  // The preview keeps the spans read before the base point.
  const auto* params = payload<vhCurvedRoofParams>();
  RoofCurvedTracker tracker(params->middleRun + params->endRun, params->length, base, colour);
  const OdGePoint3d towards =
      getPoint(hostText("strVhCadParamCurvedRoofDirection"), 0x80, keywords, &tracker, nullptr);
  OdGeVector2d direction(towards.x - base.x, towards.y - base.y);
  if (direction.isZeroLength()) direction = OdGeVector2d::kXAxis;
  else direction.normalize();
  startUndoStep();
  OdSmartPtr<VhRoofCurvedObj> roof = VhRoofCurvedObj::createObject();
  prepareElement(*roof, database(), param().levelId, layer);
  if (!roof->buildSlopes(OdGePoint2d(base.x, base.y), direction, *payload<vhCurvedRoofParams>()) ||
      roof->slopes().empty())
    raiseHostError("strVhCadErrRoofCurvedNoSlopes");
  appendToLevel(roof.get());
  closeUndoStep();
}
