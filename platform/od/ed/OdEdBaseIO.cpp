/*
 * Defines the stream's runtime class and the default getPoint, which reads text and never returns
 * normally.
 */
#include "od/ed/OdEdBaseIO.h"

#include "od/ed/OdEdCancel.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdBaseIO, OdRxObject);

OdGePoint3d OdEdBaseIO::getPoint(const OdString& prompt, int options, OdEdPointTracker*) {
  throw OdEdOtherInput(getString(prompt, options, nullptr));
}
