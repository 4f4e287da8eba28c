#pragma once
// The sums of a room's inner surfaces that its daylight summary needs: area times reflectance of
// the surfaces that count, their area, and the area of every inner surface. An opening adds what
// the parts of its window type reflect; an opaque surface its structure's reflectance, or the
// surface's default while the structure gives none.

#include <functional>

struct TransparentDaylightParts;
class VhThermStructure;

struct ReflectanceSums {
  double reflectance = 0.0;  // sum of area x reflectance
  double counted = 0.0;      // the area in that sum
  double total = 0.0;        // every inner surface's area
  void add(double area, double reflectanceOfArea) {
    reflectance += area * reflectanceOfArea;
    counted += area;
  }
};

// Defaults of surfaces whose structure gives no reflectance.
inline constexpr double kWallReflectance = 0.8;  // walls, doors, opaque modules, roof guests, obstructions
inline constexpr double kFloorReflectance = 0.5;
inline constexpr double kCeilingReflectance = 0.0;  // ceilings, roof slopes, dormer side walls

// The structure's reflectance, or the fallback without a structure or without a value.
double reflectanceOf(const VhThermStructure* structure, double fallback);

// What the opening of area x reflects through the parts of its window type, sized for their
// reference area (none for a reference area of 0); the parts' area that counts is added to
// counted. wallStructure finds a wall structure by number (null when there is none).
double transparentReflectanceSum(const TransparentDaylightParts& parts, double x, double& counted,
                                 const std::function<const VhThermStructure*(int number)>& wallStructure);
