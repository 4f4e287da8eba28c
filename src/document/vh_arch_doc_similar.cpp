// Selection of the elements like a reference element: its class (or one derived from it), its
// level and its structure, each class comparing the number its structure setter sets.
#include <vector>

#include "document/vh_arch_doc.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "roofs/vh_skylight_obj.h"

namespace {

// One class's pair of tests. same casts its candidate unchecked, so it may run only after matches
// has accepted that candidate; the reference has passed no such test and is cast dynamically.
struct SimilarRow {
  bool (*matches)(const OdDbEntity& entity);
  bool (*same)(const OdDbEntity& candidate, const OdDbEntity& reference);
};

template <class T>
bool isA(const OdDbEntity& entity) {
  return dynamic_cast<const T*>(&entity) != nullptr;
}

// A reference of another class gives a null cast and so answers false, whatever its number.
template <class T>
bool sameGuestStructure(const OdDbEntity& c, const OdDbEntity& r) {
  const auto* reference = dynamic_cast<const T*>(&r);
  return reference && static_cast<const T&>(c).structureNumber() == reference->structureNumber();
}

bool sameWall(const OdDbEntity& c, const OdDbEntity& r) {
  const auto& candidate = static_cast<const VhWallObj&>(c);
  const auto* reference = dynamic_cast<const VhWallObj*>(&r);
  if (!reference || candidate.structureNumber() != reference->structureNumber()) return false;
  // Equal structure numbers are not enough: with number 3 on both, a curtain wall and a wall of
  // another type differ, while two walls of different types still match if neither is a curtain
  // wall.
  return (candidate.wallType() == VhWallObj::kCurtainWall) == (reference->wallType() == VhWallObj::kCurtainWall);
}

// The first number as stored, not the one a bridge on a sloped-top wall reports.
bool sameBridge(const OdDbEntity& c, const OdDbEntity& r) {
  const auto* reference = dynamic_cast<const VhThermalBridgeObj*>(&r);
  return reference &&
         static_cast<const VhThermalBridgeObj&>(c).firstStructureNumber() == reference->firstStructureNumber();
}

bool sameSkylight(const OdDbEntity& c, const OdDbEntity& r) {
  const auto* reference = dynamic_cast<const VhSkylightObj*>(&r);
  return reference && static_cast<const VhSkylightObj&>(c).structureNumber() == reference->structureNumber();
}

bool sameAdvancedObstruction(const OdDbEntity& c, const OdDbEntity& r) {
  const auto* reference = dynamic_cast<const VhAdvancedObstructionObj*>(&r);
  return reference &&
         static_cast<const VhAdvancedObstructionObj&>(c).structureNumber() == reference->structureNumber();
}

// The first row whose matches accepts the candidate decides alone, so a class derived from another
// one listed here needs its row before that of its base. The table is built on the first call and
// then reused.
const std::vector<SimilarRow>& similarRows() {
  static const std::vector<SimilarRow> rows = {
      {&isA<VhWallObj>, &sameWall},
      {&isA<VhWindowObj>, &sameGuestStructure<VhWindowObj>},
      {&isA<VhDoorObj>, &sameGuestStructure<VhDoorObj>},
      {&isA<VhThermalBridgeObj>, &sameBridge},
      {&isA<VhOpaqueModObj>, &sameGuestStructure<VhOpaqueModObj>},
      {&isA<VhSmallElemObj>, &sameGuestStructure<VhSmallElemObj>},
      {&isA<VhSlitObj>, &sameGuestStructure<VhSlitObj>},
      {&isA<VhSkylightObj>, &sameSkylight},
      {&isA<VhAdvancedObstructionObj>, &sameAdvancedObstruction},
  };
  return rows;
}

}  // namespace

// A null reference, or one that is not a VhSelectableObj, returns before selectSimilar and leaves
// the working selection as it was; a search that finds nothing still goes through it with an empty
// list.
void VhArchDoc::selectSimilarEntity(const OdDbObjectId& referenceId) {
  if (referenceId.isNull()) return;
  // The predicate holds the reference open for as long as it lives.
  OdDbEntityPtr reference = openAsOrNull<OdDbEntity>(referenceId, OdDb::kForRead);
  const auto* element = dynamic_cast<const VhSelectableObj*>(reference.get());
  if (!element) return;
  // The reference's own runtime class sets the filter: candidates of derived classes pass
  // isKindOf, but for a derived reference plain elements of its base class are left out.
  const OdRxClass* referenceClass = reference->isA();
  const OdDbObjectId levelId = element->levelId();
  selectSimilar([&](const OdDbEntity* candidate) {
    if (!candidate || !candidate->isKindOf(referenceClass)) return false;
    const auto* other = dynamic_cast<const VhSelectableObj*>(candidate);
    if (!other || other->levelId() != levelId) return false;
    for (const SimilarRow& row : similarRows())
      if (row.matches(*candidate)) return row.same(*candidate, *reference);
    // A class without a row is never selected, not even the reference itself.
    return false;
  });
}
