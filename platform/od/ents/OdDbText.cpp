/*
 * Keeps a text as a position, an alignment point, a normal and sizes, and draws, measures,
 * transforms and snaps it from these. The setters do no layout: after a change to the string,
 * modes, sizes or alignment point of an aligned text, the position follows once adjustAlignment is
 * called. The private direction() turns normal and rotation into the world baseline, and measure()
 * gives the laid-out box; adjustAlignment and the extents combine the two. Drawing starts from the
 * position and does not look at the alignment point.
 */
#include "od/ents/OdDbText.h"

#include <cmath>
#include <string>

#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiFontEngine.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbText, OdDbEntity, OdDbText::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "TEXT",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbText);

namespace {
// Written ahead of the fields and checked on reading. A new field needs a higher number here and a
// read that depends on the version found, or older data would be read out of step.
constexpr OdInt16 kTextFilingVersion = 1;
// Baseline to baseline of multiline text, in text heights (the usual 5/3).
constexpr double kMultilineSpacing = 5.0 / 3.0;
// NaN fails the first comparison and infinity the second, so both are refused along with zero and
// negatives.
bool positiveFinite(double v) { return v > 0.0 && std::isfinite(v); }
}  // namespace

OdGePoint3d OdDbText::position() const {
  assertReadEnabled();
  return m_position;
}
void OdDbText::setPosition(const OdGePoint3d& position) {
  assertWriteEnabled();
  m_position = position;
}
OdGePoint3d OdDbText::alignmentPoint() const {
  assertReadEnabled();
  return m_alignment;
}
void OdDbText::setAlignmentPoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_alignment = point;
}
bool OdDbText::isDefaultAlignment() const {
  assertReadEnabled();
  return m_horzMode == OdDb::kTextLeft && m_vertMode == OdDb::kTextBase;
}
OdDb::TextHorzMode OdDbText::horizontalMode() const {
  assertReadEnabled();
  return static_cast<OdDb::TextHorzMode>(m_horzMode);
}
// The vertical mode is kept separately and is not reset here, though adjustAlignment ignores it
// for the middle, align and fit modes.
void OdDbText::setHorizontalMode(OdDb::TextHorzMode mode) {
  assertWriteEnabled();
  m_horzMode = static_cast<OdInt16>(mode);
}
OdDb::TextVertMode OdDbText::verticalMode() const {
  assertReadEnabled();
  return static_cast<OdDb::TextVertMode>(m_vertMode);
}
void OdDbText::setVerticalMode(OdDb::TextVertMode mode) {
  assertWriteEnabled();
  m_vertMode = static_cast<OdInt16>(mode);
}
OdString OdDbText::textString() const {
  assertReadEnabled();
  return m_text;
}
void OdDbText::setTextString(const OdString& text) {
  assertWriteEnabled();
  m_text = text;
}
OdDbObjectId OdDbText::textStyle() const {
  assertReadEnabled();
  return m_style;
}
void OdDbText::setTextStyle(const OdDbObjectId& styleId) {
  assertWriteEnabled();
  m_style = styleId;
}
double OdDbText::height() const {
  assertReadEnabled();
  return m_height;
}
// The check comes before assertWriteEnabled, so a refused height leaves the object untouched;
// setWidthFactor works the same way.
OdResult OdDbText::setHeight(double height) {
  if (!positiveFinite(height)) return eInvalidInput;
  assertWriteEnabled();
  m_height = height;
  return eOk;
}
double OdDbText::widthFactor() const {
  assertReadEnabled();
  return m_widthFactor;
}
OdResult OdDbText::setWidthFactor(double factor) {
  if (!positiveFinite(factor)) return eInvalidInput;
  assertWriteEnabled();
  m_widthFactor = factor;
  return eOk;
}
double OdDbText::rotation() const {
  assertReadEnabled();
  return m_rotation;
}
void OdDbText::setRotation(double angle) {
  assertWriteEnabled();
  m_rotation = angle;
}
double OdDbText::oblique() const {
  assertReadEnabled();
  return m_oblique;
}
void OdDbText::setOblique(double angle) {
  assertWriteEnabled();
  m_oblique = angle;
}
OdGeVector3d OdDbText::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbText::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  m_normal = odents::safeNormal(normal);
}
double OdDbText::thickness() const {
  assertReadEnabled();
  return m_thickness;
}
void OdDbText::setThickness(double thickness) {
  assertWriteEnabled();
  m_thickness = thickness;
}

// The baseline direction in world coordinates. The rotation is in radians, counted from the x axis
// of the plane that ocsToWorld builds for the normal, so the same angle can mean another world
// direction under another normal.
OdGeVector3d OdDbText::direction() const {
  return odents::ocsToWorld(m_normal).transformVector(OdGeVector3d(std::cos(m_rotation), std::sin(m_rotation), 0.0));
}

