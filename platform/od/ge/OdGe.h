#pragma once
// Shared enumerations of the geometry layer.

namespace OdGe {

// Why a geometric construction was refused.
enum ErrorCondition {
  kOk = 0,
  kNonCoplanarGeometry,
  kDegenerateGeometry,
  kSingularPoint,
  kLinearlyDependentArg,  // e.g. three collinear points given for an arc
};

}  // namespace OdGe
