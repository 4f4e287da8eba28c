#pragma once
// OdEdCommandContext: what a running command talks through: the user input, the function
// parameter and result, the database it works on, the IO stream and a store of counted objects
// by key that commands and the tools around them share.

#include <map>
#include <string>

#include "od/base/OdString.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdEdBaseIO;
class OdEdFunctionIO;
class OdEdUserIO;
class OdEdCommandContext;
using OdEdCommandContextPtr = OdSmartPtr<OdEdCommandContext>;

class OdEdCommandContext : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdEdCommandContext);

  virtual OdEdUserIO* userIO() = 0;
  virtual OdEdFunctionIO* funcIO() = 0;
  // The database the command works on (null when none).
  virtual OdRxObject* baseDatabase() = 0;
  virtual OdEdBaseIO* baseIO() = 0;
  // Replaces the IO stream and the database.
  virtual void reset(OdEdBaseIO* pIOStream, OdRxObject* pRxDb) = 0;
  // A new context of the same kind over the stream and database given (this one's when null).
  virtual OdEdCommandContextPtr cloneObject(OdEdBaseIO* pIOStream = nullptr, OdRxObject* pRxDb = nullptr) = 0;

  // The store keeps the objects counted; a null object removes the key.
  virtual void setArbitraryData(const OdString& key, OdRxObject* pData);
  // The object under the key, or null.
  virtual OdRxObjectPtr arbitraryData(const OdString& key) const;

private:
  std::map<std::u16string, OdRxObjectPtr> m_data;
};
