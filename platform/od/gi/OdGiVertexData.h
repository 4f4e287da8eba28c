#pragma once
// Optional per-vertex attributes of a shell or mesh, one entry per vertex, as arrays the caller
// keeps alive for the duration of the drawing call. A null array means the attribute is not given.

#include "od/base/OdCmEntityColor.h"
#include "od/gi/OdGiTypes.h"

class OdGePoint3d;
class OdGeVector3d;

class OdGiVertexData {
public:
  void setNormals(const OdGeVector3d* normals) { m_normals = normals; }
  void setOrientationFlag(OdGiOrientationType orientation) { m_orientation = orientation; }
  void setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; }
  void setMappingCoords(const OdGePoint3d* coords) { m_mappingCoords = coords; }

  const OdGeVector3d* normals() const { return m_normals; }
  OdGiOrientationType orientationFlag() const { return m_orientation; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  const OdGePoint3d* mappingCoords() const { return m_mappingCoords; }

private:
  const OdGeVector3d* m_normals = nullptr;
  OdGiOrientationType m_orientation = kOdGiNoOrientation;
  const OdCmEntityColor* m_trueColors = nullptr;
  const OdGePoint3d* m_mappingCoords = nullptr;
};
