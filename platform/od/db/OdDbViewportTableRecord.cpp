/*
 * Holds the view, grid, snap, UCS and display settings of a viewport and files them. Getters
 * assert read access and return copies; setters assert write access and store the value, with the
 * grid major count and the render mode checked first. Filing writes the base record, a version
 * number and then the fields, and the reader accepts the current layout as well as the shorter
 * version 1. A new field therefore needs a place at the end of both filing methods, a higher
 * version and a default for older records.
 */
#include "od/db/OdDbViewportTableRecord.h"

#include "od/base/OdError.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbViewportTableRecord, OdDbSymbolTableRecord, OdDbViewportTableRecord::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "VPORT", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbViewportTableRecord);

namespace {
// 2 added the grid major count, render mode and visual style; version 1 records read with defaults.
constexpr OdInt16 kViewportFilingVersion = 2;

// Takes an int so that a filed number can be tested before it is cast to the enum. The test is a
// plain range, so it relies on the modes between the two ends being consecutive.
bool isRenderMode(int mode) { return mode >= OdDb::k2DOptimized && mode <= OdDb::kGouraudShadedWithWireframe; }
}  // namespace

OdGePoint2d OdDbViewportTableRecord::centerPoint() const {
  assertReadEnabled();
  return m_center;
}
void OdDbViewportTableRecord::setCenterPoint(const OdGePoint2d& v) {
  assertWriteEnabled();
  m_center = v;
}
double OdDbViewportTableRecord::height() const {
  assertReadEnabled();
  return m_height;
}
void OdDbViewportTableRecord::setHeight(double v) {
  assertWriteEnabled();
  m_height = v;
}
double OdDbViewportTableRecord::width() const {
  assertReadEnabled();
  return m_width;
}
void OdDbViewportTableRecord::setWidth(double v) {
  assertWriteEnabled();
  m_width = v;
}
OdGeVector3d OdDbViewportTableRecord::viewDirection() const {
  assertReadEnabled();
  return m_viewDir;
}
void OdDbViewportTableRecord::setViewDirection(const OdGeVector3d& v) {
  assertWriteEnabled();
  m_viewDir = v;
}
OdGePoint3d OdDbViewportTableRecord::target() const {
  assertReadEnabled();
  return m_target;
}
void OdDbViewportTableRecord::setTarget(const OdGePoint3d& v) {
  assertWriteEnabled();
  m_target = v;
}
double OdDbViewportTableRecord::lensLength() const {
  assertReadEnabled();
  return m_lensLength;
}
void OdDbViewportTableRecord::setLensLength(double v) {
  assertWriteEnabled();
  m_lensLength = v;
}
double OdDbViewportTableRecord::viewTwist() const {
  assertReadEnabled();
  return m_viewTwist;
}
void OdDbViewportTableRecord::setViewTwist(double v) {
  assertWriteEnabled();
  m_viewTwist = v;
}
bool OdDbViewportTableRecord::perspectiveEnabled() const {
  assertReadEnabled();
  return m_perspective;
}
void OdDbViewportTableRecord::setPerspectiveEnabled(bool v) {
  assertWriteEnabled();
  m_perspective = v;
}
bool OdDbViewportTableRecord::gridEnabled() const {
  assertReadEnabled();
  return m_grid;
}
void OdDbViewportTableRecord::setGridEnabled(bool v) {
  assertWriteEnabled();
  m_grid = v;
}
OdGeVector2d OdDbViewportTableRecord::gridIncrements() const {
  assertReadEnabled();
  return m_gridIncr;
}
void OdDbViewportTableRecord::setGridIncrements(const OdGeVector2d& v) {
  assertWriteEnabled();
  m_gridIncr = v;
}
bool OdDbViewportTableRecord::snapEnabled() const {
  assertReadEnabled();
  return m_snap;
}
void OdDbViewportTableRecord::setSnapEnabled(bool v) {
  assertWriteEnabled();
  m_snap = v;
}
OdGeVector2d OdDbViewportTableRecord::snapIncrements() const {
  assertReadEnabled();
  return m_snapIncr;
}
void OdDbViewportTableRecord::setSnapIncrements(const OdGeVector2d& v) {
  assertWriteEnabled();
  m_snapIncr = v;
}
OdUInt16 OdDbViewportTableRecord::circleSides() const {
  assertReadEnabled();
  return m_circleSides;
}
void OdDbViewportTableRecord::setCircleSides(OdUInt16 v) {
  assertWriteEnabled();
  m_circleSides = v;
}
// The Z axis is not stored; a caller who needs it derives it from the two axes.
void OdDbViewportTableRecord::getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  assertReadEnabled();
  origin = m_ucsOrigin;
  xAxis = m_ucsX;
  yAxis = m_ucsY;
}
// The axes are kept as passed, with no scaling to unit length and no test that they are
// perpendicular.
void OdDbViewportTableRecord::setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis) {
  assertWriteEnabled();
  m_ucsOrigin = origin;
  m_ucsX = xAxis;
  m_ucsY = yAxis;
}

