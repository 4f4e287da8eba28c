#pragma once
// The geometry an entity draws itself with: the primitives the engine uses, implemented by the
// graphics device (and by recorders in tests). Arrays passed in are read during the call only.
// The members after the five core primitives have default bodies that reduce them to the core
// ones (arcs to polylines, world lines to polylines), so a recorder needs only the core five.

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/gi/OdGiTypes.h"

class OdGePoint3d;
class OdGeVector3d;
class OdGeMatrix3d;
class OdGiEdgeData;
class OdGiFaceData;
class OdGiVertexData;
class OdGiDrawable;
class OdGiTextStyle;
class OdGiRasterImage;
struct OdGiClipBoundary;

class OdGiGeometry {
public:
  virtual ~OdGiGeometry() = default;

  virtual void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) = 0;
  // An open polyline through the vertices; pNormal, when given, is the plane's normal.
  virtual void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr,
                        OdGsMarker baseSubEntMarker = kNullSubentIndex) = 0;
  // A closed, filled polygon.
  virtual void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList) = 0;
  // Faces over a shared vertex list. faceList holds per loop a count followed by that many
  // vertex indices; a negative count marks a hole of the face before it.
  virtual void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                     const OdInt32* faceList, const OdGiEdgeData* pEdgeData = nullptr,
                     const OdGiFaceData* pFaceData = nullptr, const OdGiVertexData* pVertexData = nullptr) = 0;
  // A grid of numRows x numColumns vertices, row by row.
  virtual void mesh(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList,
                    const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
                    const OdGiVertexData* pVertexData = nullptr) = 0;

  // The circle through three points; nothing for collinear or coincident points.
  virtual void circle(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& thirdPoint);
  // An arc from startVector (from the centre, in the plane of normal) sweeping counter-clockwise
  // about normal by sweepAngle radians.
  virtual void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                           const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType = kOdGiArcSimple);
  // The arc from start through point to end; a straight polyline when the points are collinear.
  virtual void circularArc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint,
                           const OdGePoint3d& thirdPoint, OdGiArcType arcType = kOdGiArcSimple);
  // A line of two points in world coordinates, whatever model transform is pushed.
  virtual void worldLine(const OdGePoint3d points[2]);
  // A polyline and a filled polygon whose points are eye coordinates of the view being drawn.
  virtual void polylineEye(OdInt32 numVertices, const OdGePoint3d* vertexList);
  virtual void polygonEye(OdInt32 numVertices, const OdGePoint3d* vertexList);
  // Text at position on the plane of normal, along direction, of the given cap height; width
  // is the width factor, oblique the slant in radians.
  virtual void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                    double height, double width, double oblique, const OdString& msg);
  // Text with a style (font, height, width factor, slant); length -1 takes the whole message.
  virtual void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                    const OdChar* msg, OdInt32 length, bool raw, const OdGiTextStyle* pTextStyle);
  // A raster image with its lower-left corner at origin and its pixel steps u and v.
  virtual void rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                             const OdGiRasterImage* pImage, bool transparency = false);
  // Draws a nested drawable (a block's contents) under the current model transform.
  virtual void draw(const OdGiDrawable* pDrawable);

  // Model transforms nest: what is drawn until the matching pop is transformed by the product.
  virtual void pushModelTransform(const OdGeMatrix3d& xMat);
  // The plane-to-world transform of a plane with this normal.
  virtual void pushModelTransform(const OdGeVector3d& normal);
  virtual void popModelTransform();
  virtual OdGeMatrix3d getModelToWorldTransform() const;
  virtual OdGeMatrix3d getWorldToModelTransform() const;
  // Clip boundaries nest like transforms; geometry outside the innermost one is not drawn.
  virtual void pushClipBoundary(OdGiClipBoundary* pBoundary);
  virtual void popClipBoundary();

protected:
  OdGiGeometry() = default;
  OdGiGeometry(const OdGiGeometry&) = default;
  OdGiGeometry& operator=(const OdGiGeometry&) = default;
};

// The geometry of a world drawing (view-independent) and of a viewport drawing (per view): one
// interface serves both, so a device implements it once.
using OdGiWorldGeometry = OdGiGeometry;
using OdGiViewportGeometry = OdGiGeometry;
