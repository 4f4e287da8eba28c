// The vectorizer framework as a headless export uses it: a pseudo-static module, its device
// without a window and a view that is its own vectorizer and routes what it vectorizes into a
// geometry simplifier beside it, collecting triangles with the handle and the resolved colour of
// the entity that drew them.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ents_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gs/GsDbDrawables.h"
#include "od/gs/OdGsBaseModule.h"
#include "od/gs/OdGsInitialize.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxPseudoStaticModule.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

constexpr int kSides = 16;

// The corners of a prism over a regular 16-gon of radius 1 about (x, y), from z to z + 2.
std::vector<OdGePoint3d> prismCorners(const OdGePoint3d& base) {
  std::vector<OdGePoint3d> pts;
  for (int level = 0; level < 2; ++level)
    for (int i = 0; i < kSides; ++i) {
      const double a = 2.0 * std::numbers::pi * i / kSides;
      pts.emplace_back(base.x + std::cos(a), base.y + std::sin(a), base.z + 2.0 * level);
    }
  return pts;
}

// The prism as a shell: 16 side quadrilaterals and two 16-gon caps facing out.
void drawPrism(OdGiGeometry& g, const OdGePoint3d& base) {
  const std::vector<OdGePoint3d> pts = prismCorners(base);
  std::vector<OdInt32> faces;
  for (int i = 0; i < kSides; ++i) {
    const int j = (i + 1) % kSides;
    faces.insert(faces.end(), {4, i, j, kSides + j, kSides + i});
  }
  faces.push_back(kSides);
  for (int i = kSides - 1; i >= 0; --i) faces.push_back(i);
  faces.push_back(kSides);
  for (int i = 0; i < kSides; ++i) faces.push_back(kSides + i);
  g.shell(static_cast<OdInt32>(pts.size()), pts.data(), static_cast<OdInt32>(faces.size()), faces.data());
}

}  // namespace

// An element that shows its 3D form only in a viewport that belongs to no view of its document,
// as the building elements do; in any other drawing it draws nothing. It may draw another
// entity nested inside it, then one triangle of its own, or a circle.
class VzPrismEntity : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(VzPrismEntity);
  OdGePoint3d base;
  bool prism = true;
  OdDbObjectId nested;
  bool triangleAfterNested = false;
  double circleRadius = 0.0;

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* vd) const override {
    if (vd->viewportObjectId() != nullptr) return;
    if (prism) drawPrism(vd->geometry(), base);
    if (!nested.isNull()) {
      OdDbEntityPtr e = OdDbEntity::cast(nested.openObject().get());
      odDrawEntity(vd->geometry(), e.get());
    }
    if (triangleAfterNested) {
      const OdGePoint3d tri[3] = {base, base + OdGeVector3d(1, 0, 0), base + OdGeVector3d(0, 1, 0)};
      vd->geometry().polygon(3, tri);
    }
    if (circleRadius > 0.0) vd->geometry().circle(base, circleRadius, OdGeVector3d::kZAxis);
  }
};

ODRX_DEFINE_MEMBERS(VzPrismEntity, OdDbEntity, VzPrismEntity::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VzPrismEntity);

namespace {

struct Facet {
  OdGePoint3d v[3];
  bool hasNormal = false;
  OdGeVector3d normal;
  OdCmEntityColor color;
  OdDbStub* id = nullptr;
};

struct DrawCall {
  OdDbStub* id;
  int depth;
};

// The view of the test module: collects facets in world coordinates as the export would.
class CollectingView : public OdGsBaseVectorizeViewDef, public OdGiGeometrySimplifier {
public:
  std::vector<Facet> facets;
  std::vector<DrawCall> draws;
  double exportDeviation = 0.01;
  mutable int deviationAsked = 0;
  OdDbStub* currentId = nullptr;

