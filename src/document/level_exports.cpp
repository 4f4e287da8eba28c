// The host's storey functions: the template, the level list and records, the current level, the
// neighbours and backgrounds shown with it, entity records, and the commands that run on levels.
#include "document/arch_export_guard.h"
#include "document/host_handles.h"
#include "document/rooms_zones_ids.h"
#include "document/vh_arch_doc.h"
#include "engine/host_boundary.h"
#include "engine/vh_entity_cmd_param.h"
#include "engine/vh_level_cmd_param.h"
#include "engine/vh_measure_cmd_param.h"
#include "vhcad/vh_levels.h"

namespace {

// Failure value of the room count, kept apart from 0, which is a valid count for a building
// without rooms.
constexpr std::int32_t kNoRoomCount = -1;

// The building document behind a live handle, held for the call (commands and level switches
// call back into the host, which may close the document from there).
template <class R, class Work>
R onBuilding(const char* name, vhDocHandle doc, R failure, Work&& work) {
  // R comes from the failure value, so it must have the exact type of the result: callers write
  // static_cast on nullptr or std::int32_t{0} rather than a bare nullptr or 0.
  return onArchDocument(name, doc, failure, std::forward<Work>(work));
}

template <class Work>
void onBuilding(const char* name, vhDocHandle doc, Work&& work) {
  // The form for work without a result: the lambda returns a dummy 0 to fit the value-returning
  // helper, and that 0 is dropped.
  onArchDocument(name, doc, 0, [&](VhArchDoc& d) {
    std::forward<Work>(work)(d);
    return 0;
  });
}

// Takes the base class so that both the building exports and those open to other documents can use
// it. Without a database the id is null.
OdDbObjectId idOfHandle(VhDocBase& d, std::uint64_t handle) {
  return d.database() ? d.database()->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
}

// Shared body of the add, modify and delete commands, which differ only in the command name and in
// which of level and record they fill in. The answer is the command's own, or false when the
// document cannot be used.
bool runLevelCommand(const char* exportName, vhDocHandle doc, const char16_t* command, std::uint64_t levelHandle,
                     const vhLevelData* record) {
  return onBuilding(exportName, doc, false, [&](VhArchDoc& d) {
    VhLevelCmd_paramPtr param = VhLevelCmd_param::createObject();
    // Handle 0 means that no level is named, as for an added one: levelId then keeps the value it
    // was created with.
    if (levelHandle) param->levelId = idOfHandle(d, levelHandle);
    param->levelData = record;
    return d.runCommand(OdString(command), param.get());
  });
}

}  // namespace

VH_EXPORT bool vhMakeVhCADTemplate(const vhChar* path, vhChar* errorBuffer) {
  // There is no document to look up or hold here, so the call goes straight to the static method.
  // A null path becomes an empty string.
  return VhArchDoc::makeTemplate(path ? OdString(path) : OdString(), errorBuffer);
}

VH_EXPORT vhEntityData* vhGetLevelsList(vhDocHandle doc) {
  return onBuilding("vhGetLevelsList", doc, static_cast<vhEntityData*>(nullptr),
                    [](VhArchDoc& d) { return d.getLevelsList(); });
}

VH_EXPORT void vhSetCurrLevel(vhDocHandle doc, uint64_t levelHandle) {
  // The level goes on as the host's number, not as an object id.
  onBuilding("vhSetCurrLevel", doc, [&](VhArchDoc& d) { d.setCurrentLevel(levelHandle, true); });
}

VH_EXPORT vhEntityData* vhGetCurrLevel(vhDocHandle doc) {
  return onBuilding("vhGetCurrLevel", doc, static_cast<vhEntityData*>(nullptr),
                    [](VhArchDoc& d) { return d.getCurrentLevelData(); });
}

VH_EXPORT void vhSetShowPrevLevel(vhDocHandle doc, uint64_t levelHandle, int32_t show) {
  // A value other than 0 for show counts as on.
  onBuilding("vhSetShowPrevLevel", doc, [&](VhArchDoc& d) { d.setShowPreviousLevel(levelHandle, show != 0); });
}

VH_EXPORT void vhSetShowNextLevel(vhDocHandle doc, uint64_t levelHandle, int32_t show) {
  onBuilding("vhSetShowNextLevel", doc, [&](VhArchDoc& d) { d.setShowNextLevel(levelHandle, show != 0); });
}

