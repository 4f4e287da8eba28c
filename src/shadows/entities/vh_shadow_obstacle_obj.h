#pragma once
// VhShadowObstacleObj: what the four shadow obstacle entities (neighbouring buildings, trees,
// free and wall-hosted balconies) share as entities: the presence profile, the head of their
// filing and the check of a host record. Not a class of the class table: each obstacle registers
// as a selectable element of its own.

#include <cstdint>

#include "elements/vh_level_obstacle.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_shadow_render_entity.h"
#include "vhcad/vh_entity_records.h"

class OdDbDwgFiler;
class OdGiWorldDraw;

class VhShadowObstacleObj : public VhSelectableObj, public VhShadowRenderEntity, public VhLevelObstacle {
public:
  // The months the obstacle shades in: bits 0 (January) to 11 (December).
  std::uint16_t monthMask() const override;

protected:
  explicit VhShadowObstacleObj(std::uint16_t months) : monthsPresenceProfile_(months) {}

  // The element's fields, then the obstacle's filing version.
  void writeObstacleHead(OdDbDwgFiler* pFiler, OdInt16 version) const;
  // The same read back; eMakeMeProxy for a version newer than newest (the object stays a proxy).
  OdResult readObstacleHead(OdDbDwgFiler* pFiler, OdInt16 newest, OdInt16& version);

  // The traits of the transient drawing while the obstacle is placed: its layer, a continuous
  // line, filled.
  void setTransientTraits(OdGiWorldDraw* pWd) const;

  // The payload of a host record of the kind; null for no record, another kind or no payload
  // (the obstacle then stays as it was).
  template <class Payload>
  static const Payload* hostPayload(const vhEntityData* record, std::uint8_t kind) {
    if (!record || record->kind != kind || !record->payload) return nullptr;
    return static_cast<const Payload*>(record->payload);
  }

  OdUInt16 monthsPresenceProfile_;
};