// The font engine's run is taken as laid out for height 1 and scaled here: x by height times width
// factor, y by height alone. With height 2 and factor 0.5, a run advance of 4 stays 4 while an ink
// top of 0.7 becomes 1.4. The slant is not included; subGetGeomExtents adds it.
void OdDbText::measure(double& advance, double& inkMinY, double& inkMaxY, double& inkMinX, double& inkMaxX) const {
  OdGiTextStyle style;
  giFromDbTextStyle(m_style, style);
  OdGiTextRun run;
  // The fallback box has no width and reaches from the baseline to the text height. It stands when
  // the layout fails; a run without ink, such as blanks, keeps it too but still gets its advance.
  advance = inkMinY = inkMinX = inkMaxX = 0.0;
  inkMaxY = m_height;
  if (!OdGiFontEngine::instance().layout(style, m_text, run)) return;
  const double sx = m_height * m_widthFactor;
  advance = run.advance * sx;
  if (run.hasInk) {
    inkMinX = run.inkMin.x * sx;
    inkMaxX = run.inkMax.x * sx;
    inkMinY = run.inkMin.y * m_height;
    inkMaxY = run.inkMax.y * m_height;
  }
}

void OdDbText::adjustAlignment(OdDbDatabase*) {
  assertWriteEnabled();
  // Left and baseline text is placed by its position alone, so there is nothing to derive.
  if (m_horzMode == OdDb::kTextLeft && m_vertMode == OdDb::kTextBase) return;
  double advance, minY, maxY, minX, maxX;
  measure(advance, minY, maxY, minX, maxX);
  const OdGeVector3d dir = direction();
  const OdGeVector3d up = m_normal.crossProduct(dir).normal();
  if (m_horzMode == OdDb::kTextAlign || m_horzMode == OdDb::kTextFit) {
    // The text fills the baseline from the position to the alignment point.
    return;
  }
  // Offsets from the text's start to the alignment point, along the baseline and up. Left text
  // keeps dx at 0 and may still get a dy from its vertical mode.
  double dx = 0.0, dy = 0.0;
  switch (m_horzMode) {
    case OdDb::kTextCenter: dx = advance * 0.5; break;
    case OdDb::kTextRight: dx = advance; break;
    case OdDb::kTextMid: dx = advance * 0.5; break;
    default: break;
  }
  if (m_horzMode == OdDb::kTextMid) {
    dy = m_height * 0.5;
  } else {
    switch (m_vertMode) {
      // The ink bottom is negative when letters hang below the baseline: with minY at -0.4, the
      // baseline ends up 0.4 above the alignment point.
      case OdDb::kTextBottom: dy = minY; break;
      case OdDb::kTextVertMid: dy = m_height * 0.5; break;
      case OdDb::kTextTop: dy = m_height; break;
      default: break;
    }
  }
  // Steps back from the alignment point. For a horizontal centre/top text of height 2 and advance
  // 10, the offsets are 5 and 2, so alignment point (20, 10) gives position (15, 8).
  m_position = m_alignment - dir * dx - up * dy;
}

OdResult OdDbText::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  // A newer version is turned down before any text field is read, as its layout is unknown here.
  if (pFiler->rdInt16() > kTextFilingVersion) return eMakeMeProxy;
  m_position = pFiler->rdPoint3d();
  m_alignment = pFiler->rdPoint3d();
  m_normal = pFiler->rdVector3d();
  m_text = pFiler->rdString();
  m_style = pFiler->rdHardPointerId();
  m_height = pFiler->rdDouble();
  m_widthFactor = pFiler->rdDouble();
  m_rotation = pFiler->rdDouble();
  m_oblique = pFiler->rdDouble();
  m_thickness = pFiler->rdDouble();
  m_horzMode = pFiler->rdInt16();
  m_vertMode = pFiler->rdInt16();
  return eOk;
}

// The order and types must match dwgInFields exactly, since the fields carry no tags.
void OdDbText::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kTextFilingVersion);
  pFiler->wrPoint3d(m_position);
  pFiler->wrPoint3d(m_alignment);
  pFiler->wrVector3d(m_normal);
  pFiler->wrString(m_text);
  pFiler->wrHardPointerId(m_style);
  pFiler->wrDouble(m_height);
  pFiler->wrDouble(m_widthFactor);
  pFiler->wrDouble(m_rotation);
  pFiler->wrDouble(m_oblique);
  pFiler->wrDouble(m_thickness);
  pFiler->wrInt16(m_horzMode);
  pFiler->wrInt16(m_vertMode);
}

