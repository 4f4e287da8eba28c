/*
 * Keeps a colour and its book names in step: the setters of a value or method change the entity
 * colour and then clear both names, since those described the old colour.
 */
#include "od/base/OdCmColor.h"

OdCmColor::OdCmColor(const OdCmColorBase& other) { *this = other; }

OdCmColor& OdCmColor::operator=(const OdCmColorBase& other) {
  if (&other == this) return *this;
  // Goes to m_color directly and copies the names afterwards, so they survive the assignment.
  m_color.setColor(other.color());
  m_colorName = other.colorName();
  m_bookName = other.bookName();
  return *this;
}

void OdCmColor::setColorMethod(OdCmEntityColor::ColorMethod method) {
  m_color.setColorMethod(method);
  m_colorName.clear();
  m_bookName.clear();
}

void OdCmColor::setColor(OdUInt32 value) {
  m_color.setColor(value);
  m_colorName.clear();
  m_bookName.clear();
}

void OdCmColor::setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue) {
  m_color.setRGB(red, green, blue);
  m_colorName.clear();
  m_bookName.clear();
}

void OdCmColor::setColorIndex(OdInt16 index) {
  // Throws for an index outside 0..257 before the names are cleared, so a refused call changes
  // nothing.
  m_color.setColorIndex(index);
  m_colorName.clear();
  m_bookName.clear();
}

// An empty colour name is accepted with every method; a refusal leaves both old names in place.
bool OdCmColor::setNames(const OdString& colorName, const OdString& bookName) {
  // A book colour is always a true colour; names on a by-layer colour would mean nothing.
  if (!m_color.isByColor() && !colorName.isEmpty()) return false;
  m_colorName = colorName;
  m_bookName = bookName;
  return true;
}
