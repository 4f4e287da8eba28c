/*
 * Fills and reads the host records for spaces and zones, and implements the storey and space data
 * behind them. A vhGetEntityData call gets a zeroed record and payload from newRecordWith, copies
 * the members in, with texts going through copyToHostField, and hands the record to its caller,
 * who then owns it. vhSetEntityData goes the other way, from a payload into the members, and
 * allocates no record.
 */
#include "ifc/model/vh_ifc_storey_data.h"

#include <cstdlib>

#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcSpatialElement.h>
#include <ifcpp/IFC4/include/IfcText.h>

#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "ifc/VhIfcEngine.h"
#include "ifc/model/vh_ifc_names_truncated.h"

namespace {

// A zero-filled kind-0 record with a zero-filled payload of `T`; the host error when memory is
// short (nothing is left allocated then).
template <class T>
vhEntityData* newRecordWith(T*& payload) {
  // The scoped owner frees the record if the payload allocation below raises; release gives it up
  // only once the payload is attached.
  ScopedEntityDataChain record(static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData))));
  if (!record.get()) raiseHostError("strVhCadErrMemoryAllocFailed");
  payload = static_cast<T*>(std::calloc(1, sizeof(T)));
  if (!payload) raiseHostError("strVhCadErrMemoryAllocFailed");
  record.get()->payload = payload;
  return record.release();
}

std::uint64_t handleOf(const OdDbObjectId& id) { return id.isNull() ? 0 : id.getHandle().value(); }

void appendWord(OdString& text, const std::wstring& component) {
  if (!text.isEmpty()) text += OdString(u" ");
  text += VhIfcEngine::toOdString(component);
}

}  // namespace

VhIfcBuildingStoreyData::VhIfcBuildingStoreyData(std::shared_ptr<IfcSpatialElement> storey,
                                                 std::shared_ptr<OCC_ProductShapeData> shapeData)
    : VhIfcProductData(std::move(storey), std::move(shapeData)) {}

bool VhIfcBuildingStoreyData::isEmpty() const {
  return m_walls.empty() && m_slabs.empty() && m_roofs.empty() && m_spaces.empty() && m_columns.empty();
}

VhIfcSpaceData::VhIfcSpaceData(std::shared_ptr<IfcSpatialElement> space, std::shared_ptr<OCC_ProductShapeData> shapeData,
                               const OdString& storeyName)
    : VhIfcProductData(std::move(space), std::move(shapeData)), m_storeyName(storeyName) {}

// Joins name, long name and description with single spaces, leaving out absent ones: "101" with no
// long name and the description "Office" gives "101 Office". The stored fallback name is not used,
// so a space without a spatial product has an empty name.
OdString VhIfcSpaceData::Name() const {
  OdString text;
  auto spatial = std::dynamic_pointer_cast<IfcSpatialElement>(Product());
  if (!spatial) return text;
  if (spatial->m_Name) text = VhIfcEngine::toOdString(spatial->m_Name->m_value);
  if (spatial->m_LongName) appendWord(text, spatial->m_LongName->m_value);
  if (spatial->m_Description) appendWord(text, spatial->m_Description->m_value);
  return text;
}

void VhIfcSpaceData::AddNeighbor(const std::shared_ptr<VhIfcSpaceData>& space) {
  if (!space) return;
  const int id = space->Id();
  // Neighbours are told apart by entity id, not by pointer. Spaces without a product all have id
  // -1, so only the first of them is listed. The link is one-way: the other space's list is not
  // touched.
  for (const auto& listed : m_neighbours)
    if (listed->Id() == id) return;
  m_neighbours.push_back(space);
}

bool clsVhSpaceData::IsClimatized() const { return type == 2 || type == 3 || type == 8; }

OdString clsVhSpaceData::Guid() const { return m_space ? m_space->Guid() : OdString(); }

vhEntityData* clsVhSpaceData::vhGetEntityData() const {
  vhIfcSpaceData* payload = nullptr;
  vhEntityData* record = newRecordWith(payload);
  if (m_space) {
    record->handle = handleOf(m_space->objectId());
    copyToHostField(m_space->Guid(), record->name, VH_ENTITY_NAME_UNITS);
    payload->productId = m_space->Id();
    copyToHostField(m_space->Name(), payload->name, VH_IFC_NAME_UNITS);
    copyToHostField(m_space->StoreyName(), payload->storeyName, VH_IFC_NAME_UNITS);
    payload->netArea = m_space->NetArea();
    payload->netVolume = m_space->NetVolume();
  } else {
    // Without a space the handle, names, area and volume stay zero from the allocation; only the
    // record name and product id get explicit markers.
    copyToHostField(OdString(u"-"), record->name, VH_ENTITY_NAME_UNITS);
    payload->productId = -1;
  }
  payload->id = id;
  payload->type = type;
  payload->typeData = typeData;
  payload->value = value;
  copyToHostField(tag, payload->tag, VH_IFC_TAG_UNITS);
  payload->levelOffset = levelOffset;
  return record;
}

// Takes back only these five members; the product id, names, area, volume and level offset in the
// payload are ignored. A null payload changes nothing.
void clsVhSpaceData::vhSetEntityData(const vhIfcSpaceData* payload) {
  if (!payload) return;
  id = payload->id;
  type = payload->type;
  typeData = payload->typeData;
  value = payload->value;
  tag = OdString::fromBounded(payload->tag, VH_IFC_TAG_UNITS);
}

vhEntityData* VhIfcZoneData::vhGetEntityData() const {
  vhIfcZoneData* payload = nullptr;
  vhEntityData* record = newRecordWith(payload);
  record->handle = handleOf(objectId);
  copyToHostField(guid, record->name, VH_ENTITY_NAME_UNITS);
  payload->id = id;
  copyToHostField(name, payload->name, VH_IFC_NAME_UNITS);
  payload->value = value;
  payload->intValue = intValue;
  return record;
}
