/*
 * Guards, exchanges and files the eight horizon angles of a level. The host gets them as a newly
 * allocated copy and gives them back through a record whose kind is checked first, while the
 * drawing files them behind a version number. Reading and writing must keep the same field order.
 */
#include "shadows/vh_shadow_landscape.h"

#include <cstdlib>
#include <cstring>

#include "engine/engine_names.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhShadowLandscape, OdDbObject, VhShadowLandscape::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0, "VhShadowLandscape", "VHSHADOWLANDSCAPE",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhShadowLandscape);

std::array<double, VhShadowLandscape::kOctants> VhShadowLandscape::angles() const {
  assertReadEnabled();
  return angles_;
}

void VhShadowLandscape::setAngles(const std::array<double, kOctants>& angles) {
  assertWriteEnabled();
  angles_ = angles;
}

vhEntityData* VhShadowLandscape::getDicEntityData() const {
  assertReadEnabled();
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  if (!record) return nullptr;
  auto* payload = static_cast<double*>(std::calloc(kOctants, sizeof(double)));
  if (!payload) {
    // Frees the half-built record, so a failed second allocation leaks nothing.
    std::free(record);
    return nullptr;
  }
  std::memcpy(payload, angles_.data(), sizeof angles_);
  record->kind = kKind;
  record->payload = payload;
  // Both blocks now belong to the caller, the payload as a separate allocation.
  return record;
}

void VhShadowLandscape::setDicEntityData(const vhEntityData& record) {
  if (record.kind != kKind || !record.payload) return;
  std::array<double, kOctants> values;
  // Copies 8 * 8 = 64 bytes, so the payload must hold eight doubles; its length cannot be checked
  // here.
  std::memcpy(values.data(), record.payload, sizeof values);
  setAngles(values);
}

void VhShadowLandscape::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  for (double a : angles_) pFiler->wrDouble(a);
}

OdResult VhShadowLandscape::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult base = OdDbObject::dwgInFields(pFiler);
  if (base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version <= 0) return eOk;
  // Filled completely before angles_ is assigned, so a read that throws midway keeps the old
  // angles.
  std::array<double, kOctants> read;
  for (double& a : read) a = pFiler->rdDouble();
  angles_ = read;
  return eOk;
}