OdUInt16 OdDbViewportTableRecord::gridMajor() const {
  assertReadEnabled();
  return m_gridMajor;
}
void OdDbViewportTableRecord::setGridMajor(OdUInt16 v) {
  // Checked before write access is asserted, so a refused value leaves the record untouched.
  if (v == 0) throw OdError(eInvalidInput, "grid major count must be at least 1");
  assertWriteEnabled();
  m_gridMajor = v;
}
OdDb::RenderMode OdDbViewportTableRecord::renderMode() const {
  assertReadEnabled();
  return m_renderMode;
}
void OdDbViewportTableRecord::setRenderMode(OdDb::RenderMode v) {
  // An enum variable can carry a number outside its named values through a cast, hence the test in
  // spite of the parameter's type.
  if (!isRenderMode(v)) throw OdError(eInvalidInput, "unknown render mode");
  assertWriteEnabled();
  m_renderMode = v;
}
OdDbObjectId OdDbViewportTableRecord::visualStyle() const {
  assertReadEnabled();
  return m_visualStyle;
}
// Just the id is kept and the style is not opened here; a null id takes the style away.
void OdDbViewportTableRecord::setVisualStyle(const OdDbObjectId& id) {
  assertWriteEnabled();
  m_visualStyle = id;
}

OdResult OdDbViewportTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (r != eOk) return r;
  const OdInt16 version = pFiler->rdInt16();
  // Version 3 or later would have an unknown layout, so none of the viewport fields are read from
  // it. The base class has read the name by this point.
  if (version > kViewportFilingVersion) return eMakeMeProxy;
  m_center = pFiler->rdPoint2d();
  m_height = pFiler->rdDouble();
  m_width = pFiler->rdDouble();
  m_viewDir = pFiler->rdVector3d();
  m_target = pFiler->rdPoint3d();
  m_lensLength = pFiler->rdDouble();
  m_viewTwist = pFiler->rdDouble();
  m_perspective = pFiler->rdBool();
  m_grid = pFiler->rdBool();
  m_gridIncr = pFiler->rdVector2d();
  m_snap = pFiler->rdBool();
  m_snapIncr = pFiler->rdVector2d();
  m_circleSides = pFiler->rdUInt16();
  m_ucsOrigin = pFiler->rdPoint3d();
  m_ucsX = pFiler->rdVector3d();
  m_ucsY = pFiler->rdVector3d();
  // The later fields get their defaults first, the same values as the member initialisers. Filing
  // can run on an object that already holds data, as undo does, and a version 1 record would
  // otherwise leave the old values standing.
  m_gridMajor = 5;
  m_renderMode = OdDb::k2DOptimized;
  m_visualStyle.setNull();
  // A version 1 record ends with the UCS Y axis; reading further would take data that belongs to
  // whatever follows.
  if (version >= 2) {
    // Both numbers are read before either is judged, so that the style id after them is read from
    // the right place even when one is rejected. A filed count of 0, for example, leaves the major
    // count at 5.
    const OdUInt16 major = pFiler->rdUInt16();
    const OdInt16 mode = pFiler->rdInt16();
    // A damaged value falls back to the default rather than reaching the graphics system.
    if (major != 0) m_gridMajor = major;
    // The range test comes before the cast, so an unknown number leaves k2DOptimized in place.
    if (isRenderMode(mode)) m_renderMode = static_cast<OdDb::RenderMode>(mode);
    // Filed as a soft pointer: the viewport refers to the style but does not own it.
    m_visualStyle = pFiler->rdSoftPointerId();
  }
  return eOk;
}

// Writes the current version whatever version the record was read from, so a version 1 record
// comes out as version 2 with the defaults filled in. The order and widths must match
// dwgInFields() call for call, since the data carries no field names.
void OdDbViewportTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  pFiler->wrInt16(kViewportFilingVersion);
  pFiler->wrPoint2d(m_center);
  pFiler->wrDouble(m_height);
  pFiler->wrDouble(m_width);
  pFiler->wrVector3d(m_viewDir);
  pFiler->wrPoint3d(m_target);
  pFiler->wrDouble(m_lensLength);
  pFiler->wrDouble(m_viewTwist);
  pFiler->wrBool(m_perspective);
  pFiler->wrBool(m_grid);
  pFiler->wrVector2d(m_gridIncr);
  pFiler->wrBool(m_snap);
  pFiler->wrVector2d(m_snapIncr);
  pFiler->wrUInt16(m_circleSides);
  pFiler->wrPoint3d(m_ucsOrigin);
  pFiler->wrVector3d(m_ucsX);
  pFiler->wrVector3d(m_ucsY);
  pFiler->wrUInt16(m_gridMajor);
  // Narrowed to 16 bits to pair with the rdInt16() on the reading side.
  pFiler->wrInt16(static_cast<OdInt16>(m_renderMode));
  pFiler->wrSoftPointerId(m_visualStyle);
}
