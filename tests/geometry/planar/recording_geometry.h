/*
 * Lets a test draw into memory and then inspect what reached the drawing interfaces. Primitive
 * calls on the geometry append records in call order, except meshes, which are only counted. The
 * geometry keeps a pointer to the traits, so a polyline record can pair the marker passed with the
 * call with the one active at that moment. Arrays are copied during the call, so a record stays
 * valid after the caller releases its own. RecordingDraw joins traits and geometry, but the
 * geometry can also be used alone.
 */
#pragma once
// Test doubles of the drawing interfaces: a geometry that records every primitive with copies of
// the arrays it was given, traits that simply store what is set, and a drawing context over both.

#include <cstdlib>
#include <vector>

#include "od/base/OdCmEntityColor.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gi/OdGiCommonDraw.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiFaceData.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"
#include "od/gi/OdGiVertexData.h"

// The has... flags tell whether a data object was passed, the vectors what it held: hasFaceData
// with empty faceNormals means face data came without normals.
struct RecordedShell {
  std::vector<OdGePoint3d> vertices;
  std::vector<OdInt32> faceList;
  bool hasEdgeData = false, hasFaceData = false, hasVertexData = false;
  std::vector<OdUInt8> edgeVisibility;  // empty when not given
  std::vector<OdCmEntityColor> faceTrueColors;
  std::vector<OdGeVector3d> faceNormals;
  std::vector<OdCmEntityColor> vertexTrueColors;
  std::vector<OdGeVector3d> vertexNormals;
  // Keeps this value when the shell comes without vertex data.
  OdGiOrientationType orientation = kOdGiNoOrientation;
  // The edge flag is set by index colours or true colours, the face flag by index colours only;
  // true face colours show in faceTrueColors.
  bool edgeColorsGiven = false, faceColorsGiven = false;
};

struct RecordedPolyline {
  std::vector<OdGePoint3d> points;
  bool hasNormal = false;
  OdGsMarker marker = 0;
  OdGsMarker activeSelectionMarker = 0;  // the traits' marker when it was drawn
};

struct RecordedCircle {
  OdGePoint3d centre;
  double radius = 0.0;
  OdGeVector3d normal;
};

// The traits an entity sets while it draws, kept as a vectorizer keeps them. The colour index is
// kept apart from the true colour so that a test can tell which of the two a drawing set.
class RecordingTraits : public OdGiStoredSubEntityTraits {
public:
  void setColor(OdUInt16 c) override { m_colorIndex = c; }
  OdUInt16 color() const override { return m_colorIndex; }
  OdGsMarker marker() const { return m_marker; }

private:
  OdUInt16 m_colorIndex = 7;
};

class RecordingGeometry : public OdGiGeometry {
public:
  // The traits are not owned and must outlive the geometry. With null, polylines record 0 as the
  // active marker.
  explicit RecordingGeometry(const RecordingTraits* traits = nullptr) : m_traits(traits) {}

  void circle(const OdGePoint3d& c, double r, const OdGeVector3d& n) override { circles.push_back({c, r, n}); }
  void polyline(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d* normal, OdGsMarker marker) override {
    polylines.push_back({std::vector<OdGePoint3d>(pts, pts + n), normal != nullptr, marker,
                         m_traits != nullptr ? m_traits->marker() : 0});
  }
  void polygon(OdInt32 n, const OdGePoint3d* pts) override { polygons.emplace_back(pts, pts + n); }
  void shell(OdInt32 nv, const OdGePoint3d* v, OdInt32 nf, const OdInt32* f, const OdGiEdgeData* e,
             const OdGiFaceData* fd, const OdGiVertexData* vd) override {
    RecordedShell s;
    if (v != nullptr) s.vertices.assign(v, v + nv);
    if (f != nullptr) s.faceList.assign(f, f + nf);
    s.hasEdgeData = e != nullptr;
    s.hasFaceData = fd != nullptr;
    s.hasVertexData = vd != nullptr;
    std::size_t edges = 0, faces = 0;
    // The attribute arrays come without lengths, so these are derived from the face list, where a
    // count is followed by that many indices and a negative count marks a hole. For
    // {4,0,1,2,3,-3,4,5,6} the walk visits i = 0 and 5 and ends at 9, with 7 edges and 1 face.
    // Holes add edges but no face, so face arrays are read with one entry per positive count.
    for (std::size_t i = 0; i < s.faceList.size(); i += std::abs(s.faceList[i]) + 1) {
      edges += std::abs(s.faceList[i]);
      if (s.faceList[i] > 0) ++faces;
    }
    if (e != nullptr && e->visibility() != nullptr) s.edgeVisibility.assign(e->visibility(), e->visibility() + edges);
    if (e != nullptr) s.edgeColorsGiven = e->colors() != nullptr || e->trueColors() != nullptr;
    if (fd != nullptr && fd->trueColors() != nullptr) s.faceTrueColors.assign(fd->trueColors(), fd->trueColors() + faces);
    if (fd != nullptr && fd->normals() != nullptr) s.faceNormals.assign(fd->normals(), fd->normals() + faces);
    if (fd != nullptr) s.faceColorsGiven = fd->colors() != nullptr;
    // Vertex arrays are read for nv entries, so a caller that passes one must fill it for each
    // vertex.
    if (vd != nullptr && vd->trueColors() != nullptr) s.vertexTrueColors.assign(vd->trueColors(), vd->trueColors() + nv);
    if (vd != nullptr && vd->normals() != nullptr) s.vertexNormals.assign(vd->normals(), vd->normals() + nv);
    if (vd != nullptr) s.orientation = vd->orientationFlag();
    shells.push_back(std::move(s));
  }
  void mesh(OdInt32, OdInt32, const OdGePoint3d*, const OdGiEdgeData*, const OdGiFaceData*,
            const OdGiVertexData*) override {
    ++meshes;
  }

  std::vector<RecordedCircle> circles;
  std::vector<RecordedPolyline> polylines;
  std::vector<std::vector<OdGePoint3d>> polygons;
  std::vector<RecordedShell> shells;
  int meshes = 0;

private:
  const RecordingTraits* m_traits;
};

class RecordingDraw : public OdGiCommonDraw {
public:
  RecordingDraw() : geometry(&traits) {}
  OdGiGeometry& rawGeometry() const override { return geometry; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }

  // Mutable because the const accessors above hand out non-const references, and drawing through
  // them changes the records.
  mutable RecordingTraits traits;
  mutable RecordingGeometry geometry;
};
