#pragma once
// What a drawable's setAttributes may set before it draws: the base of the sub-entity traits.

class OdGiDrawableTraits {
public:
  virtual ~OdGiDrawableTraits() = default;

protected:
  OdGiDrawableTraits() = default;
  OdGiDrawableTraits(const OdGiDrawableTraits&) = default;
  OdGiDrawableTraits& operator=(const OdGiDrawableTraits&) = default;
};
