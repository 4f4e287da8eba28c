#pragma once
// Tolerances for geometric comparisons: one for points (distance) and one for vectors
// (difference of directions, or of lengths for vector equality).

// Default absolute tolerance of both kinds, in drawing units.
inline constexpr double kOdGeDefaultTol = 1.0e-10;
// Tolerance for tests that must be as strict as the arithmetic allows (nesting tests).
inline constexpr double kOdGeZeroTol = 1.0e-300;

class OdGeTol {
public:
  constexpr OdGeTol(double tol = kOdGeDefaultTol) noexcept : m_equalPoint(tol), m_equalVector(tol) {}
  constexpr OdGeTol(double equalPoint, double equalVector) noexcept
      : m_equalPoint(equalPoint), m_equalVector(equalVector) {}

  constexpr double equalPoint() const noexcept { return m_equalPoint; }
  constexpr double equalVector() const noexcept { return m_equalVector; }
  constexpr void setEqualPoint(double tol) noexcept { m_equalPoint = tol; }
  constexpr void setEqualVector(double tol) noexcept { m_equalVector = tol; }

private:
  double m_equalPoint;
  double m_equalVector;
};

// The process-wide default tolerances.
struct OdGeContext {
  static constexpr OdGeTol gTol{kOdGeDefaultTol, kOdGeDefaultTol};
  static constexpr OdGeTol gZeroTol{kOdGeZeroTol, kOdGeZeroTol};
};
