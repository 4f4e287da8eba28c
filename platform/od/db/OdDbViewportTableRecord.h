#pragma once
// A viewport record: the view (centre, size, direction, target, lens, twist), the grid and snap
// settings (with the number of minor lines per major grid line), the UCS, the number of sides
// used for circles, the render mode and the visual style. The active viewport is named
// "*Active"; the engine stores its named views as records of their own.

#include "od/db/OdDb.h"
#include "od/db/OdDbObjectId.h"
#include "od/db/OdDbSymbolTableRecord.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "od/ge/OdGeVector3d.h"

class OdDbViewportTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbViewportTableRecord);

  OdGePoint2d centerPoint() const;
  void setCenterPoint(const OdGePoint2d& p);
  double height() const;
  void setHeight(double h);
  double width() const;
  void setWidth(double w);
  OdGeVector3d viewDirection() const;
  void setViewDirection(const OdGeVector3d& v);
  OdGePoint3d target() const;
  void setTarget(const OdGePoint3d& p);
  double lensLength() const;
  void setLensLength(double l);
  double viewTwist() const;
  void setViewTwist(double angle);
  bool perspectiveEnabled() const;
  void setPerspectiveEnabled(bool on);
  bool gridEnabled() const;
  void setGridEnabled(bool on);
  OdGeVector2d gridIncrements() const;
  void setGridIncrements(const OdGeVector2d& v);
  bool snapEnabled() const;
  void setSnapEnabled(bool on);
  OdGeVector2d snapIncrements() const;
  void setSnapIncrements(const OdGeVector2d& v);
  void getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
  void setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis);
  OdUInt16 circleSides() const;
  void setCircleSides(OdUInt16 sides);
  // Minor grid intervals per major line; 0 is refused with eInvalidInput (a grid needs at least one).
  OdUInt16 gridMajor() const;
  void setGridMajor(OdUInt16 major);
  // A mode outside OdDb::RenderMode is refused with eInvalidInput.
  OdDb::RenderMode renderMode() const;
  void setRenderMode(OdDb::RenderMode mode);
  // The visual style object; null when the viewport has none.
  OdDbObjectId visualStyle() const;
  void setVisualStyle(const OdDbObjectId& id);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdGePoint2d m_center{0.0, 0.0};
  double m_height = 1.0;
  double m_width = 1.0;
  OdGeVector3d m_viewDir{0.0, 0.0, 1.0};
  OdGePoint3d m_target{0.0, 0.0, 0.0};
  double m_lensLength = 50.0;
  double m_viewTwist = 0.0;
  bool m_perspective = false;
  bool m_grid = false;
  OdGeVector2d m_gridIncr{0.5, 0.5};
  bool m_snap = false;
  OdGeVector2d m_snapIncr{0.5, 0.5};
  OdGePoint3d m_ucsOrigin{0.0, 0.0, 0.0};
  OdGeVector3d m_ucsX{1.0, 0.0, 0.0};
  OdGeVector3d m_ucsY{0.0, 1.0, 0.0};
  OdUInt16 m_circleSides = 100;
  OdUInt16 m_gridMajor = 5;
  OdDb::RenderMode m_renderMode = OdDb::k2DOptimized;
  OdDbObjectId m_visualStyle;
};

using OdDbViewportTableRecordPtr = OdSmartPtr<OdDbViewportTableRecord>;
