#pragma once
// VhShadowRenderEntity: what the shadow calculator asks of an element: the months in which it
// acts as a solar obstacle, January in bit 0 to December in bit 11.

#include <cstdint>

class VhShadowRenderEntity {
public:
  virtual ~VhShadowRenderEntity() = default;
  virtual std::uint16_t monthMask() const = 0;
};
