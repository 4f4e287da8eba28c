#pragma once
// Makes the entities of a dimension's block from points in the dimension's OCS: lines and arcs
// in a colour, arrows (closed filled, or the arrow block), and the text with its background,
// placed by DIMTAD and never upside down. Degenerate pieces (zero long, non-finite) are left out.

#include <vector>

#include "od/db/OdDbDimVars.h"
#include "od/db/OdDbEntity.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"

struct OdDbDimFrame;

class OdDbDimBlockBuilder {
public:
  OdDbDimBlockBuilder(const OdDbDimFrame& frame, const OdDbDimVars& vars);

  const OdDbDimVars& vars() const { return m_vars; }
  // DIMSCALE, 0 counting as 1.
  double scale() const { return m_scale; }
  double arrowSize() const { return m_vars.dimasz * m_scale; }

  void line(const OdGePoint2d& a, const OdGePoint2d& b, const OdCmEntityColor& color);
  // Counter-clockwise from startAngle by sweep (radians).
  void arc(const OdGePoint2d& center, double radius, double startAngle, double sweep, const OdCmEntityColor& color);
  // An arrow with its tip at tip and its body along direction (a unit vector from the tip).
  void arrow(const OdGePoint2d& tip, const OdGeVector2d& direction);
  // The text centred on anchor (DIMTAD 0), or beside it by the gap: above the text's baseline
  // direction (1) or towards away (2). lineDirection is the direction the text follows unless
  // DIMTIH makes it horizontal. The middle of the text in world coordinates is remembered.
  void text(const OdString& text, const OdGePoint2d& anchor, const OdGeVector2d& lineDirection,
            const OdGeVector2d& away);

  std::vector<OdDbEntityPtr>& entities() { return m_out; }
  OdGePoint3d textPosition() const { return m_textPosition; }
  // Index of a background to draw in the drawing's background colour (DIMTFILL 1), or -1.
  int backgroundIndex() const { return m_backgroundIndex; }

private:
  OdGePoint3d world(const OdGePoint2d& p) const;
  OdGeVector3d worldVector(const OdGeVector2d& v) const;

  const OdDbDimFrame& m_frame;
  OdDbDimVars m_vars;
  double m_scale;
  std::vector<OdDbEntityPtr> m_out;
  OdGePoint3d m_textPosition{0.0, 0.0, 0.0};
  int m_backgroundIndex = -1;
};

// Points shared by the kinds: the plane point of a 2D OCS point.
bool odDimIsFinite(const OdGePoint2d& p);
