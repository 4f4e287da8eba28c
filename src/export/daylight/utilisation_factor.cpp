/*
 * Reads utilisation factors for skylights and for dormers or saw-tooth roofs from two four-axis
 * tables. The entity functions fetch the stored parameter objects, the factor functions turn their
 * values into clamped table coordinates, and the interpolation works down one axis at a time, from
 * 4D to 1D. Missing objects are replaced by default coordinates. Clamping has to come before the
 * lookup, because a coordinate past the end of an axis raises an exception.
 */
#include "export/daylight/utilisation_factor.h"

#include <algorithm>
#include <stdexcept>

#include "elements/vh_element_host.h"
#include "export/daylight/daylight_parameter_objects.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"

namespace {

// Both constants equal what the tables give for the default coordinates, so an entity without a
// document and one without parameter objects get the same factor.
constexpr double kSkylightWithout = 0.4;
constexpr double kDormerWithout = 0.39;

// Axes must ascend, since stepOn takes the first node not below x. Their lengths multiply to the
// table sizes: 10 x 3 x 3 x 2 = 180 and 10 x 4 x 4 x 2 = 320.
const std::vector<double> kAxisR = {0.6, 0.8, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0};
const std::vector<double> kSkylightS4 = {30, 60, 90};
const std::vector<double> kSkylightS1 = {1, 2, 5};
const std::vector<double> kSkylightS3 = {0.25, 0.5};
const std::vector<double> kDormerS4 = {30, 45, 60, 75};
const std::vector<double> kDormerS3 = {30, 45, 60, 90};
const std::vector<double> kDormerS1 = {0.5, 1.0};

// Axis 1 (R) fastest, then S4, S1, S3: one row of ten per (S3, S1, S4).
constexpr double kSkylightTable[180] = {
    0.4, 0.53, 0.59, 0.68, 0.75, 0.83, 0.89, 0.93, 0.98, 1.02,
    0.41, 0.54, 0.6, 0.69, 0.75, 0.83, 0.88, 0.92, 0.96, 1.0,
    0.38, 0.5, 0.56, 0.64, 0.69, 0.77, 0.81, 0.85, 0.9, 0.92,
    0.4, 0.53, 0.59, 0.68, 0.75, 0.83, 0.89, 0.93, 0.98, 1.02,
    0.4, 0.54, 0.6, 0.69, 0.75, 0.83, 0.88, 0.92, 0.97, 1.0,
    0.39, 0.51, 0.57, 0.66, 0.71, 0.79, 0.84, 0.87, 0.92, 0.95,
    0.41, 0.54, 0.6, 0.69, 0.76, 0.84, 0.9, 0.94, 0.99, 1.03,
    0.41, 0.55, 0.61, 0.7, 0.76, 0.84, 0.89, 0.93, 0.98, 1.01,
    0.4, 0.52, 0.59, 0.67, 0.72, 0.8, 0.85, 0.88, 0.93, 0.96,
    0.4, 0.53, 0.6, 0.69, 0.76, 0.84, 0.9, 0.94, 0.99, 1.02,
    0.41, 0.55, 0.61, 0.69, 0.75, 0.82, 0.87, 0.9, 0.95, 0.97,
    0.36, 0.46, 0.51, 0.58, 0.63, 0.69, 0.73, 0.76, 0.8, 0.82,
    0.4, 0.53, 0.6, 0.69, 0.76, 0.84, 0.9, 0.94, 0.98, 1.02,
    0.41, 0.55, 0.61, 0.7, 0.76, 0.83, 0.88, 0.91, 0.96, 0.99,
    0.37, 0.49, 0.54, 0.62, 0.67, 0.73, 0.77, 0.81, 0.85, 0.87,
    0.42, 0.55, 0.62, 0.71, 0.78, 0.87, 0.92, 0.96, 1.0, 1.04,
    0.43, 0.57, 0.66, 0.72, 0.78, 0.85, 0.9, 0.93, 0.98, 1.01,
    0.39, 0.51, 0.56, 0.64, 0.69, 0.75, 0.79, 0.86, 0.87, 0.89,
};
// Axis 1 (R) fastest, then S4, S3, S1: one row of ten per (S1, S3, S4).
constexpr double kDormerTable[320] = {
    0.38, 0.5, 0.56, 0.65, 0.71, 0.79, 0.84, 0.88, 0.93, 0.97,
    0.39, 0.51, 0.57, 0.65, 0.71, 0.79, 0.84, 0.88, 0.93, 0.96,
    0.39, 0.52, 0.57, 0.65, 0.71, 0.78, 0.83, 0.86, 0.91, 0.93,
    0.4, 0.51, 0.56, 0.64, 0.69, 0.76, 0.8, 0.83, 0.87, 0.9,
    0.36, 0.48, 0.53, 0.61, 0.67, 0.75, 0.8, 0.84, 0.88, 0.92,
    0.36, 0.48, 0.53, 0.61, 0.67, 0.75, 0.8, 0.84, 0.88, 0.92,
    0.36, 0.48, 0.53, 0.61, 0.67, 0.75, 0.8, 0.84, 0.88, 0.92,
    0.36, 0.48, 0.53, 0.61, 0.67, 0.75, 0.8, 0.84, 0.88, 0.92,
    0.33, 0.43, 0.49, 0.57, 0.62, 0.71, 0.76, 0.8, 0.85, 0.89,
    0.34, 0.44, 0.5, 0.58, 0.63, 0.71, 0.76, 0.8, 0.84, 0.88,
    0.35, 0.45, 0.51, 0.58, 0.63, 0.7, 0.75, 0.78, 0.82, 0.85,
    0.36, 0.44, 0.5, 0.56, 0.61, 0.68, 0.72, 0.75, 0.79, 0.81,
    0.29, 0.37, 0.43, 0.5, 0.55, 0.62, 0.68, 0.72, 0.77, 0.8,
    0.29, 0.37, 0.44, 0.51, 0.56, 0.63, 0.68, 0.71, 0.76, 0.79,
    0.3, 0.38, 0.44, 0.5, 0.55, 0.62, 0.67, 0.7, 0.75, 0.77,
    0.3, 0.38, 0.44, 0.5, 0.55, 0.61, 0.65, 0.68, 0.72, 0.75,
    0.39, 0.51, 0.57, 0.66, 0.72, 0.8, 0.85, 0.88, 0.94, 0.97,
    0.39, 0.52, 0.58, 0.66, 0.72, 0.79, 0.84, 0.88, 0.92, 0.95,
    0.41, 0.53, 0.58, 0.65, 0.71, 0.77, 0.81, 0.84, 0.88, 0.91,
    0.4, 0.5, 0.55, 0.62, 0.67, 0.73, 0.77, 0.8, 0.84, 0.87,
    0.37, 0.49, 0.55, 0.62, 0.68, 0.75, 0.8, 0.83, 0.87, 0.9,
    0.37, 0.49, 0.55, 0.62, 0.68, 0.75, 0.8, 0.83, 0.87, 0.9,
    0.37, 0.49, 0.55, 0.62, 0.68, 0.75, 0.8, 0.83, 0.87, 0.9,
    0.37, 0.49, 0.55, 0.62, 0.68, 0.75, 0.8, 0.83, 0.87, 0.9,
    0.34, 0.44, 0.5, 0.58, 0.64, 0.72, 0.77, 0.81, 0.85, 0.89,
    0.35, 0.45, 0.52, 0.59, 0.64, 0.71, 0.76, 0.79, 0.83, 0.86,
    0.36, 0.46, 0.51, 0.58, 0.63, 0.69, 0.73, 0.76, 0.8, 0.82,
    0.35, 0.44, 0.49, 0.55, 0.6, 0.66, 0.7, 0.72, 0.76, 0.78,
    0.29, 0.37, 0.44, 0.51, 0.56, 0.64, 0.69, 0.72, 0.77, 0.8,
    0.3, 0.39, 0.45, 0.51, 0.56, 0.63, 0.68, 0.71, 0.75, 0.78,
    0.31, 0.39, 0.45, 0.51, 0.56, 0.62, 0.68, 0.69, 0.73, 0.75,
    0.31, 0.38, 0.44, 0.49, 0.54, 0.6, 0.64, 0.67, 0.7, 0.73,
};

// Indices of the two neighbouring nodes on an axis; they are equal when x is at or below the first
// node.
struct Step {
  std::size_t at;
  std::size_t before;
};

// For 1.1 on kAxisR the first node not below it is 1.25, giving at = 3 and before = 2. A value
// under the first node yields 0 and 0, so it reads the first node without extrapolating; a value
// over the last one throws.
Step stepOn(double x, const std::vector<double>& axis) {
  const auto it = std::find_if(axis.begin(), axis.end(), [x](double v) { return !(v < x); });
  if (it == axis.end()) throw std::out_of_range("the value lies past the table's axis");
  const auto i = static_cast<std::size_t>(it - axis.begin());
  return {i, i == 0 ? 0 : i - 1};
}

double between(double x, const std::vector<double>& axis, const Step& s, double atValue, double beforeValue) {
  // Equal nodes mean the step is at the start of the axis. Both values are then the same, and the
  // branch avoids dividing by zero.
  if (axis[s.before] == axis[s.at]) return (atValue + beforeValue) / 2.0;
  // For 1.1 between 1.0 and 1.25 the weight is 0.4, so 0.59 and 0.68 give 0.626.
  return beforeValue + (x - axis[s.before]) / (axis[s.at] - axis[s.before]) * (atValue - beforeValue);
}

double interpolateTable4D(double x1, double x2, double x3, double x4, const std::vector<double>& a1,
                          const std::vector<double>& a2, const std::vector<double>& a3, const std::vector<double>& a4,
                          const double* values) {
  // Splits on the slowest axis and hands both blocks to the 3D lookup, so one call reads 16 table
  // values. The axes must be passed fastest first, in the order the table is stored.
  const Step s = stepOn(x4, a4);
  const std::size_t block = a1.size() * a2.size() * a3.size();
  return between(x4, a4, s, interpolateTable3D(x1, x2, x3, a1, a2, a3, values + s.at * block),
                 interpolateTable3D(x1, x2, x3, a1, a2, a3, values + s.before * block));
}

// The fallback is returned as given, without clamping, and a zero divisor never reaches the
// division.
double ratioOr(double over, double under, double otherwise, double low, double high) {
  return under == 0.0 ? otherwise : std::clamp(over / under, low, high);
}

std::optional<DaylightParameters> parametersOf(const OdDbEntity& entity, std::uint8_t kind) {
  const OdSmartPtr<VhDaylightParameterObj> object = findDaylightParameters(entity.objectId(), kind);
  if (object.isNull()) return std::nullopt;
  // The values are returned as a copy, so they stay valid after the object's smart pointer is
  // released.
  return object->values();
}

bool hasDocument(const OdDbEntity* entity) {
  // The null check must come first, as the database is read through the entity.
  return entity && elementHostOf(entity->database()) != nullptr;
}

}  // namespace

