/*
 * Defines the context's runtime class and its store, a map from key text to counted pointers.
 */
#include "od/ed/OdEdCommandContext.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommandContext, OdRxObject);

void OdEdCommandContext::setArbitraryData(const OdString& key, OdRxObject* pData) {
  if (!pData) {
    m_data.erase(key.str());
    return;
  }
  // Overwriting a key drops the store's count on the previous object.
  m_data[key.str()] = OdRxObjectPtr(pData);
}

OdRxObjectPtr OdEdCommandContext::arbitraryData(const OdString& key) const {
  const auto it = m_data.find(key.str());
  return it == m_data.end() ? OdRxObjectPtr() : it->second;
}
