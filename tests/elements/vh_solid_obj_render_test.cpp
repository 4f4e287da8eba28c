// The face set on the off-screen device: a filled cube is see-through, its colour blended over
// the background at alpha 30.

#include <gtest/gtest.h>

#include "elements/vh_solid_obj.h"
#include "gs_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/gs/OdGsView.h"

namespace {

class SolidRender : public GsFixture {
protected:
  void SetUp() override {
    GsFixture::SetUp();
    VhSolidObj::rxInit();
  }
  void TearDown() override {
    GsFixture::TearDown();
    VhSolidObj::rxUninit();
  }
};

// The six faces of a cube of half side s about the origin.
void addCube(VhSolidObj* solid, double s) {
  const OdGePoint3d c[] = {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s},
                           {-s, -s, s},  {s, -s, s},  {s, s, s},  {-s, s, s}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  for (const auto& f : faces) {
    HoledPolygon<OdGePoint3d> face;
    face.setOuterLoop({c[f[0]], c[f[1]], c[f[2]], c[f[3]]});
    solid->addFace(face);
  }
}

TEST_F(SolidRender, FilledCubeBlendsItsColourAtAlphaThirty) {
  OdDbDatabasePtr db = testHost().createDatabase(true, OdDb::kMetric);
  VhSolidObjPtr solid = VhSolidObj::createObject();
  addCube(solid, 30.0);
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  solid->setDatabaseDefaults(db);
  ms->appendOdDbEntity(solid);
  solid->setColor(OdCmColor(OdCmEntityColor(200, 100, 50)));
  const VhSolidObj* drawn = solid.get();
  OdSmartPtr<LambdaDrawable> d = OdRxObjectImpl<LambdaDrawable>::createObject();
  d->perView = [drawn](OdGiViewportDraw* vd) { drawn->viewportDraw3D(vd); };
  view->add(d.get(), nullptr);
  update();
  // Seen from above, the top face (and the bottom one behind it, where the device draws both)
  // lies over the centre at alpha 30 of 255 over black: 200 * 30/255 = 23 in red for one face,
  // 200 * (1 - (1 - 30/255)^2) = 44 for two; green and blue keep the colour's proportions.
  const Rgba centre = pixel(100, 60);
  EXPECT_GE(centre[0], 20);
  EXPECT_LE(centre[0], 48);
  EXPECT_NEAR(centre[1], centre[0] / 2.0, 3);
  EXPECT_NEAR(centre[2], centre[0] / 4.0, 3);
  const Rgba outside = pixel(5, 5);
  EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
}

}  // namespace
