#pragma once
// OdCmColorBase: the interface of a colour that can carry names (colour input hands colours out
// through it).

#include "od/base/OdCmEntityColor.h"
#include "od/base/OdString.h"

class OdCmColorBase {
public:
  virtual ~OdCmColorBase() = default;

  virtual OdCmEntityColor::ColorMethod colorMethod() const = 0;
  virtual void setColorMethod(OdCmEntityColor::ColorMethod method) = 0;
  virtual bool isByColor() const = 0;
  virtual bool isByLayer() const = 0;
  virtual bool isByBlock() const = 0;
  virtual bool isByACI() const = 0;
  virtual bool isNone() const = 0;

  virtual OdUInt32 color() const = 0;
  virtual void setColor(OdUInt32 value) = 0;
  virtual void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue) = 0;
  virtual void setRed(OdUInt8 red) = 0;
  virtual void setGreen(OdUInt8 green) = 0;
  virtual void setBlue(OdUInt8 blue) = 0;
  virtual OdUInt8 red() const = 0;
  virtual OdUInt8 green() const = 0;
  virtual OdUInt8 blue() const = 0;

  virtual OdInt16 colorIndex() const = 0;
  virtual void setColorIndex(OdInt16 index) = 0;

  // Names from a colour book; setting a colour value clears them.
  virtual bool setNames(const OdString& colorName, const OdString& bookName = OdString()) = 0;
  virtual OdString colorName() const = 0;
  virtual OdString bookName() const = 0;
  virtual bool isByColorBook() const = 0;
};
