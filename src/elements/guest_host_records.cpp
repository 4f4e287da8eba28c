/*
 * Flattens the wall-hosted elements into one record layout. The class of the guest decides what
 * the flag bytes mean: a slit writes its full-height flag and then its alignment, the others write
 * the alignment first, and a door adds its flip side and flip hand.
 */
#include "elements/guest_host_records.h"

#include "elements/vh_door_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"

void fillGuestDataRecord(vhGuestData* data, const OdDbObject* object) {
  const auto* guest = dynamic_cast<const VhGuestObj*>(object);
  if (!data || !guest) return;
  const auto* door = dynamic_cast<const VhDoorObj*>(guest);
  const auto* slit = dynamic_cast<const VhSlitObj*>(guest);
  const bool withShadow = door || dynamic_cast<const VhOpaqueModObj*>(guest);
  // A guest of another class leaves here, before a field is written.
  if (!withShadow && !slit && !dynamic_cast<const VhSmallElemObj*>(guest)) return;
  data->structure = guest->structureNumber();
  // Only doors and opaque modules have a shadow structure; small elements and slits report 0.
  data->shadowStructure = withShadow ? guest->shadowStructureNumber() : 0;
  const OdDbObjectId host = guest->hostId();
  data->hostWallHandle = host.isNull() ? 0 : static_cast<std::uint64_t>(host.handle());
  data->width = guest->getWidth();
  data->height = guest->getHeight();
  data->bottomHeight = guest->getBottomHeight();
  if (slit) {
    data->flag1 = slit->fullHeightFlag();
    data->flag2 = slit->alignment();
    return;
  }
  data->flag1 = guest->alignment();
  if (door) {
    data->flag2 = door->flipSide();
    data->flag3 = door->flipHand();
  }
}
