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
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiVertexData.h"

struct RecordedShell {
  std::vector<OdGePoint3d> vertices;
  std::vector<OdInt32> faceList;
  bool hasEdgeData = false, hasFaceData = false, hasVertexData = false;
  std::vector<OdUInt8> edgeVisibility;  // empty when not given
  std::vector<OdCmEntityColor> faceTrueColors;
  std::vector<OdGeVector3d> faceNormals;
  std::vector<OdCmEntityColor> vertexTrueColors;
  std::vector<OdGeVector3d> vertexNormals;
  OdGiOrientationType orientation = kOdGiNoOrientation;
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

class RecordingTraits : public OdGiSubEntityTraits {
public:
  void setColor(OdUInt16 c) override { colorIndex = c; }
  void setTrueColor(const OdCmEntityColor& c) override { trueColorValue = c; }
  void setLayer(OdDbStub* id) override { layerId = id; }
  void setLineType(OdDbStub* id) override { lineTypeId = id; }
  void setSelectionMarker(OdGsMarker m) override { marker = m; }
  void setFillType(OdGiFillType f) override { fill = f; }
  void setLineWeight(OdDb::LineWeight w) override { weight = w; }
  void setLineTypeScale(double s) override { ltScale = s; }
  void setThickness(double t) override { thick = t; }
  void setPlotStyleName(OdDb::PlotStyleNameType t, OdDbStub* id) override {
    psType = t;
    psId = id;
  }
  void setMaterial(OdDbStub* id) override { materialId = id; }
  void setMapper(const OdGiMapper* m) override { mapperPtr = m; }
  void setVisualStyle(OdDbStub* id) override { visualStyleId = id; }
  void setTransparency(const OdCmTransparency& t) override { transp = t; }
  void setDrawFlags(OdUInt32 f) override { flags = f; }
  void setSelectionGeom(bool b) override { selGeom = b; }
  void setShadowFlags(ShadowFlags f) override { shadow = f; }
  void setSectionable(bool b) override { sectionableFlag = b; }
  void setSelectionFlags(SelectionFlags f) override { selFlags = f; }
  void setSecondaryTrueColor(const OdCmEntityColor& c) override { secondary = c; }
  void setLineStyleModifiers(const OdGiDgLinetypeModifiers* m) override { modifiers = m; }

  OdUInt16 color() const override { return colorIndex; }
  OdCmEntityColor trueColor() const override { return trueColorValue; }
  OdDbStub* layer() const override { return layerId; }
  OdDbStub* lineType() const override { return lineTypeId; }
  OdGiFillType fillType() const override { return fill; }
  OdDb::LineWeight lineWeight() const override { return weight; }
  double lineTypeScale() const override { return ltScale; }
  double thickness() const override { return thick; }
  OdDb::PlotStyleNameType plotStyleNameType() const override { return psType; }
  OdDbStub* plotStyleNameId() const override { return psId; }
  OdDbStub* material() const override { return materialId; }
  const OdGiMapper* mapper() const override { return mapperPtr; }
  OdDbStub* visualStyle() const override { return visualStyleId; }
  OdCmTransparency transparency() const override { return transp; }
  OdUInt32 drawFlags() const override { return flags; }
  bool selectionGeom() const override { return selGeom; }
  ShadowFlags shadowFlags() const override { return shadow; }
  bool sectionable() const override { return sectionableFlag; }
  SelectionFlags selectionFlags() const override { return selFlags; }
  OdCmEntityColor secondaryTrueColor() const override { return secondary; }
  const OdGiDgLinetypeModifiers* lineStyleModifiers() const override { return modifiers; }

  OdUInt16 colorIndex = 7;
  OdCmEntityColor trueColorValue;
  OdDbStub* layerId = nullptr;
  OdDbStub* lineTypeId = nullptr;
  OdGsMarker marker = 0;
  OdGiFillType fill = kOdGiFillNever;
  OdDb::LineWeight weight = OdDb::kLnWtByLayer;
  double ltScale = 1.0;
  double thick = 0.0;
  OdDb::PlotStyleNameType psType = OdDb::kPlotStyleNameByLayer;
  OdDbStub* psId = nullptr;
  OdDbStub* materialId = nullptr;
  const OdGiMapper* mapperPtr = nullptr;
  OdDbStub* visualStyleId = nullptr;
  OdCmTransparency transp;
  OdUInt32 flags = 0;
  bool selGeom = false;
  ShadowFlags shadow = kShadowsCastAndReceive;
  bool sectionableFlag = false;
  SelectionFlags selFlags = kNoSelectionFlags;
  OdCmEntityColor secondary;
  const OdGiDgLinetypeModifiers* modifiers = nullptr;
};

class RecordingGeometry : public OdGiGeometry {
public:
  explicit RecordingGeometry(const RecordingTraits* traits = nullptr) : m_traits(traits) {}

  void circle(const OdGePoint3d& c, double r, const OdGeVector3d& n) override { circles.push_back({c, r, n}); }
  void polyline(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d* normal, OdGsMarker marker) override {
    polylines.push_back({std::vector<OdGePoint3d>(pts, pts + n), normal != nullptr, marker,
                         m_traits != nullptr ? m_traits->marker : 0});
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
    for (std::size_t i = 0; i < s.faceList.size(); i += std::abs(s.faceList[i]) + 1) {
      edges += std::abs(s.faceList[i]);
      if (s.faceList[i] > 0) ++faces;
    }
    if (e != nullptr && e->visibility() != nullptr) s.edgeVisibility.assign(e->visibility(), e->visibility() + edges);
    if (e != nullptr) s.edgeColorsGiven = e->colors() != nullptr || e->trueColors() != nullptr;
    if (fd != nullptr && fd->trueColors() != nullptr) s.faceTrueColors.assign(fd->trueColors(), fd->trueColors() + faces);
    if (fd != nullptr && fd->normals() != nullptr) s.faceNormals.assign(fd->normals(), fd->normals() + faces);
    if (fd != nullptr) s.faceColorsGiven = fd->colors() != nullptr;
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

  mutable RecordingTraits traits;
  mutable RecordingGeometry geometry;
};
