#pragma once
// Cuts planar outlines with holes into triangles through the GLU tessellator, with the odd
// winding rule: a point is inside when an odd number of loops cover it, so the loops' orientation
// does not matter and holes are holes because they are covered twice. One tessellator per call.

#include <array>
#include <memory>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/triangle_3d.h"
#include "geometry/planar/wall_edge_loops.h"
#include "od/base/OdError.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"

class GLUtesselator;

// The collector of one run: turns GLU's triangle lists, strips and fans into triangles.
// Degenerate triangles are dropped. A failure inside a GLU callback is recorded, never thrown
// through GLU's frames, and raised as OdError once GLU has returned and everything is freed.
class PolygonTessellator {
public:
  // Loop 0 is passed as given, every later loop reversed.
  std::vector<Triangle2D> tessellate(const std::vector<std::vector<OdGePoint2d>>& loops);
  std::vector<Triangle3D> tessellate(const std::vector<std::vector<OdGePoint3d>>& loops);

  std::vector<Triangle2D> toTriangles2d() const;
  std::vector<Triangle3D> toTriangles3d() const;
  // The failure a callback recorded during the current run; null when there is none.
  const OdError* failure() const { return m_failure.get(); }

  // GLU callbacks (data-passing forms); data is the collector.
  static void tessBeginCallback(unsigned int type, void* data);
  static void tessVertexCallback(void* vertexData, void* data);
  static void tessEndCallback(void* data);
  static void tessCombineCallback(double coords[3], void* neighbours[4], float weights[4], void** outData,
                                  void* data);
  static void tessErrorCallback(unsigned int errorCode, void* data);

private:
  template <class P>
  void run(const std::vector<std::vector<P>>& loops);
  void clearPrimitives();
  void fail(const OdError& error);

  int mode = 0;
  std::vector<OdGePoint3d> current;
  std::vector<std::unique_ptr<std::array<double, 3>>> combined;
  // Triangle-list batches in order of arrival; read back last batch first.
  std::vector<std::vector<OdGePoint3d>> triangles;
  std::vector<std::vector<OdGePoint3d>> fans;
  std::vector<std::vector<OdGePoint3d>> strips;
  GLUtesselator* tessellator = nullptr;
  std::unique_ptr<OdError> m_failure;  // first failure seen inside a callback
};

// The first loop is the outer loop, the others holes. Throws OdError when a coordinate is not
// finite or a run fails (out of memory, an unexpected primitive).
std::vector<Triangle2D> tessellate2d(const std::vector<std::vector<OdGePoint2d>>& loops);
std::vector<Triangle3D> triangulateLoops3d(const std::vector<std::vector<OdGePoint3d>>& loops);
// Empty for a loop that is not valid (not chained or not closed).
std::vector<Triangle2D> triangulateWallEdgeLoop(const std::vector<WallEdge>& loop);
// Empty for an invalid outer loop; invalid holes are skipped.
std::vector<Triangle2D> triangulateWallEdgeRegion(const WallEdgeLoops& region);
std::vector<Triangle2D> triangulateHoledPolygon2d(const HoledPolygon<OdGePoint2d>& polygon);
std::vector<Triangle3D> triangulateHoledPolygon3d(const HoledPolygon<OdGePoint3d>& polygon);
