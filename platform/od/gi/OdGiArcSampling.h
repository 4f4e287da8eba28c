#pragma once
// Points along circles and arcs, spaced so that no chord strays further than a deviation from
// the true curve; shared by the default arc bodies, the simplifier and the device.

#include <vector>

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

// Chord deviation (drawing units) used when the caller knows no view: fine enough for plans
// in metres.
inline constexpr double kOdGiDefaultDeviation = 1e-3;
// Segment bounds for one full turn, whatever the deviation asks.
inline constexpr int kOdGiMinCircleSegments = 8;
inline constexpr int kOdGiMaxCircleSegments = 1024;

// Points from the start of the arc to its end inclusive (a full circle repeats its first point).
// startVector is projected into the plane of normal; a zero radius gives the centre once.
std::vector<OdGePoint3d> odgiSampleArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                       const OdGeVector3d& startVector, double sweepAngle,
                                       double deviation = kOdGiDefaultDeviation);

// The circle through three points: false for collinear or coincident points.
bool odgiCircleThrough(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3, OdGePoint3d& center,
                       double& radius, OdGeVector3d& normal);
