// Entities drawn as drawables without being in the database (labels, previews, markers), and
// the entities of a block drawn nested through a reference, each with its own properties.

#include <gtest/gtest.h>

#include <functional>

#include "ents_test_support.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbText.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

constexpr double kTol = 1e-9;

OdCmEntityColor rgb(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
  OdCmEntityColor c;
  c.setRGB(r, g, b);
  return c;
}

// A block "Marker" of a red line from (0,0) to (1,0) and a circle of ByBlock colour, in db.
OdDbObjectId addMarkerBlock(OdDbDatabase* db) {
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(u"Marker");
  const OdDbObjectId id = blocks->add(block);
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(db);
  line->setEndPoint({1, 0, 0});
  line->setColor(OdCmColor(rgb(255, 0, 0)));
  block->appendOdDbEntity(line);
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setDatabaseDefaults(db);
  circle->setRadius(0.5);
  circle->setColor(OdCmColor(OdCmEntityColor::kByBlock));
  block->appendOdDbEntity(circle);
  return id;
}

struct TransientCase {
  const char* name;
  // The entity to draw, made with the database but not appended to it.
  std::function<OdDbEntityPtr(OdDbDatabase*)> make;
  const char* kind;             // the primitive it draws
  OdGePoint3d firstPoint;       // that primitive's first point, in world coordinates
};

const TransientCase kTransient[] = {
    {"polyline",
     [](OdDbDatabase*) {
       OdDbPolylinePtr p = OdDbPolyline::createObject();
       p->addVertexAt(0, {1, 2});
       p->addVertexAt(1, {3, 2});
       p->setElevation(4);
       return OdDbEntityPtr(p);
     },
     "polyline", {1, 2, 4}},
    {"text",
     [](OdDbDatabase*) {
       OdDbTextPtr t = OdDbText::createObject();
       t->setPosition({5, 6, 0});
       t->setTextString(u"+12.50");
       return OdDbEntityPtr(t);
     },
     "text", {5, 6, 0}},
    // The block's line from the origin, placed at (10, 20) and doubled.
    {"block_reference",
     [](OdDbDatabase* db) {
       OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
       r->setBlockTableRecord(addMarkerBlock(db));
       r->setPosition({10, 20, 0});
       r->setScaleFactors(OdGeScale3d(2.0));
       return OdDbEntityPtr(r);
     },
     "polyline", {10, 20, 0}},
};

class TransientDrawing : public ::testing::TestWithParam<TransientCase> {};

TEST_P(TransientDrawing, DrawsThroughTheGeometryWithItsOwnColour) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbEntityPtr e = GetParam().make(db);
  ASSERT_FALSE(e->isPersistent());
  e->setColor(OdCmColor(rgb(0, 0, 200)));
  RecordingWorldDraw wd;
  odDrawEntity(wd.geometry(), e);
  ASSERT_FALSE(wd.primitives.empty());
  EXPECT_EQ(wd.primitives[0].kind, "draw");
  const DrawnPrimitive* drawn = nullptr;
  for (const DrawnPrimitive& p : wd.primitives) {
    if (!drawn && p.kind == GetParam().kind) drawn = &p;
  }
  ASSERT_NE(drawn, nullptr);
  ASSERT_FALSE(drawn->points.empty());
  EXPECT_NEAR(drawn->points[0].distanceTo(GetParam().firstPoint), 0.0, kTol);
  // A drawable of its own: nothing it set stays on the traits of what drew it.
  EXPECT_FALSE(wd.subEntityTraits().trueColor().isByColor());
}

INSTANTIATE_TEST_SUITE_P(Entities, TransientDrawing, ::testing::ValuesIn(kTransient),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TransientDrawing, BlockEntitiesKeepTheirColourAndByBlockTakesTheReferences) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
  r->setBlockTableRecord(addMarkerBlock(db));
  r->setColor(OdCmColor(rgb(0, 0, 200)));
  RecordingWorldDraw wd;
  odDrawEntity(wd.geometry(), r);
  ASSERT_EQ(wd.count("polyline"), 1);
  ASSERT_EQ(wd.count("circle"), 1);
  for (const DrawnPrimitive& p : wd.primitives) {
    if (p.kind == "polyline") {
      EXPECT_EQ(p.color.red(), 255);
    }
    // ByBlock is resolved by the device from its container; the entity hands it on as such.
    if (p.kind == "circle") {
      EXPECT_TRUE(p.color.isByBlock());
    }
  }
}

TEST(TransientDrawing, InvisibleEntityAndNullEntityDrawNothing) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint({1, 1, 0});
  line->setVisibility(OdDb::kInvisible);
  RecordingWorldDraw wd;
  odDrawEntity(wd.geometry(), line);
  odDrawEntity(wd.geometry(), nullptr);
  EXPECT_EQ(wd.count("polyline"), 0);
  OdStaticRxObject<OdDbEntityDrawable> empty;
  EXPECT_TRUE(empty.worldDraw(nullptr));
  EXPECT_EQ(empty.id(), nullptr);
}

TEST(TransientDrawing, ResidentEntityIsNamedByItsId) {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbLinePtr line = OdDbLine::createObject();
  const OdDbObjectId id = appendToModelSpace(db, line);
  OdStaticRxObject<OdDbEntityDrawable> d(line.get());
  EXPECT_TRUE(d.isPersistent());
  EXPECT_EQ(OdDbObjectId(d.id()), id);
}

}  // namespace
