#pragma once
// OdEdBaseIO: the stream a command context talks through: it shows text, reads a text or a point
// and reports the keyboard's modifier state. A document implements it over its views; ExStringIO
// over a scripted line.

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/ge/OdGePoint3d.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdEdInputTracker;
class OdEdPointTracker;

class OdEdBaseIO : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdEdBaseIO);

  // Bits of getKeyState.
  enum KeyState : OdUInt32 {
    kControlIsDown = 8,
  };

  // The next text answer. Raises OdEdCancel when the user cancels.
  virtual OdString getString(const OdString& prompt, int options = 0, OdEdInputTracker* pTracker = nullptr) = 0;
  virtual void putString(const OdString& text) = 0;
  // The next point. A stream without points reads a text and raises it as OdEdOtherInput (an
  // empty text stands for Enter); OdEdCancel passes through.
  virtual OdGePoint3d getPoint(const OdString& prompt, int options = 0, OdEdPointTracker* pTracker = nullptr);
  virtual OdUInt32 getKeyState() { return 0; }
  // A query the stream may answer for its context; false when it does not know it.
  virtual bool ioQuery(int query, void* pArg1, void* pArg2) {
    (void)query, (void)pArg1, (void)pArg2;
    return false;
  }
};
using OdEdBaseIOPtr = OdSmartPtr<OdEdBaseIO>;