double interpolateTable1D(double x, const std::vector<double>& axis, const double* values) {
  const Step s = stepOn(x, axis);
  return between(x, axis, s, values[s.at], values[s.before]);
}

double interpolateTable2D(double x1, double x2, const std::vector<double>& axis1, const std::vector<double>& axis2,
                          const double* values) {
  const Step s = stepOn(x2, axis2);
  const std::size_t row = axis1.size();
  return between(x2, axis2, s, interpolateTable1D(x1, axis1, values + s.at * row),
                 interpolateTable1D(x1, axis1, values + s.before * row));
}

double interpolateTable3D(double x1, double x2, double x3, const std::vector<double>& axis1,
                          const std::vector<double>& axis2, const std::vector<double>& axis3, const double* values) {
  const Step s = stepOn(x3, axis3);
  const std::size_t block = axis1.size() * axis2.size();
  return between(x3, axis3, s, interpolateTable2D(x1, x2, axis1, axis2, values + s.at * block),
                 interpolateTable2D(x1, x2, axis1, axis2, values + s.before * block));
}

// Only the fourth value of the kind 31 object is used. For kind 32 values 4, 2, 1 and 60, s1 is 2,
// s3 is 0.5 and s4 is 60; with r = 2 the lookup lands on nodes and gives 0.83.
double skylightUtilisationFactor(const std::optional<DaylightParameters>& k31,
                                 const std::optional<DaylightParameters>& k32) {
  const double r = k31 ? std::clamp((*k31)[3], 0.6, 5.0) : 0.6;
  double s1 = 1.0, s3 = 0.25, s4 = 30.0;
  if (k32) {
    const DaylightParameters& p = *k32;
    // The lower limit is 0 while the axis starts at 1, so ratios below 1 read the first node.
    s1 = ratioOr(p[0], p[1], 1.0, 0.0, 5.0);
    s3 = ratioOr(p[2], p[1], 0.25, 0.25, 0.5);
    s4 = std::clamp(p[3], 30.0, 90.0);
  }
  return interpolateTable4D(r, s4, s1, s3, kAxisR, kSkylightS4, kSkylightS1, kSkylightS3, kSkylightTable);
}

