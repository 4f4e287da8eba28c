// The boundary an element makes between a space and its neighbour, as the host's structure
// catalogue distinguishes it.
#include "ifc/model/vh_ifc_storey_data.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"

namespace {

constexpr std::uint8_t kFloor = 2;
constexpr std::uint8_t kCeiling = 3;

bool conditioned(std::uint8_t category) { return category == 2 || category == 3 || category == 8; }
bool otherRoom(std::uint8_t category) { return category >= 4 && category <= 7; }

}  // namespace

clsThermalStruct::clsThermalStruct(std::uint8_t kind, const VhIfcSpaceData* space, const VhIfcSpaceData* neighbour)
    : elementKind(kind) {
  const std::shared_ptr<clsVhSpaceData> own = space ? space->VhSpaceData() : nullptr;
  if (!own) return;
  const std::uint8_t c = own->type;
  const std::shared_ptr<clsVhSpaceData> other = neighbour ? neighbour->VhSpaceData() : nullptr;
  if (!neighbour) {
    if (c == 2 || c == 8) boundaryKind = 1;
    else if (c == 3) boundaryKind = kind == kFloor ? 2 : 1;
    else if (c == 4 || c == 6) boundaryKind = 7;
    else if (c == 5 || c == 7) boundaryKind = kind == kFloor ? 8 : 7;
    return;
  }
  // A neighbour without its record has no category of the rooms' range: nothing applies.
  if (!other) return;
  const std::uint8_t n = other->type;
  // The unconditioned side is recorded as the neighbour, whichever side asked.
  const auto recordOtherRoom = [this](const VhIfcSpaceData& room) {
    boundaryKind = 5;
    neighbourId = room.Id();
    neighbourGlobalId = room.Guid();
  };
  if (conditioned(c) && conditioned(n)) {
    if (own->typeData != other->typeData) boundaryKind = 3;
    else boundaryKind = own->value == other->value ? 6 : 4;
  } else if (conditioned(c) && otherRoom(n)) {
    recordOtherRoom(*neighbour);
  } else if (otherRoom(c) && conditioned(n)) {
    recordOtherRoom(*space);
    if (elementKind == kFloor) elementKind = kCeiling;
    else if (elementKind == kCeiling) elementKind = kFloor;
  }
}
