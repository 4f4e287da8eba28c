// The optional key=value words before a catalogue line's text: the structure type of every kind,
// and the shape data of a window or curtain-wall type that the line's one size cannot give.
#pragma once

#include <string>

#include "vhcad/vh_building.h"

namespace vhhost {

struct StructureWords {
  bool hasType = false;
  int type = 1;
  // Opaque kinds only: the AC role (1 divider, 2 facade, 3 both); 0 when not given.
  int acRole = 0;
  // Window and curtain-wall types only.
  bool transparentOnly = false;
  double height = 0.0;  // the reference height; 0 when not given
  double upper[2] = {0.0, 0.0};  // width and height of the upper part; 0 when not given
  double lower[2] = {0.0, 0.0};
  int shape = 0;
  int bridges[3] = {0, 0, 0};  // the jamb, sill and lintel bridge structures
  // The daylight values at 152, 192, 200 and 208 of the transparent part; all 0 when not given.
  double daylight[4] = {0.0, 0.0, 0.0, 0.0};
};

// Takes the leading words "type=N", "ac=N", "height=H", "upper=WxH", "lower=WxH", "shape=N" and
// "bridges=J,S,L" and "daylight=A,B,C,D" off the text; false with the reason for a word it cannot read.
bool takeStructureWords(std::string& text, StructureWords& words, std::string& why);
// Sets what the words give on a transparent part.
void applyStructureWords(const StructureWords& words, vhTranspStructureData& part);

}  // namespace vhhost
