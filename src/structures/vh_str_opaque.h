#pragma once
// VhStrOpaque: an opaque structure (kinds 1 to 5: walls, floors, ceilings, roofs, doors) with
// its layers, its declared thickness and its AC role. Door structures have no layers.

#include <vector>

#include "structures/vh_therm_structure.h"

struct VhStrOpaqueLayer {
  double thickness = 0.0;  // m
  OdString name;
};

class VhStrOpaque : public VhThermStructure {
public:
  using VhThermStructure::VhThermStructure;

  // "D" for AC role 1, "F" for 2, "FD" for 3, "-" otherwise.
  OdString codeLetters() const override;
  // The sum of the layer thicknesses; the declared thickness without layers (m).
  double thickness() const;
  // The catalogue key of this structure.
  OdString codeKey() const;

  double declaredThickness = 0.0;  // m
  OdUInt8 flag = 0;
  int colourCode = 0;  // the AC role: 1 divider, 2 facade, 3 both
  OdUInt64 hostValue3 = 0;
  OdUInt64 hostValue4 = 0;
  OdUInt64 hostValue5 = 0;
  std::vector<VhStrOpaqueLayer> layers;
};
