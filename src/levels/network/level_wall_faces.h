#pragma once
// The records of a wall's vertical faces: the spans of roof slopes over a piece of a wall side,
// the upper profile merged from several roofs, the face polygons of each side (below and above a
// sloped wall top), and what the level model reads of the roofs over a room or a wall.
//
// Roofs are entities of their own subsystem; the level model reads them through VhRoofReader,
// which reads the roof entities unless a test installs a stand-in with roofs built as data.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/triangle_3d.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"
#include "od/rx/OdSmartPtr.h"
#include "roofs/roof_slope.h"
#include "rooms/room_envelope_faces.h"

class OdGiGeometry;
class PlanRegion;
class ShellData;
class OdDbDatabase;
class VhLevelObjManager;
class VhRoomObj;
class VhRoofBaseObj;
struct RoofSlopeRecord;

// A slope (or sub-slope) of a roof over an outline, with the parts of the outline it covers (none
// for the slopes that complete a roof over a room).
struct RoofSlopeRecord {
  OdDbObjectId roofId;
  // i for slope i; 100 (i + 1) + j for sub-slope j of slope i; -1, -2, ... for the wall-top
  // strips of a gross envelope.
  std::int32_t slopeIndex = 0;
  RoofSlope slope;
  std::vector<std::vector<OdGePoint2d>> coverLoops;
};

// Lowest slope first, by a height computed once per record (the one the roofs' "below" test
// compares); equal heights by roof handle, then slope index.
void sortSlopeRecords(std::vector<RoofSlopeRecord>& records);
// The roofs listed by every storey of the document, or by this one outside a document.
std::vector<OdDbObjectId> documentRoofIds(const VhLevelObjManager& manager, OdDbDatabase* pDb);

// The parts of the region under the slope, lifted onto its lower surface (its upper one over the
// upper surface's plan when gross) and cut to the band from low to high; the region unchanged.
std::vector<HoledPolygon<OdGePoint3d>> slopePiecesOverRegion(const VhRoofBaseObj& roof, const RoofSlope& slope,
                                                             double low, double high, bool gross,
                                                             const PlanRegion& region);
// The wall-top strips of a room per roof: flat slopes of structure 0, 0 thick.
using WallTopStripMap = std::unordered_map<OdDbObjectId, std::vector<RoofSlope>>;
// What slicing a room's boundary under its slopes reads.
struct WallStripContext {
  const VhRoomObj* room = nullptr;
  double levelElevation = 0.0;
  const std::vector<RoofSlopeRecord>& records;
  bool gross = false;
  int slopeWidthMethod = 1;
};

// A span of a roof underside (or a face edge) over a base segment: its ends with their
// parameters on the segment, the roof (or null) and the face it belongs to.
struct NamedFacePlane {
  double startParam = 0.0;
  OdGePoint3d start;
  double endParam = 0.0;
  OdGePoint3d end;
  OdDbObjectId objectId;
  EnvelopeFaceTag tag;
};

// The spans of one roof slope over one piece, by ascending start parameter.
struct EntityFaceList {
  OdDbObjectId id;
  std::vector<NamedFacePlane> faces;
};

// One piece of a wall side with the spans of each roof slope over it.
struct WallSidePiece {
  OdGeLineSeg2d piece{OdGePoint2d(), OdGePoint2d()};
  std::vector<EntityFaceList> lists;
};

// One stretch of a wall's upper profile: the roof that holds it (null for a filler at the band
// top) and whether that roof covers the strip of wall top behind it.
struct WallTopSpan {
  OdDbObjectId roofId;
  bool covered = false;
  NamedFacePlane span;
};

// A face polygon: an open point list, the closing edge implied.
using FacePolygon = std::vector<OdGePoint3d>;
// Per side of the wall box, as OrientedBox2d numbers them: 0 -V, 1 +U, 2 +V, 3 -U.
using SideFaceLists = std::array<std::vector<FacePolygon>, 4>;

// The faces of a wall per side, below and above a sloped top (walls of types 0 and 2 keep
// everything below; other types have none).
struct WallFaceSets {
  // The side's index in the fixed order -V, +V, +U, -U of the lists.
  static constexpr int listOf(int side) {
    return side == 0 ? 0 : side == 2 ? 2 : side == 1 ? 4 : 6;
  }
  std::vector<FacePolygon>& below(int side) { return lists[listOf(side)]; }
  std::vector<FacePolygon>& above(int side) { return lists[listOf(side) + 1]; }
  const std::vector<FacePolygon>& below(int side) const { return lists[listOf(side)]; }
  const std::vector<FacePolygon>& above(int side) const { return lists[listOf(side) + 1]; }
  // -V below, -V above, +V below, +V above, +U below, +U above, -U below, -U above.
  std::array<std::vector<FacePolygon>, 8> lists;
};

