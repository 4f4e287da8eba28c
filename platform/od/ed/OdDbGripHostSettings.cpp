/*
 * Stores the host's grip settings behind one inclusive range check. Each setter assigns only after
 * the check returns, so a refused value throws eOutOfRange, with the setting's name in the
 * message, and leaves the old setting in place.
 */
#include "od/ed/OdDbGripHostSettings.h"

#include "od/base/OdError.h"

namespace {

OdInt16 checked(OdInt16 value, OdInt16 low, OdInt16 high, const char* name) {
  if (value < low || value > high) throw OdError(eOutOfRange, OdString(name) + OdString(" out of range"));
  return value;
}

}  // namespace

void OdDbGripHostSettings::setGRIPSIZE(OdInt16 value) { m_size = checked(value, 1, 255, "GRIPSIZE"); }
// Zero is a legal limit, unlike the other settings, which start at 1.
void OdDbGripHostSettings::setGRIPOBJLIMIT(OdInt16 value) { m_objLimit = checked(value, 0, 32767, "GRIPOBJLIMIT"); }
void OdDbGripHostSettings::setGRIPCOLOR(OdInt16 value) { m_color = checked(value, 1, 255, "GRIPCOLOR"); }
void OdDbGripHostSettings::setGRIPHOVER(OdInt16 value) { m_hover = checked(value, 1, 255, "GRIPHOVER"); }
void OdDbGripHostSettings::setGRIPHOT(OdInt16 value) { m_hot = checked(value, 1, 255, "GRIPHOT"); }
