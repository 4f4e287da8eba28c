#pragma once
// OdDbUnitsFormatter: turns the values of a drawing into text and typed text back into values,
// in the "C" locale: lengths as decimal numbers, points as comma-separated coordinates, angles
// in degrees, colours as "BYLAYER", "BYBLOCK", a colour index 1..255, a colour name of the first
// seven indices or "RGB:r,g,b". Text that is not such a value throws OdError eInvalidInput.
// Formatting gives the shortest text that parses back to the same value.

#include "od/base/OdCmColor.h"
#include "od/base/OdString.h"
#include "od/ge/OdGePoint3d.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdDbDatabase;
class OdDbUnitsFormatter;
using OdDbUnitsFormatterPtr = OdSmartPtr<OdDbUnitsFormatter>;

class OdDbUnitsFormatter : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbUnitsFormatter);

  // A formatter of the database's units; a null database gives the defaults (base angle 0).
  static OdDbUnitsFormatterPtr create(OdDbDatabase* pDb);

  virtual OdString formatLinear(double value) const;
  virtual double unformatLinear(const OdString& text) const;

  // "x,y,z"; parsing takes two or three coordinates (a missing z is 0).
  virtual OdString formatPoint(const OdGePoint3d& point) const;
  virtual OdGePoint3d unformatPoint(const OdString& text) const;

  // Radians in, degrees out, and back.
  virtual OdString formatAngle(double radians) const;
  virtual double unformatAngle(const OdString& text) const;
  // The drawing's base angle (ANGBASE, radians) that angle input measures from; 0 without one.
  virtual double baseAngle() const;

  virtual OdString formatColor(const OdCmColor& color) const;
  virtual OdCmColor unformatColor(const OdString& text) const;

protected:
  OdDbUnitsFormatter() = default;

private:
  OdDbDatabase* m_db = nullptr;  // not counted: the database outlives its formatters
};
