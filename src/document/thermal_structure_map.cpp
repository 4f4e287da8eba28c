/*
 * Composes the key text from a number and searches the map; a negative number leaves out
 * untouched, a miss sets it null.
 */
#include "document/thermal_structure_map.h"

bool ThermStructureMap::findByKindCode(int number, int kind, VhThermStructure*& out) const {
  if (number < 0) return false;
  out = findByKey(StructureKeyBuffer(number, kind).view());
  return out != nullptr;
}

bool ShadowStructureMap::findShadowByCode(int code, VhShadowStructure*& out) const {
  if (code < 0) return false;
  out = findByKey(StructureKeyBuffer::shadow(code).view());
  return out != nullptr;
}
