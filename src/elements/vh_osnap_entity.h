#pragma once
// VhOsnapEntity: what the snap manager asks of a snap-aware entity or tracker: the bit of its
// entity filter mask that must be set for the entity's snap points to be offered (0: always).

class VhOsnapEntity {
public:
  virtual ~VhOsnapEntity() = default;
  virtual int snapFilterBit() const = 0;
};
