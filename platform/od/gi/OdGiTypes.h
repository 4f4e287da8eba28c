#pragma once
// Small value types shared by the drawing interfaces: selection markers, fill and orientation
// kinds, and the plot-style-name kind that traits carry (lineweights come from OdDb.h).

#include "od/base/OdTypes.h"
#include "od/db/OdDb.h"

// Selection marker of a sub-entity; -1 (kNullSubentIndex) when none is set.
using OdGsMarker = OdIntPtr;
inline constexpr OdGsMarker kNullSubentIndex = -1;

enum OdGiFillType {
  kOdGiFillAlways = 1,
  kOdGiFillNever = 2,
};

// Winding of a shell's faces as seen from the side their normals point to.
enum OdGiOrientationType {
  kOdGiCounterClockwise = -1,
  kOdGiNoOrientation = 0,
  kOdGiClockwise = 1,
};

// Why a drawable is being drawn; the drawable may draw differently for each.
enum OdGiRegenType {
  eOdGiRegenTypeInvalid = 0,
  kOdGiStandardDisplay = 2,
  kOdGiHideOrShadeCommand = 3,
  kOdGiRenderCommand = 4,
  kOdGiForExplode = 5,
  kOdGiSaveWorldDrawForProxy = 6,
  kOdGiForExtents = 7,
};

// What a chord deviation is asked for (OdGiCommonDraw::deviation's first argument).
enum OdGiDeviationType {
  kOdGiMaxDevForCircle = 0,
  kOdGiMaxDevForCurve = 1,
  kOdGiMaxDevForBoundary = 2,
  kOdGiMaxDevForIsoline = 3,
  kOdGiMaxDevForFacet = 4,
};

// How an arc drawn with circularArc is closed.
enum OdGiArcType {
  kOdGiArcSimple = 0,  // the arc alone
  kOdGiArcSector = 1,  // closed through the centre
  kOdGiArcChord = 2,   // closed by its chord
};

namespace OdDb {

// How a plot style is named for an entity.
enum PlotStyleNameType {
  kPlotStyleNameByLayer = 0,
  kPlotStyleNameByBlock = 1,
  kPlotStyleNameIsDictDefault = 2,
  kPlotStyleNameById = 3,
};

}  // namespace OdDb
