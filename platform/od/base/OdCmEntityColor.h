#pragma once
// OdCmEntityColor: an entity colour packed in 32 bits, the colour method in the top byte.
// By colour: red in bits 16-23, green 8-15, blue 0-7. By colour index: the index in bits 0-15
// (256 means by layer, 0 by block). Also the standard 256-entry colour index palette.

#include "od/base/OdTypes.h"

class OdCmEntityColor {
public:
  enum ColorMethod : OdUInt8 {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kNone = 0xC8,
  };
  enum ACIcolorMethod : OdInt16 {
    kACIbyBlock = 0,
    kACIRed = 1,
    kACIYellow = 2,
    kACIGreen = 3,
    kACICyan = 4,
    kACIBlue = 5,
    kACIMagenta = 6,
    kACIforeground = 7,
    kACIbyLayer = 256,
    kACInone = 257,
  };

  // By layer.
  OdCmEntityColor() = default;
  // By colour.
  OdCmEntityColor(OdUInt8 red, OdUInt8 green, OdUInt8 blue) { setRGB(red, green, blue); }
  explicit OdCmEntityColor(ColorMethod method) { setColorMethod(method); }
  static OdCmEntityColor fromColorIndex(OdInt16 index);

  // The packed word.
  OdUInt32 color() const { return m_value; }
  // Takes a packed word as it stands (a stored value); an unknown method byte gives kNone.
  void setColor(OdUInt32 value);

  ColorMethod colorMethod() const { return static_cast<ColorMethod>(m_value >> 24); }
  // Converts where it can keep the look (by colour <-> by index); by layer and by block take
  // their own indices.
  void setColorMethod(ColorMethod method);

  bool isByLayer() const { return colorMethod() == kByLayer; }
  bool isByBlock() const { return colorMethod() == kByBlock; }
  bool isByColor() const { return colorMethod() == kByColor; }
  bool isByACI() const { return colorMethod() == kByACI; }
  bool isNone() const { return colorMethod() == kNone; }

  // The colour's red, green and blue: its own for by colour, the palette's for by index, 0 for
  // by layer, by block and none (they have no colour of their own).
  OdUInt8 red() const;
  OdUInt8 green() const;
  OdUInt8 blue() const;
  void setRed(OdUInt8 v) { setRGB(v, green(), blue()); }
  void setGreen(OdUInt8 v) { setRGB(red(), v, blue()); }
  void setBlue(OdUInt8 v) { setRGB(red(), green(), v); }
  // Makes the colour by colour.
  void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue);

  // The index: its own for by index, 256 by layer, 0 by block, 257 none, and the nearest
  // palette index for by colour.
  OdInt16 colorIndex() const;
  // 0 gives by block, 256 by layer, 257 none, 1..255 by index; anything else throws
  // OdError(eInvalidInput).
  void setColorIndex(OdInt16 index);

  // Palette: 0x00RRGGBB of an index (index 0 is black).
  static OdUInt32 lookUpRGB(OdUInt8 index);
  // The palette index in 1..255 nearest to a colour (the lowest index among equals).
  static OdUInt8 lookUpACI(OdUInt8 red, OdUInt8 green, OdUInt8 blue);

  bool operator==(const OdCmEntityColor& other) const { return m_value == other.m_value; }
  bool operator!=(const OdCmEntityColor& other) const { return m_value != other.m_value; }

private:
  OdUInt32 m_value = (OdUInt32(kByLayer) << 24) | kACIbyLayer;
};
