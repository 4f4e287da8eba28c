/*
 * Derives the AC role letters, the thickness and the catalogue key of an opaque structure from its
 * public fields on request, so a changed field shows at once.
 */
#include "structures/vh_str_opaque.h"

#include "structures/structure_key.h"

OdString VhStrOpaque::codeLetters() const {
  switch (colourCode) {
    case 1: return OdString(u"D");
    case 2: return OdString(u"F");
    case 3: return OdString(u"FD");
    default: return OdString(u"-");
  }
}

double VhStrOpaque::thickness() const {
  if (layers.empty()) return declaredThickness;
  double sum = 0.0;
  for (const VhStrOpaqueLayer& layer : layers) sum += layer.thickness;
  return sum;
}

OdString VhStrOpaque::codeKey() const { return makeStructureKey(number, kind); }