// What the level model reads of a roof entity. Each member raises not-that-kind-of-class for a
// non-null id that names no roof.
class VhRoofReader {
public:
  virtual ~VhRoofReader() = default;
  // False for a null id or one that does not open.
  virtual bool isRoof(const OdDbObjectId& roofId) = 0;
  virtual OdDbObjectId levelOf(const OdDbObjectId& roofId) = 0;
  // The roof's elevation above its level.
  virtual double elevationOf(const OdDbObjectId& roofId) = 0;
  virtual std::vector<OdGePoint2d> footprintOf(const OdDbObjectId& roofId) = 0;
  // False when the roof has no valid extents.
  virtual bool extentsOf(const OdDbObjectId& roofId, OdGeExtents3d& extents) = 0;
  virtual std::vector<RoofSlope> slopesOf(const OdDbObjectId& roofId) = 0;
  // The slope's plane moved to its underside and to its top (absolute: over the storeys below).
  virtual void slopeSurfacePlanes(const RoofSlope& slope, const OdDbObjectId& roofId, bool absolute,
                                  OdGePlane& bottom, OdGePlane& top) = 0;
  virtual std::vector<Triangle3D> slopeTopTriangles(const OdDbObjectId& roofId, bool flag, const RoofSlope& slope,
                                                    int mode) = 0;
  // The bottom-up order of slopes.
  virtual bool isSlopeBelow(const RoofSlopeRecord& a, const RoofSlopeRecord& b, std::uint8_t flag,
                            int slopeWidthMethod) = 0;
};

// The installed reader; the one that reads the roof entities when none is.
VhRoofReader& roofReader();
// Null puts back the one that reads the roof entities.
void installRoofReader(VhRoofReader* reader);

// --- roof slopes over outlines and room faces under them (level_room_roof_faces.cpp)
// The height band's snap distance for chords and what a clipped chord must exceed.
int clipChordToBand(double low, double high, OdGePoint3d& a, OdGePoint3d& b, OdGePoint2d& startRest,
                    OdGePoint2d& endRest);
// The roof slopes of the document whose footprint overlaps the outline, bottom-up.
std::vector<RoofSlopeRecord>& findRoofSlopesOverOutline(const VhLevelObjManager& manager,
                                                         std::vector<RoofSlopeRecord>& out,
                                                         const std::vector<OdGePoint2d>& outline, std::uint8_t sortFlag,
                                                         const OdGeTol& tol);
// Cuts the remaining segments under one slope: spans of the slope's tag within the band, the
// uncovered pieces kept for the next slopes.
void cutOutlineUnderSlope(const VhLevelObjManager& manager, const OdDbObjectId& roofId, std::int32_t slopeIndex,
                          const RoofSlope& slope, int surfaceMode, const OdGeLineSeg2d& baseSegment,
                          std::vector<OdGeLineSeg2d>& remaining, std::vector<NamedFacePlane>& spans, double low,
                          double high, bool useTop);
std::vector<OdGePoint3d> liftPointsToPlane(const std::vector<OdGePoint2d>& points, const OdGePlane& plane);
std::vector<OdGePoint3d> liftPointsToElevation(const std::vector<OdGePoint2d>& points, double elevation);
// The part of the closed polygon inside the band; false when no loop of more than minArea is left.
bool clipPolygonToBand(double low, double high, const std::vector<OdGePoint3d>& points,
                       std::vector<OdGePoint3d>& out, double minArea);
void projectLoopsToPlane(std::vector<HoledPolygon<OdGePoint3d>>& out,
                         const std::vector<HoledPolygon<OdGePoint2d>>& polygons, const OdGePlane& plane, double low,
                         double high);
void liftLoopsToHoledPolygons(std::vector<HoledPolygon<OdGePoint3d>>& out,
                              const std::vector<HoledPolygon<OdGePoint2d>>& polygons, double elevation);
// Takes the polygons' footprints out of the region.
void appendLoopFaces(const std::vector<HoledPolygon<OdGePoint3d>>& polygons, PlanRegion& region);

// --- roof spans over wall sides (level_roof_spans.cpp)
bool roofCoversWallStrip(const OdGePoint2d& p0, const OdGePoint2d& p1, double offset, const OdGeVector2d& axis,
                         const OdDbObjectId& roofId);
std::vector<WallTopSpan> mergeRoofSpans(const OdGeLineSeg2d& piece, std::vector<EntityFaceList> lists, double offset,
                                        const OdGeVector2d& axis);
void splitSpansAtOppositeSide(std::vector<WallSidePiece>& pieces, std::vector<WallSidePiece> opposite);

// --- face polygons (level_wall_faces.cpp)
void buildSideFacePolygon(const OdGeLineSeg2d& piece, std::vector<EntityFaceList> lists, double offset,
                          const OdGeVector2d& axis, double e, double h, FacePolygon& out);
// Releases what the records hold.
void destroyWallFaceSets(WallFaceSets& sets);
void destroyWallSidePiece(WallSidePiece& piece);

// --- shells (level_wall_shells.cpp)
// Writes holed polygons as faces of one shell, the vertex numbers running on across the faces.
class ShellFaceWriter {
public:
  ShellFaceWriter(ShellData& shell, int& counter) : shell_(&shell), counter_(&counter) {}
  void addHoledPolygon(const HoledPolygon<OdGePoint3d>& polygon);

private:
  ShellData* shell_;
  int* counter_;
};