double dormerUtilisationFactor(const std::optional<DaylightParameters>& k31,
                               const std::optional<DaylightParameters>& k33) {
  const double r = k31 ? std::clamp((*k31)[3], 0.6, 5.0) : 0.6;
  double s1 = 1.0, s3 = 30.0, s4 = 30.0;
  if (k33) {
    const DaylightParameters& p = *k33;
    s1 = ratioOr(p[0], p[1], 1.0, 0.5, 1.0);
    s3 = std::clamp(p[2], 30.0, 90.0);
    // The 45-degree rows of the table do not depend on the last axis: they are read at 45.
    s4 = s3 == 45.0 ? 45.0 : std::clamp(p[3], 30.0, 75.0);
  }
  // The argument order must follow the dormer table's layout, s3 before s1; the skylight call has
  // s1 before s3.
  return interpolateTable4D(r, s4, s3, s1, kAxisR, kDormerS4, kDormerS3, kDormerS1, kDormerTable);
}

// Without an entity or a host for its database the fixed value is returned and no dictionary is
// searched.
double camSkylightUtilisationFactor(const OdDbEntity* entity) {
  if (!hasDocument(entity)) return kSkylightWithout;
  return skylightUtilisationFactor(parametersOf(*entity, VhCAMFattoreKUtilianzaDicObj::kKind),
                                   parametersOf(*entity, VhCAMGeometriaUtilianzaSkylightDicObj::kKind));
}

double camDormerUtilisationFactor(const OdDbEntity* entity) {
  if (!hasDocument(entity)) return kDormerWithout;
  // The dormer and the saw-tooth roof share this kind of geometry object and hence this table.
  return dormerUtilisationFactor(parametersOf(*entity, VhCAMFattoreKUtilianzaDicObj::kKind),
                                 parametersOf(*entity, VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj::kKind));
}