  void beginViewVectorization() override {
    OdGsBaseVectorizer::beginViewVectorization();
    setEyeToOutputTransform(getEyeToWorldTransform());
    setDrawContext(static_cast<OdGsBaseVectorizer*>(this));
    setDestination(static_cast<OdGiGeometrySimplifier*>(this));
  }
  void doDraw(OdUInt32 flags, const OdGiDrawable* d) override {
    currentId = d != nullptr ? d->id() : nullptr;
    draws.push_back({currentId, nestingDepth()});
    OdGsBaseVectorizer::doDraw(flags, d);
  }
  double deviation(int, const OdGePoint3d&) const override {
    ++deviationAsked;
    return exportDeviation;
  }
  void polygonOut(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d* pNormal) override {
    if (n != 3) {
      OdGiGeometrySimplifier::polygonOut(n, pts, pNormal);
      return;
    }
    Facet f;
    for (int i = 0; i < 3; ++i) f.v[i] = pts[i];
    f.hasNormal = pNormal != nullptr;
    if (pNormal != nullptr) f.normal = *pNormal;
    f.color = effectiveTraits().trueColor();
    f.id = currentId;
    facets.push_back(f);
  }
  // Disambiguation for the two geometry bases.
  using OdGsBaseVectorizer::circle;
  using OdGsBaseVectorizer::polygon;
};

class CollectingDevice : public OdGsBaseVectorizeDevice {};

class CollectingModule : public OdGsBaseModule {
public:
  OdSmartPtr<OdGsBaseVectorizeViewJoin> createViewObject() override {
    return OdSmartPtr<OdGsBaseVectorizeViewJoin>(
        static_cast<OdGsBaseVectorizeViewJoin*>(new OdRxObjectImpl<CollectingView>()), kOdRxObjAttach);
  }

protected:
  OdSmartPtr<OdGsBaseVectorizeDevice> createDeviceObject() override {
    return OdSmartPtr<OdGsBaseVectorizeDevice>(
        static_cast<OdGsBaseVectorizeDevice*>(new OdRxObjectImpl<CollectingDevice>()), kOdRxObjAttach);
  }
};

constexpr const char* kModuleName = "VzCollectingModule";

class Vectorize : public ::testing::Test {
protected:
  void SetUp() override {
    if (VzPrismEntity::desc() == nullptr) VzPrismEntity::rxInit();
    db = newEntsTestDatabase();
  }

  OdDbObjectId addPrism(const OdGePoint3d& base, OdDbBlockTableRecord* block = nullptr) {
    OdSmartPtr<VzPrismEntity> e = VzPrismEntity::createObject();
    e->base = base;
    return add(e.get(), block);
  }
  OdDbObjectId add(OdDbEntity* e, OdDbBlockTableRecord* block = nullptr) {
    if (block == nullptr) return appendToModelSpace(db.get(), e);
    e->setDatabaseDefaults(db.get());
    return block->appendOdDbEntity(e);
  }
  OdDbObjectId addLayer(const char16_t* name, const OdCmEntityColor& color, bool frozen = false) {
    OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    layer->setColor(OdCmColor(color));
    layer->setIsFrozen(frozen);
    return layers->add(layer);
  }

  // Model space vectorized once through the test module, as the export sets it up: the camera
  // at the origin looking along y with x up, a 1 x 1 parallel field, flat shaded.
  CollectingView& vectorize(const OdGsDCRect* size = nullptr) {
    odgsInitialize();
    EXPECT_EQ(OdRxPseudoStaticModule<CollectingModule>::registerModule(OdString(kModuleName)), eOk);
    module = OdGsModule::cast(odrxDynamicLinker()->loadModule(OdString(kModuleName)).get());
    EXPECT_FALSE(module.isNull());
    device = module->createDevice();
    view = device->createView();
    view->setMode(OdGsView::kFlatShaded);
    view->setView(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGeVector3d::kXAxis, 1.0, 1.0);
    device->addView(view.get());
    modelSpace.setBlock(db->getModelSpaceId());
    view->add(&modelSpace, nullptr);
    if (size != nullptr) device->onSize(*size);
    device->update();
    return *dynamic_cast<CollectingView*>(view.get());
  }

  void TearDown() override {
    view = nullptr;
    device = nullptr;
    module = nullptr;
    odrxDynamicLinker()->unloadModule(OdString(kModuleName));
    odgsUninitialize();
    db = nullptr;
  }

