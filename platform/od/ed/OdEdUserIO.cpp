/*
 * Registers the two user input classes and reads a file path as a plain string; the dialog
 * caption, extension and filter play no part in it.
 */
#include "od/ed/OdEdUserIO.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdBaseUserIO, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdUserIO, OdEdBaseUserIO);

OdString OdEdUserIO::getFilePath(const OdString& prompt, int options, const OdString&, const OdString&,
                                 const OdString& fileName, const OdString&, const OdString& keywords,
                                 OdEdInputTracker* pTracker) {
  return getString(prompt, options, fileName, keywords, pTracker);
}
