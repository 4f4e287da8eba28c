/*
 * Implements the colour interface around an entity colour, which answers the questions about
 * method, channels and index, plus two strings for the names. Setters that change the value also
 * drop the names; the single-channel setters get this by going through setRGB.
 */
#pragma once
// OdCmColor: an entity colour with an optional colour-book name (colour name and book name).

#include "od/base/OdCmColorBase.h"

class OdCmColor : public OdCmColorBase {
public:
  OdCmColor() = default;
  OdCmColor(const OdCmEntityColor& color) : m_color(color) {}
  explicit OdCmColor(OdCmEntityColor::ColorMethod method) : m_color(method) {}
  OdCmColor(const OdCmColorBase& other);
  OdCmColor& operator=(const OdCmColorBase& other);
  OdCmColor(const OdCmColor&) = default;
  OdCmColor& operator=(const OdCmColor&) = default;

  OdCmEntityColor::ColorMethod colorMethod() const override { return m_color.colorMethod(); }
  void setColorMethod(OdCmEntityColor::ColorMethod method) override;
  bool isByColor() const override { return m_color.isByColor(); }
  bool isByLayer() const override { return m_color.isByLayer(); }
  bool isByBlock() const override { return m_color.isByBlock(); }
  bool isByACI() const override { return m_color.isByACI(); }
  bool isNone() const override { return m_color.isNone(); }

  OdUInt32 color() const override { return m_color.color(); }
  void setColor(OdUInt32 value) override;
  void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue) override;
  // The other two channels are read before setRGB replaces the word, and the result is by colour
  // whatever the method was: index 5 with red set to 128 becomes 128,0,255, while a by-layer
  // colour contributes zeros.
  void setRed(OdUInt8 red) override { setRGB(red, green(), blue()); }
  void setGreen(OdUInt8 green) override { setRGB(red(), green, blue()); }
  void setBlue(OdUInt8 blue) override { setRGB(red(), green(), blue); }
  OdUInt8 red() const override { return m_color.red(); }
  OdUInt8 green() const override { return m_color.green(); }
  OdUInt8 blue() const override { return m_color.blue(); }

  OdInt16 colorIndex() const override { return m_color.colorIndex(); }
  void setColorIndex(OdInt16 index) override;

  bool setNames(const OdString& colorName, const OdString& bookName = OdString()) override;
  OdString colorName() const override { return m_colorName; }
  OdString bookName() const override { return m_bookName; }
  // Depends on the book name alone: a colour name set without a book does not count.
  bool isByColorBook() const override { return !m_bookName.isEmpty(); }

  const OdCmEntityColor& entityColor() const { return m_color; }

  // Compares representation, not look: red by index 1 and red by colour differ in the method byte,
  // and the same red with and without a name is unequal too.
  bool operator==(const OdCmColor& other) const {
    return m_color == other.m_color && m_colorName == other.m_colorName && m_bookName == other.m_bookName;
  }
  bool operator!=(const OdCmColor& other) const { return !(*this == other); }

private:
  OdCmEntityColor m_color;
  OdString m_colorName;
  OdString m_bookName;
};
