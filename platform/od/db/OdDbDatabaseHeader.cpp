// The header variables of OdDbDatabase: getters, undoable setters and their filing.

#include <cmath>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabaseImpl.h"
#include "od/db/OdDbDwgFiler.h"

namespace {
// Header variables filed after this version are unknown to this reader.
constexpr OdInt16 kHeaderFilingVersion = 1;

// Components are compared exactly, with no tolerance: 1.0 against 1.0000000001 counts as a change.
// Zero and negative zero compare equal, so setting one over the other keeps the stored value.
bool same(const OdGePoint2d& a, const OdGePoint2d& b) { return a.x == b.x && a.y == b.y; }
bool same(const OdGePoint3d& a, const OdGePoint3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same(const OdGeVector3d& a, const OdGeVector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Takes the bools, enums, object ids and plain doubles. For a point or vector the overloads above
// win, because a non-template is preferred when both match exactly.
template <class T>
bool same(const T& a, const T& b) {
  return a == b;
}

// The double version is a plain function, so a bool or enum does not convert to it: the template
// below matches those exactly and is chosen.
bool isFiniteValue(double v) { return std::isfinite(v); }
bool isFiniteValue(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool isFiniteValue(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool isFiniteValue(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The fallback accepts whatever has no overload of its own. A header variable of a new type that
// holds doubles needs its own overload above, otherwise its values pass unchecked and without a
// compile error.
template <class T>
bool isFiniteValue(const T&) {
  return true;
}
}  // namespace

// The getters read the header directly and return a copy, so changing the result does not touch
// the drawing; a change has to go through the setter.
bool OdDbDatabase::getLWDISPLAY() const { return m_pImpl->m_header.lwDisplay; }
// The setters share one shape: check the value, then hand setHeader the variable's name and a
// function that edits the header. The check comes first, so a rejected value throws before
// setHeader is entered. For a bool, enum or id the check is true by definition and only keeps the
// shape uniform.
void OdDbDatabase::setLWDISPLAY(bool value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  // The name string and the member used inside the lambda must belong to the same variable; the
  // compiler cannot check that. The lambda holds the value by reference, so it is valid only until
  // this setter returns.
  m_pImpl->setHeader("LWDISPLAY", [&](OdDbHeaderVars& h) {
    // The lambda's result tells setHeader whether anything changed: false leaves the header
    // untouched, true follows the assignment. The comparison must come before the assignment, or
    // it would find the two equal each time.
    if (same(h.lwDisplay, value)) return false;
    h.lwDisplay = value;
    return true;
  });
}

OdDbObjectId OdDbDatabase::getTEXTSTYLE() const { return m_pImpl->m_header.textStyle; }
// The id is stored as given, null included, and is compared as an id: the record it names is not
// opened here.
void OdDbDatabase::setTEXTSTYLE(const OdDbObjectId& value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("TEXTSTYLE", [&](OdDbHeaderVars& h) {
    if (same(h.textStyle, value)) return false;
    h.textStyle = value;
    return true;
  });
}

OdDbObjectId OdDbDatabase::getDIMSTYLE() const { return m_pImpl->m_header.dimStyle; }
void OdDbDatabase::setDIMSTYLE(const OdDbObjectId& value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("DIMSTYLE", [&](OdDbHeaderVars& h) {
    if (same(h.dimStyle, value)) return false;
    h.dimStyle = value;
    return true;
  });
}

OdDbObjectId OdDbDatabase::getCLAYER() const { return m_pImpl->m_header.clayer; }
void OdDbDatabase::setCLAYER(const OdDbObjectId& value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("CLAYER", [&](OdDbHeaderVars& h) {
    if (same(h.clayer, value)) return false;
    h.clayer = value;
    return true;
  });
}

OdDb::UnitsValue OdDbDatabase::getINSUNITS() const { return m_pImpl->m_header.insUnits; }
// The range is not tested here, but dwgIn refuses units outside kUnitsUndefined to
// kUnitsDecimeters, so the caller must stay within it for the header to be read back.
void OdDbDatabase::setINSUNITS(OdDb::UnitsValue value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("INSUNITS", [&](OdDbHeaderVars& h) {
    if (same(h.insUnits, value)) return false;
    h.insUnits = value;
    return true;
  });
}

bool OdDbDatabase::getTILEMODE() const { return m_pImpl->m_header.tileMode; }
void OdDbDatabase::setTILEMODE(bool value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("TILEMODE", [&](OdDbHeaderVars& h) {
    if (same(h.tileMode, value)) return false;
    h.tileMode = value;
    return true;
  });
}

bool OdDbDatabase::getLIMCHECK() const { return m_pImpl->m_header.limCheck; }
void OdDbDatabase::setLIMCHECK(bool value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("LIMCHECK", [&](OdDbHeaderVars& h) {
    if (same(h.limCheck, value)) return false;
    h.limCheck = value;
    return true;
  });
}

OdGePoint2d OdDbDatabase::getLIMMIN() const { return m_pImpl->m_header.limMin; }
// Each corner is set by itself and is not compared with the other. Moving limits of (0,0)-(12,9)
// to (20,20)-(30,30) by setting this one first leaves the minimum above the maximum until
// setLIMMAX follows.
void OdDbDatabase::setLIMMIN(const OdGePoint2d& value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("LIMMIN", [&](OdDbHeaderVars& h) {
    if (same(h.limMin, value)) return false;
    h.limMin = value;
    return true;
  });
}

OdGePoint2d OdDbDatabase::getLIMMAX() const { return m_pImpl->m_header.limMax; }
void OdDbDatabase::setLIMMAX(const OdGePoint2d& value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("LIMMAX", [&](OdDbHeaderVars& h) {
    if (same(h.limMax, value)) return false;
    h.limMax = value;
    return true;
  });
}

double OdDbDatabase::getANGBASE() const { return m_pImpl->m_header.angBase; }
// The angle is kept as given and not reduced to one turn, so an angle and the same angle plus a
// full turn count as different values.
void OdDbDatabase::setANGBASE(double value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("ANGBASE", [&](OdDbHeaderVars& h) {
    if (same(h.angBase, value)) return false;
    h.angBase = value;
    return true;
  });
}

OdGePoint3d OdDbDatabase::getUCSORG() const { return m_pImpl->m_header.ucsOrg; }
void OdDbDatabase::setUCSORG(const OdGePoint3d& value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("UCSORG", [&](OdDbHeaderVars& h) {
    if (same(h.ucsOrg, value)) return false;
    h.ucsOrg = value;
    return true;
  });
}

OdGeVector3d OdDbDatabase::getUCSXDIR() const { return m_pImpl->m_header.ucsXDir; }
// The vector keeps its length: (2,0,0) over (1,0,0) is a change although the direction is the
// same. The Y direction is not adjusted to match, so turning both axes takes a call to each
// setter.
void OdDbDatabase::setUCSXDIR(const OdGeVector3d& value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("UCSXDIR", [&](OdDbHeaderVars& h) {
    if (same(h.ucsXDir, value)) return false;
    h.ucsXDir = value;
    return true;
  });
}

OdGeVector3d OdDbDatabase::getUCSYDIR() const { return m_pImpl->m_header.ucsYDir; }
void OdDbDatabase::setUCSYDIR(const OdGeVector3d& value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("UCSYDIR", [&](OdDbHeaderVars& h) {
    if (same(h.ucsYDir, value)) return false;
    h.ucsYDir = value;
    return true;
  });
}

OdDb::MeasurementValue OdDbDatabase::getMEASUREMENT() const { return m_pImpl->m_header.measurement; }
// dwgIn reads back only kEnglish and kMetric.
void OdDbDatabase::setMEASUREMENT(OdDb::MeasurementValue value) {
  // A NaN or infinity never reaches the drawing.
  if (!isFiniteValue(value)) throw OdError(eInvalidInput);
  m_pImpl->setHeader("MEASUREMENT", [&](OdDbHeaderVars& h) {
    if (same(h.measurement, value)) return false;
    h.measurement = value;
    return true;
  });
}

// The values go out without names or lengths, so their position alone identifies them. Order and
// types must match dwgIn call for call; swapping two bools here would exchange their meanings
// without an error.
void OdDbHeaderVars::dwgOut(OdDbDwgFiler* pFiler) const {
  // The version goes first so that the reader can refuse the layout before it reads a field. A
  // field added to the layout needs a higher number, and dwgIn must then read it only for versions
  // that have it.
  pFiler->wrInt16(kHeaderFilingVersion);
  pFiler->wrBool(lwDisplay);
  pFiler->wrHardPointerId(textStyle);
  pFiler->wrHardPointerId(dimStyle);
  pFiler->wrHardPointerId(clayer);
  pFiler->wrInt16(static_cast<OdInt16>(insUnits));
  pFiler->wrBool(tileMode);
  pFiler->wrBool(limCheck);
  pFiler->wrPoint2d(limMin);
  pFiler->wrPoint2d(limMax);
  pFiler->wrDouble(angBase);
  pFiler->wrPoint3d(ucsOrg);
  pFiler->wrVector3d(ucsXDir);
  pFiler->wrVector3d(ucsYDir);
  pFiler->wrInt16(static_cast<OdInt16>(measurement));
}

// Fields are assigned as they are read. A throw at the units, for example, comes after the display
// flag and the three ids were replaced, so a header whose reading failed holds a mix of old and
// new values.
void OdDbHeaderVars::dwgIn(OdDbDwgFiler* pFiler) {
  // With the constant at 1, a filed 1 is read with the layout below, while a 2 throws before any
  // member has changed.
  if (pFiler->rdInt16() > kHeaderFilingVersion) throw OdError(eMakeMeProxy, "header variables of a newer version");
  lwDisplay = pFiler->rdBool();
  textStyle = pFiler->rdHardPointerId();
  dimStyle = pFiler->rdHardPointerId();
  clayer = pFiler->rdHardPointerId();
  const OdInt16 units = pFiler->rdInt16();
  // The raw number is tested before the cast, so the enum member does not receive a value outside
  // the range; both ends are allowed.
  if (units < OdDb::kUnitsUndefined || units > OdDb::kUnitsDecimeters) throw OdError(eInvalidInput, "bad INSUNITS");
  insUnits = static_cast<OdDb::UnitsValue>(units);
  tileMode = pFiler->rdBool();
  limCheck = pFiler->rdBool();
  limMin = pFiler->rdPoint2d();
  limMax = pFiler->rdPoint2d();
  angBase = pFiler->rdDouble();
  ucsOrg = pFiler->rdPoint3d();
  ucsXDir = pFiler->rdVector3d();
  ucsYDir = pFiler->rdVector3d();
  const OdInt16 m = pFiler->rdInt16();
  // Just two values are valid, so each is compared by name, which does not depend on how the enum
  // numbers them.
  if (m != OdDb::kEnglish && m != OdDb::kMetric) throw OdError(eInvalidInput, "bad MEASUREMENT");
  measurement = static_cast<OdDb::MeasurementValue>(m);
}
