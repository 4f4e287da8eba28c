#pragma once
// A dimension of the angle between two lines: of the four sectors the lines make about their
// intersection, the one that holds the arc point, drawn as an arc through that point. Parallel
// or coincident lines, and lines of no length, measure 0 and draw the text only.

#include "od/ents/OdDbDimension.h"

class OdDb2LineAngularDimension : public OdDbDimension {
public:
  ODRX_DECLARE_MEMBERS(OdDb2LineAngularDimension);

  OdGePoint3d xLine1Start() const;
  void setXLine1Start(const OdGePoint3d& point);
  OdGePoint3d xLine1End() const;
  void setXLine1End(const OdGePoint3d& point);
  OdGePoint3d xLine2Start() const;
  void setXLine2Start(const OdGePoint3d& point);
  OdGePoint3d xLine2End() const;
  void setXLine2End(const OdGePoint3d& point);
  OdGePoint3d arcPoint() const;
  void setArcPoint(const OdGePoint3d& point);

protected:
  double subMeasurement(const OdDbDimFrame& frame) const override;
  OdString subFormatMeasurement(double measured, const OdDbDimVars& vars) const override;
  void subBuildBlock(const OdDbDimFrame& frame, OdDbDimBlockBuilder& builder) const override;
  std::vector<OdGePoint3d*> definitionPoints() override;

private:
  OdGePoint3d m_line1Start{0.0, 0.0, 0.0};
  OdGePoint3d m_line1End{0.0, 0.0, 0.0};
  OdGePoint3d m_line2Start{0.0, 0.0, 0.0};
  OdGePoint3d m_line2End{0.0, 0.0, 0.0};
  OdGePoint3d m_arcPoint{0.0, 0.0, 0.0};
};

using OdDb2LineAngularDimensionPtr = OdSmartPtr<OdDb2LineAngularDimension>;
