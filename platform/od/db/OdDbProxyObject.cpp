/*
 * Carries an object of an unavailable class as opaque bytes, and holds the length-prefixed reader
 * that both proxy classes use.
 */
#include "od/db/OdDbProxyObject.h"

#include "od/base/OdError.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbProxyData.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbProxyObject, OdDbObject, OdDbProxyObject::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "PROXY_OBJECT", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbProxyObject);

OdResult odDbProxyDataIn(OdDbDwgFiler* pFiler, std::vector<OdUInt8>& data) {
  // In a drawing file the bytes have no length in front, so there is no count to read here.
  if (pFiler->filerType() == OdDb::kFileFiler) return eNotApplicable;
  const OdUInt32 n = pFiler->rdUInt32();
  if (auto* mem = dynamic_cast<OdDbMemoryFiler*>(pFiler)) {
    // Checked before the resize, so a damaged length cannot ask for a huge buffer: with 20 bytes
    // and the position at 4, a length of 17 throws.
    if (n > mem->size() - mem->tell()) throw OdError(eEndOfFile);
  }
  data.resize(n);
  if (n) pFiler->rdBytes(data.data(), n);
  return eOk;
}

void OdDbProxyObject::setRawData(const OdDbProxyClassInfo& cls, std::vector<OdUInt8> data) {
  m_class = cls;
  m_data = std::move(data);
}

OdResult OdDbProxyObject::dwgInFields(OdDbDwgFiler* pFiler) { return odDbProxyDataIn(pFiler, m_data); }
void OdDbProxyObject::dwgOutFields(OdDbDwgFiler* pFiler) const { odDbProxyDataOut(pFiler, m_data); }
