#pragma once
// Turns every primitive into the two things an output needs: polylines (polylineOut) and
// filled polygons (polygonOut), curves sampled at the set deviation, shells and meshes split
// into their faces and visible edges, text into its outline triangles. Polygons of more than
// three points are triangulated (holes honoured) and come back through polygonOut as triangles;
// a triangle reaches triangleOut. Output is in world coordinates: pushed model transforms are
// applied. Subclasses override the *Out members.
//
// The normal a triangle reaches polygonOut with: a shell or mesh face's triangles carry the
// face's normal (Newell's, of its outer loop as wound, in world coordinates; shellFaceOut hands
// it on), a filled polygon's (and a filled circle's or closed arc's) the loop's normal the same
// way, text the normal of its plane; a polygon a caller hands to polygonOut keeps the normal it
// was given, or none. Curves are sampled at the deviation the draw context answers for them
// (a vectorizer's view), else at setDeviation's.

#include <vector>

#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiArcSampling.h"
#include "od/gi/OdGiClipStack.h"
#include "od/gi/OdGiGeometry.h"

class OdGiCommonDraw;
class OdGiTextTriangles;

class OdGiGeometrySimplifier : public OdGiGeometry {
public:
  OdGiGeometrySimplifier() = default;

  // The drawing whose traits (fill type) and deviation apply; may be null.
  void setDrawContext(OdGiCommonDraw* pDrawContext) { m_pDrawContext = pDrawContext; }
  OdGiCommonDraw* drawContext() const { return m_pDrawContext; }
  // Largest distance between a curve and the chords that stand for it, in drawing units.
  void setDeviation(double deviation) { m_deviation = deviation > 0.0 ? deviation : kOdGiDefaultDeviation; }
  double deviation() const { return m_deviation; }
  // Where text's triangles are kept and looked up, null (the default) to make them every time.
  void setTextTriangles(OdGiTextTriangles* kept) { m_textTriangles = kept; }

  virtual void polylineOut(OdInt32 numPoints, const OdGePoint3d* pointList);
  // A triangle goes to triangleOut; more points are triangulated into triangles first.
  // Whether a filled polygon is outlined as well; the default fills only.
  virtual bool outlinesFill() const { return false; }
  virtual void polygonOut(OdInt32 numPoints, const OdGePoint3d* pointList, const OdGeVector3d* pNormal = nullptr);
  virtual void triangleOut(const OdGePoint3d* vertices, const OdGeVector3d* pNormal);
  // Many triangles of one normal at once (three points each, in world coordinates): text's.
  // The default hands each to polygonOut; an output that takes them in one go overrides it.
  virtual void trianglesOut(const OdGePoint3d* points, std::size_t numPoints, const OdGeVector3d* pNormal);

  void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  using OdGiGeometry::circle;
  void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                   const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType = kOdGiArcSimple) override;
  using OdGiGeometry::circularArc;
  void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr,
                OdGsMarker baseSubEntMarker = kNullSubentIndex) override;
  void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList) override;
  void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
             const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
             const OdGiVertexData* pVertexData = nullptr) override;
  void mesh(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList, const OdGiEdgeData* pEdgeData = nullptr,
            const OdGiFaceData* pFaceData = nullptr, const OdGiVertexData* pVertexData = nullptr) override;
  void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction, double height,
            double width, double oblique, const OdString& msg) override;
  void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction, const OdChar* msg,
            OdInt32 length, bool raw, const OdGiTextStyle* pTextStyle) override;

  void pushModelTransform(const OdGeMatrix3d& xMat) override;
  using OdGiGeometry::pushModelTransform;
  void popModelTransform() override;
  OdGeMatrix3d getModelToWorldTransform() const override;
  OdGeMatrix3d getWorldToModelTransform() const override;
  // Boundaries nest; what reaches the *Out members lies within all of them.
  void pushClipBoundary(OdGiClipBoundary* pBoundary) override;
  void popClipBoundary() override;

  // One face of a shell: its outer loop and holes as vertex indices. Subclasses that keep
  // per-face attributes override it; the default triangulates the loops into polygonOut.
  virtual void shellFaceOut(const std::vector<std::vector<OdGePoint3d>>& loops, const OdGeVector3d& faceNormal,
                            OdInt32 faceIndex);
  // One visible edge of a shell drawn as an outline (edgeIndex counts the edges of the face
  // list in order); subclasses that keep per-edge attributes override it.
  virtual void shellEdgeOut(const OdGePoint3d edge[2], OdInt32 edgeIndex);

protected:
  // Whether closed shapes come out as polygons (else as outlines); the traits' fill by default.
  virtual bool isFilled() const;
  // The chord deviation for a curve near a point: the draw context's, else the set one.
  double curveDeviation(const OdGePoint3d& pointOnCurve) const;
  OdGePoint3d toWorld(const OdGePoint3d& p) const;
  std::vector<OdGePoint3d> toWorld(OdInt32 n, const OdGePoint3d* pts) const;
  // World polylines and triangles on their way out, clipped by the regions in force.
  void outPolyline(OdInt32 numPoints, const OdGePoint3d* pointList);
  void outTriangle(const OdGePoint3d* vertices, const OdGeVector3d* pNormal);
  // Subclasses push regions of their own (a view's front and back planes) beneath the
  // boundaries drawables push.
  OdGiClipStack& clipStack() { return m_clips; }

private:
  OdGiCommonDraw* m_pDrawContext = nullptr;
  double m_deviation = kOdGiDefaultDeviation;
  OdGiTextTriangles* m_textTriangles = nullptr;
  std::vector<OdGeMatrix3d> m_transforms;  // model to world, innermost last
  OdGiClipStack m_clips;
};

// The normal of a closed loop by Newell's method; zero for a degenerate loop.
OdGeVector3d odgiLoopNormal(const std::vector<OdGePoint3d>& loop);
