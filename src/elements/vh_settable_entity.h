#pragma once
// VhSettableEntity: the mixin of entities whose data the host can set from one of its records
// (the host's edit of an element, the entity command). The document reaches it by a run-time
// cast from the entity and leaves entities without it as they are.

#include "vhcad/vh_entity_data.h"

class VhSettableEntity {
public:
  virtual ~VhSettableEntity() = default;
  // Applies a record of the entity's own kind to the entity, open for write; a record of another
  // kind, or one without payload, changes nothing. The record stays the caller's.
  virtual void setFromHostRecord(const vhEntityData* record) = 0;
};
