#pragma once
// Standard roofs on the level model's storey, and what the tests measure of their slopes: plan
// and top areas and the volume under them, each relative to a point of the slope's own.

#include <vector>

#include "elements/vh_grip_app_data.h"
#include "engine/vh_entity_data_list.h"
#include "geometry/planar/shell_data.h"
#include "level_model_fixture.h"
#include "od/ents/OdDbPolyline.h"
#include "od/gi/OdGiWorldDraw.h"
#include "recording_geometry.h"
#include "od/ge/OdGePlane.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_roof_standard_obj.h"

class RoofFixture : public LevelModel {
protected:
  void SetUp() override;
  void TearDown() override;
  // A roof of the storey over the footprint, one record per edge (pitch 0: a gable), all of
  // structure 1 and 0.3 thick; appended and listed.
  OdDbObjectId addRoof(const std::vector<OdGePoint2d>& footprint, const std::vector<double>& pitches,
                       const std::vector<OdGeLineSeg2d>& divisions = {});
  static VhRoofStandardObjPtr roof(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhRoofStandardObj::cast(id.openObject(mode).get());
  }
};

std::vector<RoofSlope> edgeRecords(const std::vector<double>& pitches);
double planArea(const RoofSlope& slope);
// The volume between the plan and the slope's plane over its outline.
double volumeUnder(const RoofSlope& slope);
std::vector<OdGePoint2d> shifted(std::vector<OdGePoint2d> points, double by);

// Elements of a class that stand on roofs (skylights, roof guests), on the storey at offsets as
// large as a drawing's coordinates: the class registered with the roof-guest base, plan points
// relative to the offset, one grip dragged.
template <class Element>
class RoofElements : public RoofFixture, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    RoofFixture::SetUp();
    VhRoofGuestObj::rxInit();
    Element::rxInit();
    d.host.currentLevel = level;
  }
  void TearDown() override {
    RoofFixture::TearDown();
    Element::rxUninit();
    VhRoofGuestObj::rxUninit();
  }
  double offset() const { return GetParam(); }
  OdGePoint2d at(double x, double y) const { return {offset() + x, offset() + y}; }
  void expectPoint(const OdGePoint2d& got, double x, double y, const char* what, double tol = 1e-6) const {
    EXPECT_NEAR(got.x - offset(), x, tol) << what;
    EXPECT_NEAR(got.y - offset(), y, tol) << what;
  }
  static OdSmartPtr<Element> element(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return Element::cast(id.openObject(mode).get());
  }
  OdResult moveGrip(const OdDbObjectId& id, int index, const OdGeVector3d& by) {
    return dragGrip(*element(id, OdDb::kForWrite), index, by);
  }
  // The grip of the index of an entity open for write (or outside a database) dragged by the
  // offset.
  static OdResult dragGrip(OdDbEntity& entity, int index, const OdGeVector3d& by) {
    OdDbVoidPtrArray grips;
    VhGripAppDataPtr grip = VhGripAppData::createObject();
    grip->index = index;
    grips.append(grip.get());
    return entity.moveGripPointsAt(grips, by, 0);
  }
};

// The faces (or the holes) of one shell collector, as point lists.
std::vector<std::vector<OdGePoint3d>> facesOf(const ShellData& shell, bool holes = false);
// The polygon's normal (Newell), about its first point.
OdGeVector3d newellNormal(const std::vector<OdGePoint3d>& poly);
// The exact integral of the planar faces' heights over their plans minus the plane's height over
// the outline's plan (each face's plan area times its height at its plan centroid, about the
// face's first point); faces that stand upright have no plan and must be left out.
double volumeBetween(const std::vector<std::vector<OdGePoint3d>>& faces, const std::vector<OdGePoint3d>& outline,
                     const OdGePlane& below);

// A world draw of previews: what the transient drawing draws, in the traits it leaves.
class PreviewDraw : public OdGiWorldDraw {
public:
  PreviewDraw() : geometry_(&traits) {}
  OdGiGeometry& rawGeometry() const override { return geometry_; }
  OdGiWorldGeometry& geometry() const override { return geometry_; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
  mutable RecordingTraits traits;
  mutable RecordingGeometry geometry_;
};


// A list of host records freed when it goes (the list never frees its records on its own), also
// when an assertion leaves the test early.
struct ClearedEntityDataList : VhEntityDataList {
  ~ClearedEntityDataList() override { clear(); }
};

// The polylines in the database's model space, in its order.
std::vector<OdDbPolylinePtr> modelSpacePolylines(const OdDbDatabase& db);
