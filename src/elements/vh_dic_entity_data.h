#pragma once
// What a dictionary data object answers: the small objects an entity carries in its extension
// dictionary, one per host record kind, which the host reads and writes as records.

#include "vhcad/vh_entity_data.h"

class VhDicEntityData {
public:
  virtual ~VhDicEntityData() = default;
  // A new record of the object's kind with a copy of its values; the caller owns it.
  virtual vhEntityData* getDicEntityData() const = 0;
  // Takes the values of a record of its kind; other kinds are ignored.
  virtual void setDicEntityData(const vhEntityData& record) = 0;
};
