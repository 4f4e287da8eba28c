#pragma once
// The world triangles that text came out as, kept for an output that draws the same text again
// and again (a view that redraws the few drawables an edit touched, at every step of a drag): by
// everything they follow from (the characters, every field of the style, the position, normal
// and direction, and the model transform in force, to the bit), for as long as they are asked
// for. What a pass asked for stays for the next pass; what two passes in a row did not ask for
// goes.

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "od/base/OdString.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

struct OdGiTextKey {
  std::u16string text;
  OdString typeface, fileName, bigFontFileName;
  int flags = 0;  // bold, italic, underlined, a model transform in force
  int charset = 0, pitchAndFamily = 0;
  // Position, normal, direction; size, width factor, slant, tracking; the model transform.
  std::array<double, 29> numbers{};
  bool operator==(const OdGiTextKey& other) const;
};

struct OdGiTextKeyHash {
  std::size_t operator()(const OdGiTextKey& key) const;
};

class OdGiTextTriangles {
public:
  struct Entry {
    std::vector<OdGePoint3d> triangles;  // three points a triangle, in world coordinates
    OdGeVector3d normal;
  };
  // What is kept for the key (brought into this pass), null when nothing is.
  const Entry* find(const OdGiTextKey& key);
  const Entry& keep(const OdGiTextKey& key, Entry entry);
  // A new pass begins: what the pass before the last one asked for and the last did not goes.
  void nextPass();
  void clear();

private:
  std::unordered_map<OdGiTextKey, Entry, OdGiTextKeyHash> m_now, m_before;
};
