/*
 * Builds selection methods through create, since the constructor is protected; the mode and points
 * are set there, and the class offers no setters afterwards.
 */
#include "od/ed/OdDbSelectionMethod.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSelectionMethod, OdRxObject);

OdDbSelectionMethodPtr OdDbSelectionMethod::create(Mode mode, const OdGePoint3dArray& points) {
  OdDbSelectionMethodPtr m(static_cast<OdDbSelectionMethod*>(new OdRxObjectImpl<OdDbSelectionMethod>),
                           kOdRxObjAttach);
  m->m_mode = mode;
  m->m_points = points;
  return m;
}