VH_EXPORT bool vhGetCurrLevelBackGroundOn(vhDocHandle doc) {
  // False stands for off and for a document that cannot be used.
  return onBuilding("vhGetCurrLevelBackGroundOn", doc, false,
                    [](VhArchDoc& d) { return d.isCurrentLevelBackgroundOn(); });
}

VH_EXPORT void vhSetCurrLevelBackGroundOn(vhDocHandle doc, int32_t on) {
  onBuilding("vhSetCurrLevelBackGroundOn", doc, [&](VhArchDoc& d) { d.setCurrentLevelBackgroundOn(on != 0); });
}

VH_EXPORT void vhSetLevelsBackGroundOn(vhDocHandle doc, int32_t on) {
  onBuilding("vhSetLevelsBackGroundOn", doc, [&](VhArchDoc& d) { d.setLevelsBackgroundOn(on != 0); });
}

VH_EXPORT int32_t vhSplitCrossedWalls(vhDocHandle doc, int32_t a, double x) {
  return onBuilding("vhSplitCrossedWalls", doc, std::int32_t{0},
                    [&](VhArchDoc& d) { return static_cast<std::int32_t>(d.splitCrossedWalls(a, x)); });
}

VH_EXPORT int32_t vhGetTotalRoomsNumber(vhDocHandle doc) {
  return onBuilding("vhGetTotalRoomsNumber", doc, kNoRoomCount,
                    [](VhArchDoc& d) { return static_cast<std::int32_t>(d.totalRoomsNumber()); });
}

VH_EXPORT bool vhGetRoomsZonesIds(vhDocHandle doc, int32_t* zoneCount, uint64_t** zoneHandles, int32_t* roomCount,
                                  uint64_t** roomHandles) {
  // The outputs are cleared before the document is looked up, so that after a failure the host
  // reads counts of 0 and null arrays rather than leftover values. Each pointer is tested because
  // the host may leave some out.
  if (zoneCount) *zoneCount = 0;
  if (roomCount) *roomCount = 0;
  if (zoneHandles) *zoneHandles = nullptr;
  if (roomHandles) *roomHandles = nullptr;
  return onBuilding("vhGetRoomsZonesIds", doc, false, [&](VhArchDoc& d) {
    return getRoomsZonesIds(d.database(), zoneCount, zoneHandles, roomCount, roomHandles);
  });
}

VH_EXPORT uint64_t vhAddZone(vhDocHandle doc, const vhZoneData* zone) {
  if (!zone) return 0;
  return onBuilding("vhAddZone", doc, std::uint64_t{0}, [&](VhArchDoc& d) {
    const OdDbObjectId id = d.addZoneEntity(*zone);
    // The host gets the drawing handle, which the other exports accept, and not the object id. 0
    // answers for a null zone, a failed call and an entity that was not made.
    return id.isNull() ? std::uint64_t{0} : static_cast<std::uint64_t>(id.getHandle());
  });
}

VH_EXPORT int32_t vhGetFirstFreeConditionedRoomNr(vhDocHandle doc, uint64_t zoneHandle, uint64_t excludedHandle) {
  return onBuilding("vhGetFirstFreeConditionedRoomNr", doc, std::int32_t{0},
                    [&](VhArchDoc& d) { return d.getFirstFreeRoomNumber(zoneHandle, excludedHandle); });
}

VH_EXPORT int32_t vhGetFirstFreeUnconditionedRoomNr(vhDocHandle doc, uint64_t excludedHandle) {
  // A zone handle of 0 selects the unconditioned rooms. The conditioned export called with zone 0
  // therefore takes this same path and gives the same number.
  return onBuilding("vhGetFirstFreeUnconditionedRoomNr", doc, std::int32_t{0},
                    [&](VhArchDoc& d) { return d.getFirstFreeRoomNumber(0, excludedHandle); });
}

VH_EXPORT bool vhConditionedRoomNrExists_excludeRoom(vhDocHandle doc, uint64_t zoneHandle, int32_t number,
                                                     uint64_t excludedHandle) {
  return onBuilding("vhConditionedRoomNrExists_excludeRoom", doc, false,
                    [&](VhArchDoc& d) { return d.roomNumberExists(zoneHandle, number, excludedHandle); });
}

