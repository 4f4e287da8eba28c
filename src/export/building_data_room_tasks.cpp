// The room chain of the building data: the export units collected from model space, one task
// each on the thread pool with the database in multi-threaded mode, progress and cancel through
// the host, the messages of failed units shown at the end.
#include <algorithm>
#include <exception>

#include "elements/structure_queries.h"
#include "engine/open_as.h"
#include "engine/vh_entity_data_list.h"
#include "export/building_data_host.h"
#include "export/export_progress_reporter.h"
#include "export/vh_building_data_exporter.h"
#include "levels/level_tasks.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ed/OdEdCancel.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/thread/OdApcAtom.h"
#include "od/thread/OdApcQueue.h"
#include "od/thread/OdRxThreadPoolService.h"
#include "od/thread/OdThreadsCounter.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

// What every task of one extraction shares; read only but for the lists and the reporter,
// which keep their own locks.
struct ExportTaskContext {
  VhBuildingDataHost& host;
  ExportProgressReporter& reporter;
  VhEntityDataList& results;
  ExportMessageCollector& messages;
  const std::vector<OdDbObjectId>& linkedRoomIds;
  bool fullExport;
  bool grossFaces;
  bool shadowData;
};

bool isLinked(const ExportTaskContext& context, const OdDbObjectId& roomId) {
  return std::find(context.linkedRoomIds.begin(), context.linkedRoomIds.end(), roomId) != context.linkedRoomIds.end();
}

constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;

OdString slabMessage(const OdChar* slab, int number) {
  OdString text;
  if (number <= 0) return text.format(u"neither it nor its storey names a %s structure the catalogue holds", slab);
  return text.format(u"its %s structure %d is not in the catalogue", slab, number);
}

// Why the room's structure check failed, as the line the host is shown: the room by its name and
// the structure the catalogue does not have.
OdString structureCheckMessage(const VhRoomObj& room, const OdDbObjectId& failing) {
  OdString what;
  const OdDbDatabase* db = room.database();
  if (failing.isNull() || failing != room.objectId()) {
    what.format(u"the structure of element %s is not in the catalogue",
                failing.isNull() ? OdString(u"0") : failing.getHandle().ascii());
  } else if (room.floorParts().empty() && !findThermStructure(db, room.getFloorStructureKey(), kFloorKind)) {
    what = slabMessage(u"floor", room.getFloorStructureKey());
  } else if (room.ceilingParts().empty() && !findThermStructure(db, room.getCeilingStructureKey(), kCeilingKind)) {
    what = slabMessage(u"ceiling", room.getCeilingStructureKey());
  } else {
    what = u"the structure of one of its floor or ceiling parts is not in the catalogue";
  }
  OdString text;
  text.format(u"Room \"%s\" is left out of the building data: %s\r\n", room.getRoomName(), what);
  return text;
}

// A room of its own that fails its structure check is left out, and the host is told which and
// why: on a storey that names no floor or ceiling structure it would otherwise vanish from the
// calculation without a word. A group with such a member is left out as it stands.
bool roomAcceptable(const ExportTaskContext& context, const VhRoomObj& room, bool unconditionedUnit,
                    bool tellWhy = false) {
  OdDbObjectId failing;
  if (!room.checkBoundaryStructures(failing)) {
    if (tellWhy) context.messages.append(structureCheckMessage(room, failing));
    return false;
  }
  return !(unconditionedUnit && isLinked(context, room.objectId()));
}

// Whether a full export takes the unit: every room of it passes its boundary check, and in an
// unconditioned unit none shares a linked structure with another unit.
bool unitAcceptable(const ExportTaskContext& context, const OdDbObject& unit) {
  if (const VhRoomObjPtr room = VhRoomObj::cast(&unit); !room.isNull())
    return roomAcceptable(context, *room, !room->isConditioned(), true);
  const VhRoomGroupObjPtr group = VhRoomGroupObj::cast(&unit);
  if (group.isNull()) return true;
  const bool unconditioned = !group->isConditioned();
  for (const OdDbObjectId& memberId : group->members()) {
    const VhRoomObjPtr member = openAsOrNull<VhRoomObj>(memberId);
    if (member.isNull() || !roomAcceptable(context, *member, unconditioned)) return false;
  }
  return true;
}

