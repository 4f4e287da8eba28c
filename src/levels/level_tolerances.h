#pragma once
// Tolerances and limits of the level model (wall network, wall outlines, wall graph, room
// regions). Lengths in metres, areas in square metres.

#include "geometry/planar/planar_tolerances.h"

// Junction points and parameters are rounded to this many decimals.
inline constexpr int kJunctionDecimals = 10;
// Footprints overlap, and caps of wall ends touch, within this margin.
inline constexpr double kFootprintMargin = 0.01;
// A wall end cap reaches this share of the wall's half width into the wall.
inline constexpr double kEndCapShare = 0.2;
// Two directions cross cleanly between these angles (degrees).
inline constexpr double kCrossingAngleMin = 20.0;
inline constexpr double kCrossingAngleMax = 160.0;
// A side of a wall counts as crossing a neighbour's box between these shares of its length.
inline constexpr double kSideCrossingMargin = 1e-6;
// A wall is found at a point inside its box grown by this much.
inline constexpr double kFindWallMargin = 0.1;
// A wall end snaps onto a wall whose box, grown by this much, holds it.
inline constexpr double kSnapFootprintMargin = 0.01;
// A snapped end must meet the other location line within this parameter margin.
inline constexpr double kSnapParamMargin = 0.001;
// Pieces of an outline side shorter than this are left alone.
inline constexpr double kMinSidePiece = 0.001;
// A closed cycle of the wall graph is a region when its area exceeds this.
inline constexpr double kMinRegionArea = 0.01;
// Half size of the box around a room's point in region tests.
inline constexpr double kRoomPointBox = 0.001;
// The storey's overlay: the junction marks and gap links this high above the storey, the marks'
// radius; the bridge bands this far above the shown elevation and this wide toward the room.
inline constexpr double kNetworkOverlayHeight = 0.001;
inline constexpr double kJunctionMarkRadius = 0.005;
inline constexpr double kBridgeStripHeight = 0.009;
inline constexpr double kBridgeStripWidth = 0.05;
// The wall graph's vertex keys are rounded to this many decimals.
inline constexpr int kGraphKeyDecimals = 4;
// An opening of another storey passes through a wall whose box, grown by this much, holds it.
inline constexpr double kOtherLevelGuestMargin = 0.1;
// A re-placed element stays when both its ends lie this close to its wall's centre line (the
// drawing's coordinates carry rounding far above the platform's own tolerance).
inline constexpr double kRefitOnLineTol = 1e-6;
// A transformed wall is snapped only when its snapped ends stay at least this far apart.
inline constexpr double kMinSnappedWallLength = 0.01;

// --- roof spans, wall faces and shells
// A chord end this close to a band limit is moved onto it; a clipped chord counts when longer
// than the minimum.
inline constexpr double kBandChordSnap = 0.001;
inline constexpr double kBandMinPiece = 0.01;
// Polygon points this close to a band limit are moved onto it; points of a clipped polygon moved
// onto a limit this close to their neighbour are merged with it.
inline constexpr double kBandPolygonSnap = 1e-6;
inline constexpr double kBandPointMerge = 0.01;
// Projected chords and cut points closer than this are one point (m).
inline constexpr double kSpanPointTol = 1e-6;
// Overlap loops and leftover loops of the booleans smaller than this are dropped (m²).
inline constexpr double kOverlapMinArea = 1e-6;
// A lifted polygon counts when its triangles exceed this area (m²).
inline constexpr double kLiftedMinArea = 0.01;
// A wall strip counts as covered by a roof when less than this of it is left uncovered (m²).
inline constexpr double kStripUncoveredArea = 1e-4;
// The strip behind an end or a thin long side is at least this deep (m).
inline constexpr double kStripMinDepth = 0.01;
// Spans farther apart than this in plan get a filler at the band top; nearer, they are joined.
inline constexpr double kSpanGap = 0.001;
// A span starting after this parameter (ending before 1 minus it) leaves room for a filler.
inline constexpr double kSpanParamEps = 1e-10;
// A face built for a shell and the opening cut from it drop edges shorter than this (m) and
// close the gaps with this direction tolerance; the cut's fuzzy value; the pieces' minimum area.
inline constexpr double kShellFaceMinEdge = 0.001;
inline constexpr double kShellFaceGapTol = 0.01;
inline constexpr double kShellCutFuzzy = 0.001;
inline constexpr double kShellPieceMinArea = 1e-6;
// The guests whose openings the shells cut: those of other storeys with this opening mask too.
inline constexpr int kShellOpeningMask = 1;
// --- the AC divider and facade lists
// Runs, flanking edges, common stretches and heights of bands shorter than this count for nothing.
inline constexpr double kAcMinLength = 0.1;
// How near a vertical line must pass a face edge to meet it, and an overlap's end the line's end.
inline constexpr double kFaceContactTol = 0.01;
// A trimmed end keeps at least this much of its edge.
inline constexpr double kAcTrimKeep = 0.01;
// Overlaps of two rooms' regions (m²) smaller than this are no overlap.
inline constexpr double kAcMinOverlapArea = 1e-4;
// Pieces of a region are cut along an overlap's edges at this tolerance (points and vectors).
inline constexpr double kAcPieceCutTol = 1e-4;
// Walls of a linked room support a line within this angle (radians) and mean distance (m).
inline constexpr double kAcSupportAngle = 0.39269908169872414;
inline constexpr double kAcSupportDistance = 0.5;
// Unlabelled facade walls continue a facade within this angle (radians).
inline constexpr double kAcSameFacadeAngle = 0.39269908169872414;
// A facade element is trimmed at a neighbour that meets it between these angles (radians).
inline constexpr double kAcTrimAngleMin = 0.7853981633974483;
inline constexpr double kAcTrimAngleMax = 2.356194490192345;
// A simple corner's walls end within max(this share of either width, kAcMinLength) of the joint.
inline constexpr double kAcSimpleCornerShare = 2.0 / 3.0;
// Points computed at drawing coordinates are trusted to as many units in the last place of the
// larger coordinate as the planar geometry trusts them.
inline constexpr double kCoordinateRoundingUlps = kPlanarCoordinateRoundingUlps;
// A host balcony cut back to its changed wall survives only when longer than this (m).
inline constexpr double kMinHostBalconyLength = 0.1;
