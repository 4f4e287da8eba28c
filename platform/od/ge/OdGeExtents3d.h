#pragma once
// An axis-aligned box in 3D. A new box is empty: its minimum is +1e20 and its maximum -1e20
// on every axis, so the first point added becomes both corners.

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector3d.h"

class OdGeMatrix3d;

class OdGeExtents3d {
public:
  // Corner values of an empty box.
  static constexpr double kEmptyMin = 1.0e20;
  static constexpr double kEmptyMax = -1.0e20;

  OdGeExtents3d() noexcept = default;
  // The box spanned by the two corners, in any order.
  OdGeExtents3d(const OdGePoint3d& a, const OdGePoint3d& b) { set(a, b); }

  static const OdGeExtents3d kInvalid;

  const OdGePoint3d& minPoint() const noexcept { return m_min; }
  const OdGePoint3d& maxPoint() const noexcept { return m_max; }

  // Takes the two points as corners in any order.
  OdGeExtents3d& set(const OdGePoint3d& a, const OdGePoint3d& b);
  // Back to empty.
  OdGeExtents3d& reset() noexcept { return *this = OdGeExtents3d(); }

  OdGeExtents3d& addPoint(const OdGePoint3d& p);
  OdGeExtents3d& addExt(const OdGeExtents3d& other);  // an empty other adds nothing
  // Grows the box by the vector at one side (a negative component grows it at the low side).
  OdGeExtents3d& expandBy(const OdGeVector3d& v);
  // The box of the transformed corners (stays empty when empty).
  OdGeExtents3d& transformBy(const OdGeMatrix3d& m);

  // True when no axis has its minimum above its maximum.
  bool isValidExtents() const noexcept;
  OdGePoint3d center() const;
  OdGeVector3d diagonal() const { return m_max - m_min; }

  // Point inside or on the box, with tol.equalPoint() of slack on each side.
  bool contains(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const;
  // The whole of other inside this box (with slack); an empty box is contained in nothing.
  bool contains(const OdGeExtents3d& other, const OdGeTol& tol = OdGeContext::gTol) const;
  // No common point, not even a touching face, within tol; an empty box is disjoint from all.
  bool isDisjoint(const OdGeExtents3d& other, const OdGeTol& tol = OdGeContext::gTol) const;

  bool isEqualTo(const OdGeExtents3d& other, const OdGeTol& tol = OdGeContext::gTol) const {
    return m_min.isEqualTo(other.m_min, tol) && m_max.isEqualTo(other.m_max, tol);
  }

private:
  OdGePoint3d m_min{kEmptyMin, kEmptyMin, kEmptyMin};
  OdGePoint3d m_max{kEmptyMax, kEmptyMax, kEmptyMax};
};

inline const OdGeExtents3d OdGeExtents3d::kInvalid{};