// One task per export unit; failures of the unit become a message, a cancel leaves the task.
class RoomGroupExporterCaller : public OdApcAtom {
public:
  void setUnit(const OdDbObjectId& unitId) { unitId_ = unitId; }
  void apcEntryPoint(OdApcParamType parameter) override {
    ExportTaskContext& context = *reinterpret_cast<ExportTaskContext*>(parameter);
    if (context.reporter.cancelled()) return;
    context.reporter.step();
    try {
      const OdDbObjectPtr unit = unitId_.openObject();
      if (unit.isNull()) throw OdError(eNullObjectId);
      if (context.fullExport && !unitAcceptable(context, *unit)) return;
      VhBuildingDataExporter exporter(context.host, unitId_, context.fullExport, context.grossFaces,
                                      context.shadowData);
      if (vhEntityData* record = exporter.extractRoomGroup()) context.results.append(record);
    } catch (const OdEdCancel&) {
      throw;
    } catch (const OdError& error) {
      context.messages.append(error.description() + OdString(u"\r\n"));
    } catch (const std::exception& error) {
      context.messages.append(OdString(error.what()) + OdString(u"\r\n"));
    } catch (...) {
      context.messages.append(OdString(u"Unknown error\r\n"));
    }
  }

private:
  OdDbObjectId unitId_;
};

bool takes(const RoomExportFlags& flags, bool conditioned) {
  return conditioned ? flags.conditioned : flags.unconditioned;
}

// Model space in its order: rooms in no group and the groups, under the conditioned flags.
std::vector<OdDbObjectId> collectExportUnits(OdDbDatabase* db, const RoomExportFlags& flags) {
  std::vector<OdDbObjectId> units;
  if (!db) return units;
  const OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return units;
  RoomGroupReadPass pass(db);
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    const OdDbObjectPtr object = it->objectId().openObject();
    if (object.isNull() || object->isErased()) continue;
    if (const VhRoomObjPtr room = VhRoomObj::cast(object.get()); !room.isNull()) {
      if (!findRoomGroupOfRoom(db, room->objectId()).isNull()) continue;  // its group stands for it
      if (takes(flags, room->isConditioned())) units.push_back(room->objectId());
    } else if (const VhRoomGroupObjPtr group = VhRoomGroupObj::cast(object.get()); !group.isNull()) {
      if (takes(flags, group->isConditioned())) units.push_back(group->objectId());
    }
  }
  return units;
}

}  // namespace

vhEntityData* VhBuildingDataExporter::extractRooms(VhBuildingDataHost& host, const RoomExportFlags& flags) {
  VhEntityDataList results;
  try {
    std::vector<OdDbObjectId> linkedRoomIds;
    if (flags.fullExport) host.collectExportLinkedRooms(linkedRoomIds);
    ExportProgressReporter reporter(host);
    ExportMessageCollector messages;
    reporter.report(host.exportHostText("strHeatLossElementsExporterExtractRoomsIds"), -1, -1, -1);
    OdDbDatabase* db = host.exportDatabase();
    const std::vector<OdDbObjectId> units = collectExportUnits(db, flags);
    reporter.report(host.exportHostText("strHeatLossElementsExporterExtractElementDisp"), 0,
                    static_cast<std::int32_t>(units.size()), 0);
    if (!units.empty()) {
      OdRxThreadPoolService* pool = odThreadsCounter().getThreadPoolService();
      if (!pool) throw OdError(eNotApplicable, OdString(u"The thread pool is not running"));
      OdApcQueuePtr queue = flags.multiThreaded ? pool->newMTQueue(0, 0, 2) : pool->newSTQueue();
      ExportTaskContext context{host,           reporter,         results,         messages, linkedRoomIds,
                                flags.fullExport, flags.grossFaces, flags.shadowData};
      {
        restoreMultiThreadedMode guard(db);
        db->setMultiThreadedMode(OdDb::kMTLoading);
        for (const OdDbObjectId& unitId : units) {
          OdSmartPtr<RoomGroupExporterCaller> task = OdRxObjectImpl<RoomGroupExporterCaller>::createObject();
          task->setUnit(unitId);
          queue->addEntryPoint(task.get(), reinterpret_cast<OdApcParamType>(&context));
        }
        // A task's cancel reaches the wait once every task has run: the request then ends as a
        // whole, never with part of the building.
        queue->wait();
      }
    }
    const OdString text = messages.text();
    if (!text.isEmpty() && flags.fullExport) host.showExportMessages(text);
  } catch (...) {
    results.clear();
    throw;
  }
  return results.release();
}
