#pragma once
// OdDbProxyEntity: the entity counterpart of OdDbProxyObject; it draws nothing and keeps its
// filed bytes for the next save.

#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/db/OdDbProxyClassInfo.h"

class OdDbProxyEntity : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbProxyEntity);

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

using OdDbProxyEntityPtr = OdSmartPtr<OdDbProxyEntity>;
