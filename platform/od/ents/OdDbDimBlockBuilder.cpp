/*
 * Turns the parts of a dimension, given as 2D points in the dimension's plane, into line, arc,
 * hatch, block reference and text entities. Each drawing method checks its input, maps it to world
 * coordinates through the shared frame, takes colours and sizes from the call or the dimension
 * variables, and appends the result to one output list. Input that is not finite or too small to
 * draw adds nothing. The text method also records where the text went and, for one fill mode,
 * which entry is its background.
 */
#include "od/ents/OdDbDimBlockBuilder.h"

#include <cmath>

#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbDimension.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMText.h"
#include "od/ge/OdGeDoubleArray.h"
#include "od/ge/OdGePoint2dArray.h"

namespace {
// A closed filled arrow is this much as wide as it is long on either side of its axis.
constexpr double kArrowHalfWidth = 1.0 / 6.0;
// Text directions within this of straight down count as reading upwards.
constexpr double kUpsideDownTol = 1.0e-9;
}  // namespace

// Guards the builder's input: one NaN or infinite coordinate would otherwise spread into the
// entities made from it.
bool odDimIsFinite(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A dimscale that is zero, negative or not finite counts as 1, so sizes multiplied by it do not
// vanish or turn negative.
OdDbDimBlockBuilder::OdDbDimBlockBuilder(const OdDbDimFrame& frame, const OdDbDimVars& vars)
    : m_frame(frame), m_vars(vars), m_scale(vars.dimscale > 0.0 && std::isfinite(vars.dimscale) ? vars.dimscale : 1.0) {}

OdGePoint3d OdDbDimBlockBuilder::world(const OdGePoint2d& p) const {
  return m_frame.toWorld.transformPoint(OdGePoint3d(p.x, p.y, m_frame.elevation));
}

// For directions: the elevation is left out, because a direction has no place in the plane.
OdGeVector3d OdDbDimBlockBuilder::worldVector(const OdGeVector2d& v) const {
  return m_frame.toWorld.transformVector(OdGeVector3d(v.x, v.y, 0.0));
}

void OdDbDimBlockBuilder::line(const OdGePoint2d& a, const OdGePoint2d& b, const OdCmEntityColor& color) {
  if (!odDimIsFinite(a) || !odDimIsFinite(b) || (b - a).length() <= odents::kDegenerateLength) return;
  OdDbLinePtr l = OdDbLine::createObject();
  l->setStartPoint(world(a));
  l->setEndPoint(world(b));
  l->setNormal(m_frame.normal);
  l->setColor(OdCmColor(color));
  m_out.push_back(l);
}

void OdDbDimBlockBuilder::arc(const OdGePoint2d& center, double radius, double startAngle, double sweep,
                              const OdCmEntityColor& color) {
  // The last test is on the arc's length, sweep times radius, so a small sweep on a large radius
  // can still draw. A negative sweep fails it as well.
  if (!odDimIsFinite(center) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(sweep) ||
      radius <= odents::kDegenerateLength || sweep * radius <= odents::kDegenerateLength)
    return;
  OdDbArcPtr a = OdDbArc::createObject();
  a->setNormal(m_frame.normal);
  a->setCenter(world(center));
  if (a->setRadius(radius) != eOk) return;
  a->setStartAngle(startAngle);
  a->setEndAngle(startAngle + sweep);
  a->setColor(OdCmColor(color));
  m_out.push_back(a);
}

// The direction runs from the tip back into the arrow's body, not the way the arrow points. A
// direction without length falls back to +X.
void OdDbDimBlockBuilder::arrow(const OdGePoint2d& tip, const OdGeVector2d& direction) {
  const double size = arrowSize();
  if (!odDimIsFinite(tip) || !(size > 0.0) || !std::isfinite(size)) return;
  const OdGeVector2d d = direction.length() > odents::kDegenerateLength ? direction.normal() : OdGeVector2d::kXAxis;
  if (!m_vars.dimblk.isNull()) {
    // An arrow block points along its +X axis with its tip at its origin.
    OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
    r->setBlockTableRecord(m_vars.dimblk);
    r->setNormal(m_frame.normal);
    r->setPosition(world(tip));
    if (r->setScaleFactors(OdGeScale3d(size, size, size)) != eOk) return;
    // The block points along +X, so it is turned to -d and its body trails from the tip along d.
    // For d = (1,0) that is half a turn.
    r->setRotation((-d).angle());
    r->setColor(OdCmColor(m_vars.dimclrd));
    m_out.push_back(r);
    return;
  }
  // With size 6, tip (0,0) and d = (1,0), side is (0,1) and the triangle is (0,0), (6,1), (6,-1).
  const OdGeVector2d side = d.perpVector() * (size * kArrowHalfWidth);
  const OdGePoint2d back = tip + d * size;
  OdGePoint2dArray loop;
  loop.append(tip);
  loop.append(back + side);
  loop.append(back - side);
  OdDbHatchPtr h = OdDbHatch::createObject();
  h->setNormal(m_frame.normal);
  h->setElevation(m_frame.elevation);
  h->setPattern(OdDbHatch::kPreDefined, u"SOLID");
  if (h->appendLoop(OdDbHatch::kExternal, loop, OdGeDoubleArray()) != eOk) return;
  h->setColor(OdCmColor(m_vars.dimclrd));
  m_out.push_back(h);
}

void OdDbDimBlockBuilder::text(const OdString& text, const OdGePoint2d& anchor, const OdGeVector2d& lineDirection,
                               const OdGeVector2d& away) {
  const double height = m_vars.dimtxt * m_scale;
  if (text.isEmpty() || !odDimIsFinite(anchor) || !(height > 0.0) || !std::isfinite(height)) return;
  // With dimtih set the text lies along the plane's X axis whatever way the line runs.
  OdGeVector2d t = m_vars.dimtih || lineDirection.length() <= odents::kDegenerateLength ? OdGeVector2d::kXAxis
                                                                                         : lineDirection.normal();
  // Never upside down: a direction pointing left (or straight down) reads the other way.
  if (t.x < -kUpsideDownTol || (std::fabs(t.x) <= kUpsideDownTol && t.y < 0.0)) t = -t;
  const OdGeVector2d up = t.perpVector();
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setNormal(m_frame.normal);
  m->setDirection(worldVector(t));
  if (m->setTextHeight(height) != eOk) return;
  m->setAttachment(OdDbMText::kMiddleCenter);
  m->setContents(text);
  m->setTextStyle(m_vars.dimtxsty);
  m->setColor(OdCmColor(m_vars.dimclrt));
  // Measured only now, as the box depends on the height, contents and style set above. A width
  // that is not finite counts as 0 and such a height as the nominal text height.
  const double halfW = std::isfinite(m->actualWidth()) ? m->actualWidth() * 0.5 : 0.0;
  const double halfH = std::isfinite(m->actualHeight()) ? m->actualHeight() * 0.5 : height * 0.5;
  const double gap = m_vars.dimgap * m_scale;
  OdGePoint2d center = anchor;
  // With dimtad 0 the text stays centred on the anchor. With 1 it moves to the text's own upper
  // side, and with other values to the side given by away, or up if that has no length.
  if (m_vars.dimtad != 0) {
    const OdGeVector2d side = m_vars.dimtad == 1 || away.length() <= odents::kDegenerateLength ? up : away.normal();
    // Clear of the line by the gap, whatever way the text box is turned against the side.
    const double reach = std::fabs(side.dotProduct(up)) * halfH + std::fabs(side.dotProduct(t)) * halfW;
    center = anchor + side * (gap + reach);
  }
  m->setLocation(world(center));
  m_textPosition = world(center);
  if (m_vars.dimtfill != 0) {
    // The fill reaches past the text by the gap on all four sides: a 10 by 2 box with gap 0.5 gets
    // an 11 by 3 rectangle.
    const OdGeVector2d dx = t * (halfW + gap), dy = up * (halfH + gap);
    OdGePoint2dArray loop;
    loop.append(center - dx - dy);
    loop.append(center + dx - dy);
    loop.append(center + dx + dy);
    loop.append(center - dx + dy);
    OdDbHatchPtr h = OdDbHatch::createObject();
    h->setNormal(m_frame.normal);
    h->setElevation(m_frame.elevation);
    h->setPattern(OdDbHatch::kPreDefined, u"SOLID");
    if (h->appendLoop(OdDbHatch::kExternal, loop, OdGeDoubleArray()) == eOk) {
      h->setColor(OdCmColor(m_vars.dimtfillclr));
      // Taken before the push, when the list's size is the index the hatch is about to get.
      if (m_vars.dimtfill == 1) m_backgroundIndex = static_cast<int>(m_out.size());
      m_out.push_back(h);
    }
  }
  // Appended after its fill, so that the text comes later in the list than the hatch behind it.
  m_out.push_back(m);
}