bool OdDbText::subWorldDraw(OdGiWorldDraw* pWd) const {
  OdGiTextStyle style;
  giFromDbTextStyle(m_style, style);
  style.setTextSize(m_height);
  style.setXScale(m_widthFactor);
  style.setObliquingAngle(m_oblique);
  const OdGeVector3d dir = direction();
  if (!isMultilineText()) {
    pWd->geometry().text(m_position, m_normal, dir, m_text.c_str(), -1, false, &style);
    return true;
  }
  // The baseline crossed with the normal points down the page, opposite to up. At height 3 the
  // lines are 5 apart.
  const OdGeVector3d down = dir.crossProduct(m_normal).normal() * (m_height * kMultilineSpacing);
  const std::u16string all(m_text.c_str());
  OdGePoint3d at = m_position;
  // The last line has no break after it, so the loop ends after drawing, not before. "A\PB" draws
  // "A", resumes at index 3 past the two break characters and draws "B"; a break at the very end
  // gives an empty last line.
  for (std::size_t from = 0;;) {
    const std::size_t brk = all.find(u"\\P", from);
    const std::u16string line = all.substr(from, brk == std::u16string::npos ? std::u16string::npos : brk - from);
    pWd->geometry().text(at, m_normal, dir, line.c_str(), static_cast<OdInt32>(line.size()), false, &style);
    if (brk == std::u16string::npos) break;
    from = brk + 2;
    at += down;
  }
  return true;
}

OdResult OdDbText::subTransformBy(const OdGeMatrix3d& xform) {
  odents::PlaneImage image;
  const OdGeVector3d dir = direction();
  const OdGeVector3d up = m_normal.crossProduct(dir);
  const OdGeVector3d dirImage = xform.transformVector(dir);
  const OdGeVector3d upImage = xform.transformVector(up);
  const OdGeVector3d n = dirImage.crossProduct(upImage);
  const double dl = dirImage.length(), ul = upImage.length(), nl = n.length();
  // The third test is relative: nl / (dl * ul) is the sine of the angle between the two images, so
  // it catches directions that collapse onto one line whatever the scale. Nothing has been changed
  // when it refuses.
  if (dl < odents::kDegenerateLength || ul < odents::kDegenerateLength || nl < odents::kDegenerateLength * dl * ul)
    return eDegenerateGeometry;
  assertWriteEnabled();
  // Height follows the image of the text's up direction, the width factor the ratio of the two.
  const OdGeVector3d newNormal = n / nl;
  // Scaling 3 along the text and 2 upwards gives dl 3, nl 6 and upScale 2: the height doubles and
  // the width factor grows by 1.5.
  const double upScale = nl / dl;  // the part of the up image perpendicular to the baseline
  m_position = xform.transformPoint(m_position);
  m_alignment = xform.transformPoint(m_alignment);
  m_normal = newNormal;
  // The angle is measured in the plane of the new normal, so the normal must be set first.
  m_rotation = odents::angleInOcs(dirImage, m_normal);
  m_widthFactor *= dl / upScale;
  m_height *= upScale;
  m_thickness *= xform.transformVector(OdGeVector3d::kZAxis).length();
  return eOk;
}

OdResult OdDbText::subGetGeomExtents(OdGeExtents3d& extents) const {
  double advance, minY, maxY, minX, maxX;
  measure(advance, minY, maxY, minX, maxX);
  const OdGeVector3d dir = direction();
  const OdGeVector3d up = m_normal.crossProduct(dir).normal();
  // A point at height y shifts along the baseline by y times the tangent of the slant.
  const OdGeVector3d slant = dir * std::tan(m_oblique);
  extents = OdGeExtents3d();
  // Spans the whole advance, trailing blanks included, and any ink that sticks out beyond either
  // end.
  const double x0 = std::min(0.0, minX), x1 = std::max(advance, maxX);
  for (double x : {x0, x1}) {
    for (double y : {minY, maxY}) extents.addPoint(m_position + dir * x + (up + slant) * y);
  }
  return eOk;
}

// Grip 0 is the position and grip 1, present just for aligned text, the alignment point;
// subMoveGripPointsAt relies on this numbering.
OdResult OdDbText::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  gripPoints.append(m_position);
  if (m_horzMode != OdDb::kTextLeft || m_vertMode != OdDb::kTextBase) gripPoints.append(m_alignment);
  return eOk;
}

OdResult OdDbText::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  const bool aligned = m_horzMode != OdDb::kTextLeft || m_vertMode != OdDb::kTextBase;
  for (int i : indices) {
    if (i < 0 || i > (aligned ? 1 : 0)) return eInvalidIndex;
  }
  assertWriteEnabled();
  // Moving either grip moves the text: an aligned text is placed by its alignment point.
  if (!indices.isEmpty()) {
    // Both points shift together, and once even if both grips are listed, so their distance stays
    // as adjustAlignment left it.
    m_position += offset;
    m_alignment += offset;
  }
  return eOk;
}

OdResult OdDbText::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                     const OdGeMatrix3d&, OdGePoint3dArray& snapPoints, OdIntArray&) const {
  if (mode == OdDb::kOsModeIns || mode == OdDb::kOsModeNode) {
    const bool aligned = m_horzMode != OdDb::kTextLeft || m_vertMode != OdDb::kTextBase;
    // Offers the point that places the text, so snapping agrees with the alignment in use.
    snapPoints.append(aligned ? m_alignment : m_position);
  }
  return eOk;
}
