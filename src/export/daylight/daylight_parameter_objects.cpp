/*
 * Keeps four doubles per parameter kind in a database object that hangs in an entity's extension
 * dictionary. The values travel three ways: through the accessors, as a plain heap record for code
 * that works with vhEntityData, and through the DWG filer. The kind number picks the concrete
 * class, and that class's DXF name is the dictionary key, so creation and lookup both depend on
 * classOf.
 */
#include "export/daylight/daylight_parameter_objects.h"

#include <cstdlib>
#include <cstring>

#include "engine/architecture_classes.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDefineMembers.h"

// The DXF name in capitals is also the key findDaylightParameters looks up, so changing it would
// leave entries in existing drawings unfound.
ODRX_DEFINE_MEMBERS_EX(VhCAMFattoreKUtilianzaDicObj, OdDbObject, VhCAMFattoreKUtilianzaDicObj::pseudoConstructor,
                       kVhClassDwgVersion, kVhClassMaintVersion, 0, "VhCAMFattoreKUtilianzaDicObj",
                       "VHCAMFATTOREKUTILIANZADICOBJ", "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhCAMFattoreKUtilianzaDicObj);
ODRX_DEFINE_MEMBERS_EX(VhCAMGeometriaUtilianzaSkylightDicObj, OdDbObject,
                       VhCAMGeometriaUtilianzaSkylightDicObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0, "VhCAMGeometriaUtilianzaSkylightDicObj",
                       "VHCAMGEOMETRIAUTILIANZASKYLIGHTDICOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhCAMGeometriaUtilianzaSkylightDicObj);
ODRX_DEFINE_MEMBERS_EX(VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj, OdDbObject,
                       VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0, "VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj",
                       "VHCAMGEOMETRIAUTILIANZADORMERSAWTOOTHROOFDICOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj);

namespace {

// Gives null for an unknown kind, and also when the class has no descriptor yet; callers must test
// for it.
OdRxClass* classOf(std::uint8_t kind) {
  switch (kind) {
    case VhCAMFattoreKUtilianzaDicObj::kKind: return VhCAMFattoreKUtilianzaDicObj::desc();
    case VhCAMGeometriaUtilianzaSkylightDicObj::kKind: return VhCAMGeometriaUtilianzaSkylightDicObj::desc();
    case VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj::kKind:
      return VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj::desc();
    default: return nullptr;
  }
}

// A kind added to classOf must fall in this range too, or createDaylightDicEntityData turns it
// away before asking for its class.
bool isDaylightParameterKind(std::uint8_t kind) { return kind >= 31 && kind <= 33; }

}  // namespace

std::array<double, 4> VhDaylightParameterObj::values() const {
  assertReadEnabled();
  return values_;
}

void VhDaylightParameterObj::setValues(const std::array<double, 4>& values) {
  // Must come before the assignment, because it checks write access and lets the database save the
  // old state for undo.
  assertWriteEnabled();
  values_ = values;
}

// The caller owns the record and its payload, two separate calloc blocks to be released with free.
// Fields not set here stay zero, and a failed allocation gives null with nothing leaked.
vhEntityData* VhDaylightParameterObj::getDicEntityData() const {
  assertReadEnabled();
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  if (!record) return nullptr;
  void* payload = std::calloc(1, kPayloadBytes);
  if (!payload) {
    std::free(record);
    return nullptr;
  }
  std::memcpy(payload, values_.data(), kPayloadBytes);
  record->kind = kind();
  record->payload = payload;
  return record;
}

// A record of another kind is ignored without an error. A null payload resets all four values to
// 0; any other must hold at least kPayloadBytes.
void VhDaylightParameterObj::setDicEntityData(const vhEntityData& record) {
  if (record.kind != kind()) return;
  std::array<double, 4> values{};
  if (record.payload) std::memcpy(values.data(), record.payload, kPayloadBytes);
  setValues(values);
}

// The order is base data, version, four doubles; dwgInFields must read exactly the same sequence.
void VhDaylightParameterObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  for (const double v : values_) pFiler->wrDouble(v);
}

OdResult VhDaylightParameterObj::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult base = OdDbObject::dwgInFields(pFiler);
  if (base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // Data of a newer version makes the object a proxy, so its content is kept instead of being
  // misread.
  if (version > kFilingVersion) return eMakeMeProxy;
  // A version below 1 has no doubles read for it, and the current values stay.
  if (version < 1) return eOk;
  std::array<double, 4> read{};
  for (double& v : read) v = pFiler->rdDouble();
  values_ = read;
  return eOk;
}

// An out-of-range kind gives a null pointer, while a missing or mismatched class throws. The new
// object belongs to no database or dictionary yet; that is left to the caller.
OdDbObjectPtr createDaylightDicEntityData(std::uint8_t kind) {
  if (!isDaylightParameterKind(kind)) return OdDbObjectPtr();
  OdRxClass* cls = classOf(kind);
  if (!cls) throw OdError(eNotRegistered);
  OdRxObjectPtr made = cls->create();
  auto* object = dynamic_cast<VhDaylightParameterObj*>(made.get());
  if (!object || object->kind() != kind) throw OdError(eNotThatKindOfClass);
  return OdDbObjectPtr(object);
}

// Walks from the entity to its extension dictionary and on to the entry; a missing link on the way
// gives a null pointer. The object comes back open for read, so setValues needs write access
// first.
OdSmartPtr<VhDaylightParameterObj> findDaylightParameters(const OdDbObjectId& entityId, std::uint8_t kind) {
  OdRxClass* cls = classOf(kind);
  if (entityId.isNull() || !cls) return {};
  const OdDbObjectPtr entity = entityId.openObject(OdDb::kForRead);
  if (entity.isNull()) return {};
  const OdDbObjectId dictId = entity->extensionDictionary();
  if (dictId.isNull()) return {};
  const OdDbDictionaryPtr dict = openAsOrNull<OdDbDictionary>(dictId, OdDb::kForRead);
  if (dict.isNull()) return {};
  const OdDbObjectId entryId = dict->getAt(cls->dxfName());
  // An erased entry counts as absent.
  if (entryId.isNull() || entryId.isErased()) return {};
  const OdDbObjectPtr entry = entryId.openObject(OdDb::kForRead);
  // The entry is checked by type and by kind, since a dictionary key alone does not prove what is
  // stored under it.
  auto* object = dynamic_cast<VhDaylightParameterObj*>(entry.get());
  if (!object || object->kind() != kind) return {};
  return OdSmartPtr<VhDaylightParameterObj>(object);
}

// The names are those given in the macros above, so a rename has to touch both places.
void registerDaylightClasses() {
  bindArchitectureClass(OdString(u"VhCAMFattoreKUtilianzaDicObj"),
                        architectureClassBindingOf<VhCAMFattoreKUtilianzaDicObj>());
  bindArchitectureClass(OdString(u"VhCAMGeometriaUtilianzaSkylightDicObj"),
                        architectureClassBindingOf<VhCAMGeometriaUtilianzaSkylightDicObj>());
  bindArchitectureClass(OdString(u"VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj"),
                        architectureClassBindingOf<VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj>());
}
