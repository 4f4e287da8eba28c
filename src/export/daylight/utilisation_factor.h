#pragma once
// The utilisation factor K of a roof opening: multilinear interpolation in one of two built-in
// four-dimensional tables, at the values of the opening's daylight parameter objects (clamped to
// the tables' ranges, the tables' first corner where an object is missing).

#include <array>
#include <optional>
#include <vector>

class OdDbEntity;

// One axis step: the first axis value not below x (the last one past the end raises
// std::out_of_range, which the clamps keep away), and the one before it.
double interpolateTable1D(double x, const std::vector<double>& axis, const double* values);
double interpolateTable2D(double x1, double x2, const std::vector<double>& axis1, const std::vector<double>& axis2,
                          const double* values);
double interpolateTable3D(double x1, double x2, double x3, const std::vector<double>& axis1,
                          const std::vector<double>& axis2, const std::vector<double>& axis3, const double* values);

using DaylightParameters = std::array<double, 4>;

// K from the values of the kind-31 and the kind-32 (skylight) or kind-33 (dormer, saw-tooth roof)
// objects; nullopt for a missing object.
double skylightUtilisationFactor(const std::optional<DaylightParameters>& k31,
                                 const std::optional<DaylightParameters>& k32);
double dormerUtilisationFactor(const std::optional<DaylightParameters>& k31,
                               const std::optional<DaylightParameters>& k33);

// K of a skylight, and of a dormer or saw-tooth roof, from the objects in its extension
// dictionary: 0.4 and 0.39 for a null entity or one whose drawing has no document.
double camSkylightUtilisationFactor(const OdDbEntity* entity);
double camDormerUtilisationFactor(const OdDbEntity* entity);
