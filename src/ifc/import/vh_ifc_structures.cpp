// The host's thermal structure of an element in its situation, asked once per package and
// situation, and the layer lookup of the entities the conversion makes.
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"

namespace {

constexpr double kLayerTolerance = 1e-4;
constexpr double kSizeTolerance = 0.001;

// The two records of one question, freed on every way out (a failed allocation included).
struct QuestionRecords {
  vhEntityData* package = nullptr;
  vhEntityData* structure = nullptr;
  QuestionRecords() = default;
  QuestionRecords(const QuestionRecords&) = delete;
  QuestionRecords& operator=(const QuestionRecords&) = delete;
  ~QuestionRecords() {
    freeThermalPackageRecord(package);
    freeEntityData(structure);
  }
};

}  // namespace

std::shared_ptr<clsVhThermalPackageData> VhIfcDataReader::findOrAddPackageWrapper(const PackagePtr& package) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  auto wrapper = std::make_shared<clsVhThermalPackageData>(package);
  for (const auto& stored : packageWrappers)
    if (stored->IsEqualTo(wrapper, kLayerTolerance, kSizeTolerance)) return stored;
  packageWrappers.push_back(wrapper);
  return wrapper;
}

std::int32_t VhIfcDataReader::resolveThermalStructId(std::uint8_t elementKind, const VhIfcSpaceData* space,
                                                     const VhIfcSpaceData* neighbour, const PackagePtr& package) {
  // One hold from the lookup to the insertion: two workers meeting the same situation at once
  // would otherwise both miss and both ask the host.
  const std::lock_guard<std::recursive_mutex> hold(lock);
  clsThermalStruct situation(elementKind, space, neighbour);
  if (situation.elementKind == 0 || situation.boundaryKind == 0 || !package) return 0;
  const std::shared_ptr<clsVhThermalPackageData> wrapper = findOrAddPackageWrapper(package);
  auto& known = wrapper->structures();
  if (const auto found = known.find(situation); found != known.end()) return found->structureId;

  {
    QuestionRecords records;
    records.package = wrapper->vhGetEntityData();
    records.structure = situation.vhGetEntityData();
    if (callbacks.resolveThermalStruct) {
      const HostCallbackFence fence;
      callbacks.resolveThermalStruct(records.package, records.structure);
    }
    // The host may rewrite the kinds too: the answer is kept under the key it gives back.
    if (const auto* answer = static_cast<const vhThermalStructData*>(records.structure->payload)) {
      situation.elementKind = answer->elementKind;
      situation.boundaryKind = answer->boundaryKind;
      situation.neighbourId = answer->neighbourId;
      situation.neighbourGlobalId = OdString::fromBounded(answer->neighbourGlobalId, VH_IFC_TAG_UNITS);
      situation.structureId = answer->structureId;
    }
  }
  known.insert(situation);
  return situation.structureId;
}

OdDbObjectId getLayerIdByName(const OdString& name, OdSmartPtr<OdDbDatabase> database) {
  if (database.isNull()) return OdDbObjectId();
  OdDbObjectId id;
  {
    // The smart pointer's conversion throws OdError_NotThatKindOfClass for another table.
    const OdDbLayerTablePtr table = database->getLayerTableId().openObject();
    if (!table.isNull()) id = table->getAt(name);
  }
  database.release();
  return id;
}

OdDbObjectId switchedOnLayer(const OdString& name, OdDbDatabase* database) {
  const OdDbObjectId id = getLayerIdByName(name, database);
  if (id.isNull()) return id;
  OdDbLayerTableRecordPtr layer = id.safeOpenObject(OdDb::kForWrite);
  if (layer->isOff()) layer->setIsOff(false);
  return id;
}
