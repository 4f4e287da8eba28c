#pragma once
// The daylight factor (in percent) that a glazed opening brings to the floor zone it lights:
// one empirical formula for the vertical openings (windows, curtain walls), another for roof
// openings (skylights, dormer windows, saw-tooth glazing), and the room's mean over the union of
// its lit zones, each point counted once with the highest factor that covers it.

#include <functional>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "od/ge/OdGePoint2d.h"

struct vhEntityData;

using DaylightZone = HoledPolygon<OdGePoint2d>;

// What the opening's transparent structure gives: the glazed area is area / divisor x
// multiplier (0 for a zero divisor), and the two light factors.
struct DaylightGlazing {
  double multiplier = 0.0;
  double divisor = 0.0;
  double lightFactor1 = 0.0;
  double lightFactor2 = 0.0;
};

// What the host answers for the unit: the reference plane's height above the floor, whether the
// light factors apply to vertical openings, and the room's coefficient (0 switches the vertical
// openings off).
struct DaylightInputs {
  double referenceHeight = 0.0;
  bool useGlazingFactors = false;
  double roomCoefficient = 0.0;
};

// Mean blockage angles of the opening, degrees: by external sources, by horizontal projections,
// and the vertical projection's.
struct OpeningShadowAngles {
  double external = 0.0;
  double horizontal = 0.0;
  double vertical = 0.0;
};

// An opening's factor and the zone it lights.
struct FLDZoneRecord {
  double factor = 0.0;
  DaylightZone zone;
};

// The zone of a vertical opening; it writes the zone depth D and the (possibly raised) head height
// H above the floor.
using VerticalZoneFunction = std::function<DaylightZone(double& depth, double& head)>;
using RoofZoneFunction = std::function<DaylightZone()>;

// Absolute shoelace area of the outer loop less those of the holes, taken about the outer loop's
// first point so that far drawings keep their digits.
double daylightZoneArea(const DaylightZone& zone);

// The zone moved by `by`, loops and holes alike; the normal stays.
DaylightZone shiftedDaylightZone(const DaylightZone& zone, const OdGeVector2d& by);

double glazedAreaOf(double area, const DaylightGlazing& glazing);

// The angles of a chain of stored shadow results (its first record): the monthly means when both
// monthly series are there, else the yearly values; all 0 without a record.
OpeningShadowAngles shadowAnglesOf(const vhEntityData* record);

// The vertical-opening formula. Every early exit gives 0 and records nothing; the angles are asked
// for only once the structure gives light; a factor above 0 is appended with its zone; a negative
// one is returned as it is and not appended. Host inputs that are not finite give 0.
double verticalOpeningFLD(const DaylightGlazing& glazing, double area,
                          const std::function<OpeningShadowAngles()>& angles, const DaylightInputs& inputs,
                          const VerticalZoneFunction& zoneFunction, std::vector<FLDZoneRecord>& records);
// The tilt correction of a roof opening, tilt in degrees: 1 flat, about 0.5 upright.
double roofTiltCorrection(double tiltDegrees);
// The roof-opening formula with the utilisation factor k; the same rule of exits and records.
double roofOpeningFLD(const DaylightGlazing& glazing, double area, double tiltDegrees,
                      const RoofZoneFunction& zoneFunction, double k, std::vector<FLDZoneRecord>& records);
// The area-weighted mean of the records over the union of their zones; 0 without lit area.
double roomMeanFLD(const std::vector<FLDZoneRecord>& records);
