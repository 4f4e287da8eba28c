/*
 * Copies a roof's slopes into calloc'ed host records, linked in slope order, with sub-slopes
 * hanging as a chain of their own from their parent's record. One recursive builder serves both
 * entry points, and the finished chain passes to the caller.
 */
#include "roofs/roof_data_items.h"

#include <cstdlib>
#include <cstring>

#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_base_obj.h"

namespace {

// Frees the chain built so far when an allocation fails.
struct ChainGuard {
  vhEntityData* head = nullptr;
  ~ChainGuard() { freeEntityDataList(head); }
  vhEntityData* release() {
    vhEntityData* h = head;
    head = nullptr;
    return h;
  }
};

vhEntityData* buildRoofSlopeItems(const VhRoofBaseObj& roof, const vhRoofSlopeData* parent,
                                  const std::vector<RoofSlope>& slopes) {
  ChainGuard chain;
  vhEntityData* tail = nullptr;
  // Counts only slopes with an outline, while j counts them all: when the second of three has
  // none, the records are numbered 1 and 2 but keep the slope indexes 0 and 2.
  int d = 1;
  for (std::size_t j = 0; j < slopes.size(); ++j) {
    const RoofSlope& slope = slopes[j];
    if (slope.outline.outer.empty()) continue;
    auto* item = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
    if (!item) raiseHostError("strVhCadErrMemoryAllocFailed");
    (tail ? tail->next : chain.head) = item;
    // The item is already linked before its payload is allocated, so a failure there still frees
    // it through the guard.
    tail = item;
    item->kind = VH_KIND_ROOF_SLOPE_ITEM;
    auto* record = static_cast<vhRoofSlopeData*>(std::calloc(1, sizeof(vhRoofSlopeData)));
    if (!record) raiseHostError("strVhCadErrMemoryAllocFailed");
    item->payload = record;
    std::memcpy(record, &slope.record, sizeof *record);
    // The copied pointer is not this record's chain. It must be null while the sub-slopes are
    // built, because the guard frees this record if that fails.
    record->subSlopeChain = nullptr;
    record->slopeIndex = static_cast<int32_t>(j);
    // The second sub-slope of record 3 becomes 302; the cast keeps the low 16 bits.
    record->recordNumber = parent ? static_cast<int32_t>(static_cast<std::uint16_t>(parent->recordNumber * 100 + d)) : d;
    ++d;
    record->slopeIndexCode = parent ? subSlopeIndexCode(parent->slopeIndex, static_cast<int>(j)) : static_cast<int>(j);
    record->topArea = slopeTopArea(roof, slope);
    record->subSlopeChain = buildRoofSlopeItems(roof, record, slope.subSlopes);
  }
  return chain.release();
}

}  // namespace

vhEntityData* buildRoofDataItems(const OdDbObjectId& roofId) {
  VhRoofBaseObjPtr roof = openRoof(roofId);
  if (roof.isNull()) return nullptr;
  return buildRoofSlopeItems(*roof, nullptr, roof->slopes());
}

void fillRoofDataRecord(vhRoofData* payload, const OdDbObject* object) {
  const auto* roof = dynamic_cast<const VhRoofBaseObj*>(object);
  if (!payload || !roof) return;
  payload->elevationMeasure = roof->elevationMeasure();
  payload->elevationMeasureMode = static_cast<uint8_t>(roof->elevationMeasureMode());
  payload->referencePointInside = roof->isReferencePointInside() ? 1 : 0;
  payload->slopes = buildRoofSlopeItems(*roof, nullptr, roof->slopes());
}
