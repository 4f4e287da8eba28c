/*
 * Holds four settings and a matrix as a plain value: the setters store what they are given
 * unchecked, the getters answer it back, and equality covers the whole state. A default mapper is
 * planar, tiles both ways, inherits its automatic transform and carries the identity matrix.
 */
#pragma once
// How a material's texture is laid onto geometry: projection, tiling, automatic transform and the
// mapping transform.

#include "od/ge/OdGeMatrix3d.h"

class OdGiMapper {
public:
  enum Projection { kPlanar = 0, kBox = 1, kCylinder = 2, kSphere = 3 };
  enum Tiling { kInheritTiling = 0, kTile = 1, kCrop = 2, kClamp = 3, kMirror = 4 };
  // kObject and kModel are separate bits, but the setter takes a single enumerator, so a
  // combination such as 2 | 4 needs a cast.
  enum AutoTransform { kInheritAutoTransform = 0, kNone = 1, kObject = 2, kModel = 4 };

  OdGiMapper() { m_transform.setToIdentity(); }

  Projection projection() const { return m_projection; }
  void setProjection(Projection projection) { m_projection = projection; }
  Tiling uTiling() const { return m_uTiling; }
  Tiling vTiling() const { return m_vTiling; }
  void setUTiling(Tiling tiling) { m_uTiling = tiling; }
  void setVTiling(Tiling tiling) { m_vTiling = tiling; }
  AutoTransform autoTransform() const { return m_autoTransform; }
  void setAutoTransform(AutoTransform autoTransform) { m_autoTransform = autoTransform; }
  const OdGeMatrix3d& transform() const { return m_transform; }
  void setTransform(const OdGeMatrix3d& transform) { m_transform = transform; }

  // A field added to the class has to join this comparison, which operator!= negates; otherwise
  // mappers that differ only there count as equal.
  bool operator==(const OdGiMapper& other) const {
    return m_projection == other.m_projection && m_uTiling == other.m_uTiling && m_vTiling == other.m_vTiling &&
           m_autoTransform == other.m_autoTransform && m_transform == other.m_transform;
  }
  bool operator!=(const OdGiMapper& other) const { return !(*this == other); }

private:
  Projection m_projection = kPlanar;
  Tiling m_uTiling = kTile;
  Tiling m_vTiling = kTile;
  AutoTransform m_autoTransform = kInheritAutoTransform;
  OdGeMatrix3d m_transform;
};
