#pragma once
// OdEdBaseUserIO: the text side of user input: keywords, texts and messages.
//
// Keyword strings list local names separated by blanks; a comma after a name gives it an
// alternative name; a word beginning with "_" ends the local part and the words after it are the
// global names of the entries in order (without them, an entry's global name is its local name).

#include "od/base/OdString.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdEdInputTracker;

class OdEdBaseUserIO : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdEdBaseUserIO);

  // The index of the keyword chosen; defVal is the index an empty answer gives (-1: none).
  virtual int getKeyword(const OdString& prompt, const OdString& keywords, int defVal = -1, int options = 0) = 0;
  // A text; a typed keyword of the list raises OdEdKeyword.
  virtual OdString getString(const OdString& prompt, int options = 0, const OdString& defVal = OdString(),
                             const OdString& keywords = OdString(), OdEdInputTracker* pTracker = nullptr) = 0;
  virtual void putString(const OdString& text) = 0;
  virtual void putError(const OdString& text) { putString(text); }
};
