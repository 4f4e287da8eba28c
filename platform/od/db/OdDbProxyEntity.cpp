/*
 * Carries an entity of an unavailable class as opaque bytes, set through setRawData or read from a
 * snapshot, and files them out again through the helpers shared with OdDbProxyObject.
 */
#include "od/db/OdDbProxyEntity.h"

#include "od/db/OdDbProxyData.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbProxyEntity, OdDbEntity, OdDbProxyEntity::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "PROXY_ENTITY", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbProxyEntity);

void OdDbProxyEntity::setRawData(const OdDbProxyClassInfo& cls, std::vector<OdUInt8> data) {
  m_class = cls;
  m_data = std::move(data);
}

// Neither direction calls the base class, so reading and writing stay symmetric.
OdResult OdDbProxyEntity::dwgInFields(OdDbDwgFiler* pFiler) { return odDbProxyDataIn(pFiler, m_data); }
void OdDbProxyEntity::dwgOutFields(OdDbDwgFiler* pFiler) const { odDbProxyDataOut(pFiler, m_data); }
