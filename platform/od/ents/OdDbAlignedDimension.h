#pragma once
// A dimension of the distance between two points, its dimension line parallel to the line
// through them and passing through the dimension line point.

#include "od/ents/OdDbDimension.h"

class OdDbAlignedDimension : public OdDbDimension {
public:
  ODRX_DECLARE_MEMBERS(OdDbAlignedDimension);

  OdGePoint3d xLine1Point() const;
  void setXLine1Point(const OdGePoint3d& point);
  OdGePoint3d xLine2Point() const;
  void setXLine2Point(const OdGePoint3d& point);
  OdGePoint3d dimLinePoint() const;
  void setDimLinePoint(const OdGePoint3d& point);

protected:
  double subMeasurement(const OdDbDimFrame& frame) const override;
  OdString subFormatMeasurement(double measured, const OdDbDimVars& vars) const override;
  void subBuildBlock(const OdDbDimFrame& frame, OdDbDimBlockBuilder& builder) const override;
  std::vector<OdGePoint3d*> definitionPoints() override;

private:
  OdGePoint3d m_xLine1{0.0, 0.0, 0.0};
  OdGePoint3d m_xLine2{0.0, 0.0, 0.0};
  OdGePoint3d m_dimLine{0.0, 0.0, 0.0};
};

using OdDbAlignedDimensionPtr = OdSmartPtr<OdDbAlignedDimension>;
