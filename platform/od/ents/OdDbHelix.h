#pragma once
// OdDbHelix: a spiral about an axis. It starts at the start point on the base circle, turns
// `turns` times about the axis (counter-clockwise seen from the axis' tip when `twist` is true)
// while it rises by `turnHeight` per turn and its radius goes linearly from the base radius to
// the top radius. A height of 0 makes it a flat spiral in the base plane. Drawn and measured as
// the polyline of its samples.

#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class OdDbHelix : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbHelix);

  OdGePoint3d axisPoint() const;
  void setAxisPoint(const OdGePoint3d& point);
  // On the base circle: setting it sets the base radius to its distance from the axis.
  OdGePoint3d startPoint() const;
  void setStartPoint(const OdGePoint3d& point);
  // Unit length; a zero or non-finite vector is refused (eInvalidInput).
  OdGeVector3d axisVector() const;
  OdResult setAxisVector(const OdGeVector3d& axis);
  double baseRadius() const;
  void setBaseRadius(double radius);
  double topRadius() const;
  void setTopRadius(double radius);
  double turns() const;
  // Keeps the turn height, so the height follows.
  void setTurns(double turns);
  double turnHeight() const;
  void setTurnHeight(double height);
  // turns() * turnHeight().
  double height() const;
  // Keeps the turns and sets the turn height; 0 gives a flat spiral.
  void setHeight(double height);
  // True: counter-clockwise about the axis.
  bool twist() const;
  void setTwist(bool counterClockwise);

  // The points of the helix from its start to its end, no chord further than `deviation` from
  // the curve (the platform's default when not positive).
  std::vector<OdGePoint3d> samplePoints(double deviation) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  // Unit vector across the axis towards the start point.
  OdGeVector3d startDirection() const;

  OdGePoint3d m_axisPoint{0.0, 0.0, 0.0};
  OdGeVector3d m_axis{0.0, 0.0, 1.0};
  OdGeVector3d m_startDir{1.0, 0.0, 0.0};
  double m_baseRadius = 1.0;
  double m_topRadius = 1.0;
  double m_turns = 1.0;
  double m_turnHeight = 1.0;
  bool m_ccw = true;
};

using OdDbHelixPtr = OdSmartPtr<OdDbHelix>;
