#pragma once
// An axis-aligned box in 2D. A new box is empty: its minimum is +1e20 and its maximum -1e20
// on every axis, so the first point added becomes both corners.

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"

class OdGeMatrix2d;

class OdGeExtents2d {
public:
  // Corner values of an empty box.
  static constexpr double kEmptyMin = 1.0e20;
  static constexpr double kEmptyMax = -1.0e20;

  OdGeExtents2d() noexcept = default;
  // The box spanned by the two corners, in any order.
  OdGeExtents2d(const OdGePoint2d& a, const OdGePoint2d& b) { set(a, b); }

  static const OdGeExtents2d kInvalid;

  const OdGePoint2d& minPoint() const noexcept { return m_min; }
  const OdGePoint2d& maxPoint() const noexcept { return m_max; }

  // Takes the two points as corners in any order.
  OdGeExtents2d& set(const OdGePoint2d& a, const OdGePoint2d& b);
  // Back to empty.
  OdGeExtents2d& reset() noexcept { return *this = OdGeExtents2d(); }

  OdGeExtents2d& addPoint(const OdGePoint2d& p);
  OdGeExtents2d& addExt(const OdGeExtents2d& other);  // an empty other adds nothing
  // Grows the box by the vector at one side (a negative component grows it at the low side).
  OdGeExtents2d& expandBy(const OdGeVector2d& v);
  // The box of the transformed corners (stays empty when empty).
  OdGeExtents2d& transformBy(const OdGeMatrix2d& m);

  // True when no axis has its minimum above its maximum.
  bool isValidExtents() const noexcept;
  OdGePoint2d center() const;
  OdGeVector2d diagonal() const { return m_max - m_min; }

  // Point inside or on the box, with tol.equalPoint() of slack on each side.
  bool contains(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const;
  // The whole of other inside this box (with slack); an empty box is contained in nothing.
  bool contains(const OdGeExtents2d& other, const OdGeTol& tol = OdGeContext::gTol) const;
  // No common point, not even a touching face, within tol; an empty box is disjoint from all.
  bool isDisjoint(const OdGeExtents2d& other, const OdGeTol& tol = OdGeContext::gTol) const;

  bool isEqualTo(const OdGeExtents2d& other, const OdGeTol& tol = OdGeContext::gTol) const {
    return m_min.isEqualTo(other.m_min, tol) && m_max.isEqualTo(other.m_max, tol);
  }

private:
  OdGePoint2d m_min{kEmptyMin, kEmptyMin};
  OdGePoint2d m_max{kEmptyMax, kEmptyMax};
};

inline const OdGeExtents2d OdGeExtents2d::kInvalid{};
