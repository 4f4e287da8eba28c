#pragma once
// VhStrTrasp: a transparent structure (kinds 6 and 9: windows and curtain walls) with the frame
// and size data of its window type. The members keep the order in which the host's record names
// them; the unnamed ones are host values that only the host reads.

#include "od/ge/OdGePoint3dArray.h"
#include "od/ge/OdGeVector3d.h"
#include "structures/vh_therm_structure.h"

// The parts of a window type that bound a room's daylight, sized for the reference area: the two
// components whose heights the window's height includes (1 and 5, each of a wall structure), two
// flagged parts (2, and 4 of its own reflectance or a wall structure's) and the glazing (3). The
// host's record has no named place for them yet: until it has, the reference area stays 0 and the
// parts count nothing.
struct TransparentDaylightParts {
  struct Component {
    int structure = 0;
    double width = 0.0;
    double height = 0.0;
  };
  struct Flagged {
    bool flag = false;
    double size = 0.0;
    int structure = 0;
    double area = 0.0;
    double reflectance = 0.0;
  };
  double referenceArea = 0.0;
  Component part1;
  Flagged part2;  // its structure is not read
  Flagged part3;  // always counted; flag, size and structure are not read
  Flagged part4;
  Component part5;
};

class VhStrTrasp : public VhThermStructure {
public:
  using VhThermStructure::VhThermStructure;

  // Whether the upper or lower size of the type differs from its reference width (never for a
  // curtain wall).
  bool overridesSize() const;
  // The width an opening of this type takes for the caller's width.
  double scaledWidth(double width) const;
  // The lower part's height when the type has one, else 0.
  double bottomOffset() const;
  // The upper box's height when the type has one, else 0.
  double upperBoxHeight() const { return upperSizeSet >= 1 ? upperHeight : 0.0; }
  // The host's daylight values of the type, kept as its record gave them (at 152, 192, 200 and
  // 208 of its data block): the glazed share's multiplier and divisor, and two light factors.
  double daylightGlazingMultiplier() const { return hostValues19to27[2]; }
  double daylightGlazingDivisor() const { return hostValues19to27[7]; }
  double daylightLightFactor1() const { return hostValues19to27[8]; }
  double daylightLightFactor2() const;
  // The outline of an opening of this type, from the bottom and left to right over the top, as
  // points about the origin in the plane of the width and up directions; collinear runs become
  // one segment. Width and height are at least 0.001.
  void frameSection(OdGePoint3dArray& out, const OdGePoint3d& origin, const OdGeVector3d& widthDir,
                    const OdGeVector3d& upDir, double width, double height, bool noFrame, OdUInt8 side,
                    OdUInt8 sideFilter) const;

  OdUInt32 upperSizeSet = 0;            // 1: > 0 when set
  double upperWidth = 0.0;              // 2
  double upperHeight = 0.0;             // 3
  OdUInt32 topKind = 0;                 // 4: 0 flat, 3 arched, 4 pointed
  OdUInt8 topFilterValue = 0;           // 5
  double topHeight = 0.0;               // 6
  OdUInt32 shape = 0;                   // 7: 0 to 5
  double referenceWidth = 1.2;          // 8
  double referenceHeight = 1.0;         // 9
  double stepHeight = 1.0;              // 10
  OdUInt8 sillFilterValue = 0;          // 11
  OdUInt32 hostValue12 = 0;             // 12
  double sillHeight = 0.0;              // 13
  double curtainFrameHeight = 1.0;      // 14
  double hostValue15 = 0.0;             // 15
  OdUInt32 lowerSizeSet = 0;            // 16
  double lowerWidth = 0.0;              // 17
  double lowerHeight = 0.0;             // 18
  double hostValues19to27[9] = {};      // 19 to 27
  double hostValue28 = 1.0;             // 28: no host value
  OdUInt64 hostValue29 = 0;             // 29
  OdUInt64 hostValue30 = 0;             // 30
  double hostValue31 = 0.0;             // 31
  double hostValue32 = 0.0;             // 32
  // 33 to 35: the thermal-bridge structures along the opening's jambs, sill and lintel (kind 7);
  // below 1 for none.
  OdInt32 jambBridgeNumber = 0;
  OdInt32 sillBridgeNumber = 0;
  OdInt32 lintelBridgeNumber = 0;
  TransparentDaylightParts daylightParts;
};
