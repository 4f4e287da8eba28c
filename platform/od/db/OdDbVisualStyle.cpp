/*
 * Holds the name and type of a visual style and files them behind a version number, after the base
 * object's fields. Access goes through the usual read and write assertions, while filing works on
 * the members directly.
 */
#include "od/db/OdDbVisualStyle.h"

#include "od/db/OdDbDwgFiler.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbVisualStyle, OdDbObject, OdDbVisualStyle::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "VISUALSTYLE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbVisualStyle);

namespace {
constexpr OdInt16 kVisualStyleFilingVersion = 1;
}  // namespace

OdString OdDbVisualStyle::name() const {
  assertReadEnabled();
  return m_name;
}
void OdDbVisualStyle::setName(const OdString& name) {
  assertWriteEnabled();
  m_name = name;
}
OdDbVisualStyle::Type OdDbVisualStyle::type() const {
  assertReadEnabled();
  return m_type;
}
void OdDbVisualStyle::setType(Type type) {
  assertWriteEnabled();
  m_type = type;
}

OdResult OdDbVisualStyle::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  // A newer record is turned down before its name is read, as its layout is unknown here.
  if (pFiler->rdInt16() > kVisualStyleFilingVersion) return eMakeMeProxy;
  m_name = pFiler->rdString();
  const OdInt32 type = pFiler->rdInt32();
  // The number is tested before the cast: 4 becomes k2DWireframe, while 11 or -1 lies outside the
  // enum and becomes kCustom.
  m_type = type >= kFlat && type <= kCustom ? static_cast<Type>(type) : kCustom;
  return eOk;
}

void OdDbVisualStyle::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVisualStyleFilingVersion);
  pFiler->wrString(m_name);
  pFiler->wrInt32(static_cast<OdInt32>(m_type));
}
