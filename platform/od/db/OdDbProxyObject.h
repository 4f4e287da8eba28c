#pragma once
// OdDbProxyObject: an object whose class was not available when the drawing was read (or that
// was filed by a newer version of its class). It keeps the filed bytes and writes them back
// unchanged, so saving the drawing loses nothing.

#include <vector>

#include "od/db/OdDbObject.h"
#include "od/db/OdDbProxyClassInfo.h"

class OdDbProxyObject : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbProxyObject);

  bool isAProxy() const override { return true; }
  const OdDbProxyClassInfo& originalClass() const { return m_class; }
  const std::vector<OdUInt8>& rawData() const { return m_data; }
  void setRawData(const OdDbProxyClassInfo& cls, std::vector<OdUInt8> data);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdDbProxyClassInfo m_class;
  std::vector<OdUInt8> m_data;
};

using OdDbProxyObjectPtr = OdSmartPtr<OdDbProxyObject>;