  OdDbDatabasePtr db;
  OdStaticRxObject<GsDbBlockDrawable> modelSpace;
  OdGsModulePtr module;
  OdGsDevicePtr device;
  OdGsViewPtr view;
};

// Whether p is one of the corners within tol.
bool isCorner(const OdGePoint3d& p, const std::vector<OdGePoint3d>& corners, double tol) {
  for (const OdGePoint3d& c : corners)
    if (std::fabs(c.x - p.x) <= tol && std::fabs(c.y - p.y) <= tol && std::fabs(c.z - p.z) <= tol) return true;
  return false;
}

class VectorizeAtOffset : public Vectorize, public ::testing::WithParamInterface<double> {};

TEST_P(VectorizeAtOffset, PrismDrawnOnlyForNoDocumentViewArrivesAsItsTrianglesInWorldCoordinates) {
  const OdGePoint3d base(GetParam() + 0.25, GetParam() - 0.75, 3.0);
  const OdDbObjectId id = addPrism(base);
  CollectingView& v = vectorize();
  // 16 side quadrilaterals of two triangles and two 16-gon caps of 14.
  ASSERT_EQ(v.facets.size(), 60u);
  const std::vector<OdGePoint3d> corners = prismCorners(base);
  double area = 0.0;
  for (const Facet& f : v.facets) {
    EXPECT_EQ(f.id, static_cast<OdDbStub*>(id));
    for (const OdGePoint3d& p : f.v) EXPECT_TRUE(isCorner(p, corners, 1e-9)) << p.x << " " << p.y << " " << p.z;
    area += 0.5 * (f.v[1] - f.v[0]).crossProduct(f.v[2] - f.v[0]).length();
  }
  // Sides 2 high around a perimeter of 32 sin(pi/16), two caps of 8 sin(pi/8).
  const double expected = 2.0 * 32.0 * std::sin(std::numbers::pi / 16) + 2.0 * 8.0 * std::sin(std::numbers::pi / 8);
  EXPECT_NEAR(area, expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Offsets, VectorizeAtOffset, ::testing::Values(0.0, 5e6, 1e7));

struct ColourCase {
  const char* name;
  OdCmEntityColor layerColor;
  OdCmEntityColor entityColor;
  bool insideGreenReference;
  OdCmEntityColor expected;
};

class VectorizeColour : public Vectorize, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(VectorizeColour, FacetsCarryTheColourTheTraitsResolveTo) {
  const ColourCase& c = GetParam();
  const OdDbObjectId layer = addLayer(u"Coloured", c.layerColor);
  OdSmartPtr<VzPrismEntity> e = VzPrismEntity::createObject();
  if (c.insideGreenReference) {
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(u"Prism");
    const OdDbObjectId blockId = blocks->add(block);
    add(e.get(), block.get());
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    appendToModelSpace(db.get(), ref);
    ref->setColor(OdCmColor(OdCmEntityColor(0, 255, 0)));
  } else {
    add(e.get());
  }
  // After the database's defaults.
  e->setLayer(layer);
  e->setColor(OdCmColor(c.entityColor));
  CollectingView& v = vectorize();
  ASSERT_EQ(v.facets.size(), 60u);
  for (const Facet& f : v.facets) EXPECT_EQ(f.color.color(), c.expected.color()) << std::hex << f.color.color();
}

const ColourCase kColourCases[] = {
    {"by_layer_on_a_red_layer", OdCmEntityColor(255, 0, 0), OdCmEntityColor(), false, OdCmEntityColor(255, 0, 0)},
    {"by_layer_on_layer_colour_1", OdCmEntityColor::fromColorIndex(1), OdCmEntityColor(), false,
     OdCmEntityColor::fromColorIndex(1)},
    {"by_block_inside_a_green_reference", OdCmEntityColor::fromColorIndex(5),
     OdCmEntityColor(OdCmEntityColor::kByBlock), true, OdCmEntityColor(0, 255, 0)},
    {"own_index_colour", OdCmEntityColor::fromColorIndex(1), OdCmEntityColor::fromColorIndex(30), false,
     OdCmEntityColor::fromColorIndex(30)},
};

INSTANTIATE_TEST_SUITE_P(Cases, VectorizeColour, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vectorize, DrawsModelSpaceThenEachEntityWithNestedOnesInsideTheirParent) {
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(u"Holder");
  blocks->add(block);
  const OdDbObjectId child = addPrism(OdGePoint3d(5, 0, 0), block.get());
  OdSmartPtr<VzPrismEntity> parent = VzPrismEntity::createObject();
  parent->prism = false;
  parent->nested = child;
  parent->triangleAfterNested = true;
  const OdDbObjectId parentId = appendToModelSpace(db.get(), parent);
  const OdDbObjectId second = addPrism(OdGePoint3d(-5, 0, 0));
  const OdDbObjectId hidden = addPrism(OdGePoint3d(0, 9, 0));
  {
    OdDbEntityPtr e = hidden.openObject(OdDb::kForWrite);
    e->setLayer(addLayer(u"Frozen", OdCmEntityColor::fromColorIndex(2), true));
  }
  const OdDbObjectId invisible = addPrism(OdGePoint3d(0, -9, 0));
  {
    OdDbEntityPtr e = invisible.openObject(OdDb::kForWrite);
    e->setVisibility(OdDb::kInvisible);
  }

  CollectingView& v = vectorize();
  ASSERT_EQ(v.draws.size(), 6u);
  EXPECT_EQ(v.draws[0].id, static_cast<OdDbStub*>(db->getModelSpaceId()));
  EXPECT_EQ(v.draws[0].depth, 0);
  EXPECT_EQ(v.draws[1].id, static_cast<OdDbStub*>(parentId));
  EXPECT_EQ(v.draws[2].id, static_cast<OdDbStub*>(child));
  EXPECT_EQ(v.draws[2].depth, 2);  // inside the parent, inside model space
  EXPECT_EQ(v.draws[3].id, static_cast<OdDbStub*>(second));
  EXPECT_EQ(v.draws[3].depth, 1);
  EXPECT_EQ(v.draws[4].id, static_cast<OdDbStub*>(hidden));
  EXPECT_EQ(v.draws[5].id, static_cast<OdDbStub*>(invisible));

  // The child's prism, the parent's triangle drawn after it, the second prism; nothing of the
  // frozen or the invisible one.
  ASSERT_EQ(v.facets.size(), 60u + 1u + 60u);
  for (std::size_t i = 0; i < 61; ++i) EXPECT_EQ(v.facets[i].id, static_cast<OdDbStub*>(child)) << i;
  for (std::size_t i = 61; i < v.facets.size(); ++i) EXPECT_EQ(v.facets[i].id, static_cast<OdDbStub*>(second));
}

TEST_F(Vectorize, UpsideDownSizeAndFarModelStillVectorize) {
  addPrism(OdGePoint3d(100, 100, 100));
  const OdGsDCRect upsideDown(0, 1000, 1000, 0);  // minimum (0, 1000), maximum (1000, 0)
  CollectingView& v = vectorize(&upsideDown);
  OdGsDCRect got;
  device->getSize(got);
  EXPECT_EQ(got.m_min.y, 1000);
  EXPECT_EQ(got.m_max.y, 0);
  EXPECT_EQ(v.facets.size(), 60u);  // 100 m from the 1 x 1 field: nothing is culled
  // The view sees the rectangle normalised: 1000 pixels over the unit field.
  OdGePoint2d density;
  v.getNumPixelsInUnitSquare(OdGePoint3d(), density);
  EXPECT_NEAR(density.x, 1000.0, 1e-9);
  // A second update vectorizes again, from scratch.
  v.facets.clear();
  device->update();
  EXPECT_EQ(v.facets.size(), 60u);
}

TEST_F(Vectorize, CircleIsSampledAtTheViewsDeviation) {
  OdSmartPtr<VzPrismEntity> e = VzPrismEntity::createObject();
  e->prism = false;
  e->circleRadius = 1.0;
  appendToModelSpace(db.get(), e);
  std::size_t coarse = 0;
  {
    CollectingView& v = vectorize();
    EXPECT_GT(v.deviationAsked, 0);
    coarse = v.facets.size();  // flat shaded: the circle is filled
    EXPECT_GT(coarse, 0u);
    v.facets.clear();
    v.exportDeviation = 1e-4;
    device->update();
    EXPECT_GT(v.facets.size(), 4 * coarse);
  }
}

TEST_F(Vectorize, NormalsReachingPolygonOut) {
  addPrism(OdGePoint3d(0, 0, 0));
  CollectingView& v = vectorize();
  ASSERT_EQ(v.facets.size(), 60u);
  // Shell faces: their face's outward normal.
  for (const Facet& f : v.facets) {
    ASSERT_TRUE(f.hasNormal);
    const OdGePoint3d centre((f.v[0].x + f.v[1].x + f.v[2].x) / 3, (f.v[0].y + f.v[1].y + f.v[2].y) / 3,
                             (f.v[0].z + f.v[1].z + f.v[2].z) / 3);
    const OdGeVector3d out = std::fabs(f.normal.z) > 0.5 ? OdGeVector3d(0, 0, centre.z - 1.0)
                                                          : OdGeVector3d(centre.x, centre.y, 0.0);
    EXPECT_GT(f.normal.dotProduct(out), 0.0);
    EXPECT_NEAR(f.normal.length(), 1.0, 1e-12);
  }
  // A polygon drawn clockwise seen from above: its loop's normal, down.
  v.facets.clear();
  const OdGePoint3d cw[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  v.beginViewVectorization();
  static_cast<OdGsBaseVectorizer&>(v).polygon(3, cw);
  // A triangle handed to polygonOut without a normal keeps none.
  v.polygonOut(3, cw, nullptr);
  v.endViewVectorization();
  ASSERT_EQ(v.facets.size(), 2u);
  ASSERT_TRUE(v.facets[0].hasNormal);
  EXPECT_NEAR(v.facets[0].normal.z, -1.0, 1e-12);
  EXPECT_FALSE(v.facets[1].hasNormal);
}

TEST(VectorizeModule, LoadsExportsAndUnloadsTwiceInOneProcess) {
  if (VzPrismEntity::desc() == nullptr) VzPrismEntity::rxInit();
  for (int round = 0; round < 2; ++round) {
    OdDbDatabasePtr db = newEntsTestDatabase();
    OdSmartPtr<VzPrismEntity> e = VzPrismEntity::createObject();
    appendToModelSpace(db.get(), e);
    odgsInitialize();
    ASSERT_EQ(OdRxPseudoStaticModule<CollectingModule>::registerModule(OdString(kModuleName)), eOk);
    {
      OdGsModulePtr module = OdGsModule::cast(odrxDynamicLinker()->loadModule(OdString(kModuleName)).get());
      ASSERT_FALSE(module.isNull()) << round;
      EXPECT_TRUE(module->createBitmapDevice().isNull());
      // Declared first: the view's roots go before the drawable they point to.
      OdStaticRxObject<GsDbBlockDrawable> ms;
      ms.setBlock(db->getModelSpaceId());
      OdGsDevicePtr device = module->createDevice();
      OdGsViewPtr view = device->createView();
      view->setMode(OdGsView::kFlatShaded);
      device->addView(view.get());
      view->add(&ms, nullptr);
      device->update();
      EXPECT_EQ(dynamic_cast<CollectingView*>(view.get())->facets.size(), 60u) << round;
      // The view outlives its device here: it forgets the device.
      device = nullptr;
      EXPECT_EQ(view->device(), nullptr);
    }
    EXPECT_EQ(odrxDynamicLinker()->unloadModule(OdString(kModuleName)), true);
    odgsUninitialize();
  }
}

TEST(VectorizeDrawables, EntityDrawableAnswersThroughItsEntity) {
  if (VzPrismEntity::desc() == nullptr) VzPrismEntity::rxInit();
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdSmartPtr<VzPrismEntity> e = VzPrismEntity::createObject();
  const OdDbObjectId id = appendToModelSpace(db.get(), e);
  OdStaticRxObject<GsDbEntityDrawable> d;
  d.setEntity(id);
  EXPECT_EQ(d.id(), static_cast<OdDbStub*>(id));
  EXPECT_EQ(odgsEntityOf(&d).get(), e.get());
  OdStaticRxObject<OdDbEntityDrawable> nested(e.get());
  EXPECT_EQ(odgsEntityOf(&nested).get(), e.get());
  OdRxObjectPtr nestedAsPrism(nested.queryX(VzPrismEntity::desc()), kOdRxObjAttach);
  EXPECT_EQ(nestedAsPrism.get(), static_cast<OdRxObject*>(e.get()));
  OdRxObjectPtr asPrism(d.queryX(VzPrismEntity::desc()), kOdRxObjAttach);
  EXPECT_EQ(asPrism.get(), static_cast<OdRxObject*>(e.get()));
  EXPECT_EQ(d.queryX(OdDbBlockReference::desc()), nullptr);
}

}  // namespace