VH_EXPORT bool vhUnconditionedRoomNrExists_excludeRoom(vhDocHandle doc, int32_t number, uint64_t excludedHandle) {
  // Zone 0 again stands for the unconditioned rooms, so this asks the same question as the
  // conditioned export with zone handle 0.
  return onBuilding("vhUnconditionedRoomNrExists_excludeRoom", doc, false,
                    [&](VhArchDoc& d) { return d.roomNumberExists(0, number, excludedHandle); });
}

VH_EXPORT vhEntityData* vhGetEntityData(vhDocHandle doc, uint64_t handle) {
  // Goes through onDocument and not onBuilding, so the work needs only a VhDocBase and is not
  // limited to building documents.
  return onDocument(ExportGuard::silent("vhGetEntityData"), doc, static_cast<vhEntityData*>(nullptr),
                    [&](VhDocBase& d) { return d.getEntityData(idOfHandle(d, handle)); });
}

VH_EXPORT vhEntityData* vhGetSelectedEntities(vhDocHandle doc) {
  return onDocument(ExportGuard::silent("vhGetSelectedEntities"), doc, static_cast<vhEntityData*>(nullptr),
                    [&](VhDocBase& d) {
                      // The cast gives null for a document that is not a building. Such a document
                      // has no current level, so a null level id is passed instead.
                      auto* building = dynamic_cast<VhArchDoc*>(&d);
                      return d.getSelectedEntitiesData(building ? building->levelsManager().currentLevelId()
                                                                : OdDbObjectId());
                    });
}

VH_EXPORT bool vhExeEntityCommand(vhDocHandle doc, int32_t typeCode, uint64_t handle) {
  return onBuilding("vhExeEntityCommand", doc, false, [&](VhArchDoc& d) {
    const OdDbObjectId level = d.levelsManager().currentLevelId();
    // The command is given the storey it works on, so without a current level it is not started
    // and the answer is false.
    if (level.isNull()) return false;
    VhEntityCmd_paramPtr param = VhEntityCmd_param::createObject();
    // Only the low 16 bits are kept: 65541 (0x10005) becomes 5. OdInt16 is signed, so low halves
    // from 0x8000 up come out negative, 0xFFFF as -1.
    param->type = static_cast<OdInt16>(typeCode & 0xFFFF);
    param->entityId = idOfHandle(d, handle);
    param->levelId = level;
    // The smart pointer keeps the parameter object alive until the command returns; runCommand
    // gets only the plain pointer.
    return d.runCommand(OdString(u"VhEntityCmd"), param.get());
  });
}

VH_EXPORT bool vhExeAddLevelCommand(vhDocHandle doc, vhLevelData* level) {
  // Passes level handle 0, since the storey does not exist yet.
  return runLevelCommand("vhExeAddLevelCommand", doc, u"VhAddLevelCmd", 0, level);
}

VH_EXPORT bool vhExeModifyLevelCommand(vhDocHandle doc, uint64_t levelHandle, vhLevelData* level) {
  // The one command of the three that names both a level and a record.
  return runLevelCommand("vhExeModifyLevelCommand", doc, u"VhModifyLevelCmd", levelHandle, level);
}

VH_EXPORT bool vhDeleteLevelCommand(vhDocHandle doc, uint64_t levelHandle) {
  // The handle alone tells which storey goes; the record is null.
  return runLevelCommand("vhDeleteLevelCommand", doc, u"VhDeleteLevelCmd", levelHandle, nullptr);
}

VH_EXPORT bool vhExeHookUpWallCommand(vhDocHandle doc) {
  // This command takes no parameter object.
  return onBuilding("vhExeHookUpWallCommand", doc, false,
                    [](VhArchDoc& d) { return d.runCommand(OdString(u"VhHookUpWallCmd")); });
}

VH_EXPORT bool vhExeMeasureCommand(vhDocHandle doc, int32_t kind) {
  // Measuring needs no storey, so any document kind is accepted here, unlike the building commands
  // above.
  return onDocument(ExportGuard::silent("vhExeMeasureCommand"), doc, false, [&](VhDocBase& d) {
    VhMeasureCmd_paramPtr param = VhMeasureCmd_param::createObject();
    // Cut to the low 16 bits in the same way as the entity type code.
    param->kind = static_cast<OdInt16>(kind & 0xFFFF);
    return d.runCommand(OdString(u"VhMeasureCmdName"), param.get());
  });
}
