#pragma once
// OdDbUserIO: the drawing-database side of user input: colours as drawing colours, object
// selection and the pickfirst set.

#include "od/base/OdCmColor.h"
#include "od/ed/OdEdUserIO.h"
#include "od/ge/OdGePoint3dArray.h"

class OdDbSelectionSet;
class OdSelectionSet;
using OdDbSelectionSetPtr = OdSmartPtr<OdDbSelectionSet>;
using OdSelectionSetPtr = OdSmartPtr<OdSelectionSet>;

class OdDbUserIO : public OdEdUserIO {
public:
  ODRX_DECLARE_MEMBERS(OdDbUserIO);

  virtual OdCmColor getCmColor(const OdString& prompt, int options = 0, const OdCmColor* pDefVal = nullptr,
                               const OdString& keywords = OdString()) = 0;
  // Object selection; pPoints (may be null) receives the pick points of point picks.
  virtual OdDbSelectionSetPtr select(const OdString& prompt = OdString(), int options = 0,
                                     const OdDbSelectionSet* pDefVal = nullptr, const OdString& keywords = OdString(),
                                     OdEdInputTracker* pTracker = nullptr, OdGePoint3dArray* pPoints = nullptr) = 0;
  // A null set clears the pickfirst set.
  virtual void setPickfirst(OdSelectionSet* pSSet) = 0;
  virtual OdSelectionSetPtr pickfirst() = 0;
};
