// The shadow obstacles inserted and edited as a host drives them, beside the 10 x 8 rectangle of
// 0.3 walls: neighbouring buildings and simple obstructions typed point by point, outlines that
// enclose nothing refused, balconies placed on a wall at typed distances, trees, chained advanced
// obstructions, and a building's outline edited with clicks. Where the records hold no geometry,
// the shadow renderer's file shows each obstacle's body by its handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entity_insertion_fixture.h"
#include "rendering_text.h"
#include "vhcad/vh_entity_records.h"

namespace {

constexpr std::uint16_t kEveryMonth = 0x0FFF;

// The plan extents of an obstacle's body and the top of it.
struct Body {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, top = -1e300;
  std::size_t facets = 0;
};

class ObstacleCommands : public EntityInsertion {
protected:
  void SetUp() override {
    EntityInsertion::SetUp();
    if (HasFatalFailure()) return;
    const auto walls = host.events.onElementData;
    // The panel: the host's heights, every month present.
    host.events.onElementData = [this, walls](vhEntityData* r) {
      walls(r);
      if (r->kind == VH_KIND_NEIGHBORING_BUILDING) {
        auto* b = static_cast<vhShadowNeighboringBuildingData*>(r->payload);
        b->height = buildingHeight;
        b->monthsPresenceProfile = kEveryMonth;
      } else if (r->kind == VH_KIND_SIMPLE_OBSTRUCTION) {
        auto* o = static_cast<vhSimpleObstructionData*>(r->payload);
        o->constrainsHeight = 0;
        o->height = obstructionHeight;
      } else if (r->kind == VH_KIND_HOST_BALCONY) {
        auto* b = static_cast<vhShadowBalconyData*>(r->payload);
        b->depth = 1.2;
        b->thickness = 0.2;
        b->elevation = 2.5;
        b->monthsPresenceProfile = kEveryMonth;
      } else if (r->kind == VH_KIND_TREE) {
        auto* t = static_cast<vhShadowTreeData*>(r->payload);
        t->height = 9.0;
        t->radius = treeRadius;
        t->monthsPresenceProfile = kEveryMonth;
      } else if (r->kind == VH_KIND_ADVANCED_OBSTRUCTION) {
        auto* a = static_cast<AdvancedObstructionData*>(r->payload);
        a->height = obstructionHeight == 7.0 ? 3.0 : obstructionHeight;
        a->placement = 1;
        a->width = 0.2;
      }
    };
    const auto options = host.events.onOptionsRequest;
    host.events.onOptionsRequest = [this, options](vhEntityOptions* o) {
      options(o);
      if (o->kind == VH_KIND_ADVANCED_OBSTRUCTION) o->options[0] = chainObstructions ? 1 : 0;
    };
  }
  template <class Payload>
  Payload recordOf(std::uint64_t handle) {
    Payload p{};
    if (vhEntityData* r = api().vhGetEntityData(doc, handle)) {
      std::memcpy(&p, r->payload, sizeof p);
      api().FreeUnmanagedItemMemory(r);
    }
    return p;
  }
  int runOn(int code, std::uint64_t handle) {
    host.events.commandEnded.clear();
    host.events.prompts.clear();
    host.events.noticedOptions.clear();
    EXPECT_TRUE(api().vhExeEntityCommand(doc, code, handle));
    EXPECT_EQ(host.queuedActions(), 0u) << "answers left over";
    host.pump();
    return host.events.commandEnded.size() == 1 ? host.events.commandEnded.back() : -1;
  }
  // The view zoomed out about its middle to show the drawing round the rectangle, then its pixels.
  bool zoomOutAndMapPixels() {
    for (int turn = 0; turn < 30; ++turn) api().vhViewOnMouseWheel(view, -120, 100, 75);
    return readPixelMap();
  }
  void answer(std::initializer_list<const char16_t*> texts) {
    for (const char16_t* t : texts) type(t);
  }
  void moveTo(double x, double y) {
    host.post([this, x, y] {
      api().vhViewOnMouseMove(view, static_cast<int>(std::lround(pixels.x0 + pixels.ax * x)),
                              static_cast<int>(std::lround(pixels.y0 + pixels.ay * y)));
    });
  }
  // The body the shadow renderer's file shows of the element.
  Body bodyOf(std::uint64_t handle) {
    const fs::path file = dir / "rendering.txt";
    vhChar error[256] = {};
    EXPECT_TRUE(api().vhExportShadowRenderingData(doc, file.u16string().c_str(), error));
    Body b;
    const auto facets = readRenderingText(file);
    EXPECT_TRUE(facets.has_value());
    if (!facets) return b;
    for (const TextFacet& f : *facets) {
      if (f.handle != handle) continue;
      ++b.facets;
      for (const auto& v : f.v) {
        b.x0 = std::min(b.x0, v[0]);
        b.y0 = std::min(b.y0, v[1]);
        b.x1 = std::max(b.x1, v[0]);
        b.y1 = std::max(b.y1, v[1]);
        b.top = std::max(b.top, v[2]);
      }
    }
    return b;
  }
  std::vector<std::uint64_t> selected() {
    std::vector<std::uint64_t> out;
    vhEntityData* list = api().vhGetSelectedEntities(doc);
    for (vhEntityData* r = list; r; r = r->next)
      if (r->kind != VH_KIND_LEVEL) out.push_back(r->handle);
    for (vhEntityData* r = list; r;) {
      vhEntityData* next = r->next;
      api().FreeUnmanagedItemMemory(r);
      r = next;
    }
    return out;
  }
  // A neighbouring building over (12, 1)-(16, 5), typed.
  std::uint64_t typeBuilding() {
    answer({u"12,1", u"16,1", u"16,5", u"12,5", u"VHENTER"});
    EXPECT_EQ(runOn(80, 0), 0);
    const auto made = handlesOf(VH_KIND_NEIGHBORING_BUILDING);
    return made.empty() ? 0 : made.back();
  }

  double buildingHeight = 10.0;
  double obstructionHeight = 7.0;
  double treeRadius = 2.0;
  bool chainObstructions = false;
};

void expectBody(const Body& b, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(b.x0, x0, 1e-6);
  EXPECT_NEAR(b.y0, y0, 1e-6);
  EXPECT_NEAR(b.x1, x1, 1e-6);
  EXPECT_NEAR(b.y1, y1, 1e-6);
}

TEST_F(ObstacleCommands, PolygonObstaclesAreTypedPointByPointWithTheHostsRecords) {
  drawRectangle();
  const std::uint64_t building = typeBuilding();
  ASSERT_NE(building, 0u);
  EXPECT_DOUBLE_EQ(recordOf<vhShadowNeighboringBuildingData>(building).height, 10.0);
  EXPECT_EQ(host.events.noticedOptions, (std::vector<int>{1, 1, 1, 1, 1})) << "adding points all along";
  const Body body = bodyOf(building);
  EXPECT_GT(body.facets, 0u);
  expectBody(body, 12, 1, 16, 5);
  EXPECT_NEAR(body.top, 10.0, 1e-6);

  answer({u"12,10", u"16,10", u"14,13", u"VHENTER"});
  EXPECT_EQ(runOn(89, 0), 0);
  const auto obstructions = handlesOf(VH_KIND_SIMPLE_OBSTRUCTION);
  ASSERT_EQ(obstructions.size(), 1u);
  const auto o = recordOf<vhSimpleObstructionData>(obstructions[0]);
  EXPECT_DOUBLE_EQ(o.height, 7.0);
  EXPECT_EQ(o.constrainsHeight, 0);
}

// The panel answers a height that is no usable number: the new obstruction keeps the default
// height, in the room and outside it, and the room still computes.
TEST_F(ObstacleCommands, APanelsHeightThatIsNoNumberKeepsTheDefault) {
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1.7e308}) {
    SCOPED_TRACE(bad);
    inChild([&] {
      drawRectangle();
      type(u"5,4");
      ASSERT_EQ(run(5), 0);
      ASSERT_NE(roomHandle, 0u);
      obstructionHeight = bad;
      answer({u"2,2", u"6,2", u"4,5", u"VHENTER"});
      EXPECT_EQ(runOn(89, 0), 0);
      answer({u"12,10", u"16,10", u"14,13", u"VHENTER"});
      EXPECT_EQ(runOn(89, 0), 0);
      answer({u"3,6", u"5,6", u"VHENTER"});
      EXPECT_EQ(runOn(97, 0), 0);
      const auto simple = handlesOf(VH_KIND_SIMPLE_OBSTRUCTION);
      ASSERT_EQ(simple.size(), 2u);
      for (const std::uint64_t h : simple) EXPECT_DOUBLE_EQ(recordOf<vhSimpleObstructionData>(h).height, 1.0);
      const auto advanced = handlesOf(VH_KIND_ADVANCED_OBSTRUCTION);
      ASSERT_EQ(advanced.size(), 1u);
      const auto a = recordOf<AdvancedObstructionData>(advanced[0]);
      EXPECT_DOUBLE_EQ(a.height, 1.0);
      // The room loses the triangle's 6 m² under it and the advanced obstruction's footprint.
      EXPECT_LT(netAreaOf(roomHandle), 74.69 - 5.9);
    });
  }
}

TEST_F(ObstacleCommands, AnOutlineThatEnclosesNothingIsRefusedUntilTheHostCancels) {
  struct Case {
    const char* what;
    std::vector<const char16_t*> points;
  };
  for (const Case& c : {Case{"two points", {u"12,1", u"16,1"}},
                        Case{"a bow-tie", {u"12,1", u"16,5", u"16,1", u"12,5"}}}) {
    SCOPED_TRACE(c.what);
    for (const char16_t* p : c.points) type(p);
    answer({u"VHENTER", u"VHCANCEL"});
    EXPECT_EQ(runOn(80, 0), 1);
    EXPECT_EQ(prompts(u"strVhCadErrPolygonNotSimple"), 1) << "once, in the prompt after Enter";
    EXPECT_TRUE(handlesOf(VH_KIND_NEIGHBORING_BUILDING).empty());
  }
}

// The outline's input takes Escape as a step back; once the host closed the view or the
// document in its wait nobody can answer, and the command still ends.
TEST_F(ObstacleCommands, AnOutlineWhoseViewOrDocumentTheHostClosesEndsTheCommand) {
  for (const bool document : {false, true}) {
    SCOPED_TRACE(document ? "the document" : "the view");
    inChild([&] {
      type(u"12,1");
      host.post([&] {
        if (document) {
          api().vhDestroyDocument(doc);
          doc = nullptr;
        } else {
          api().vhDestroyView(view);
        }
        view = nullptr;
      });
      host.events.commandEnded.clear();
      api().vhExeEntityCommand(doc, 80, 0);
      host.pump();
      if (document) return;
      EXPECT_EQ(host.events.commandEnded, (std::vector<int>{1}));
      EXPECT_TRUE(handlesOf(VH_KIND_NEIGHBORING_BUILDING).empty());
    });
  }
}

TEST_F(ObstacleCommands, TheFirstVertexAgainEndsTheAddingAndEnterAcceptsTheTriangle) {
  // 12.05,1 repeats the first vertex within 0.1: no fourth point, vertex selection.
  answer({u"12,1", u"16,1", u"16,5", u"12.05,1", u"VHENTER"});
  EXPECT_EQ(runOn(80, 0), 0);
  EXPECT_EQ(host.events.noticedOptions, (std::vector<int>{1, 1, 1, 1, 3}));
  const auto made = handlesOf(VH_KIND_NEIGHBORING_BUILDING);
  ASSERT_EQ(made.size(), 1u);
  const Body body = bodyOf(made[0]);
  expectBody(body, 12, 1, 16, 5);
  // A triangle's prism: two caps of one triangle and three sides of two.
  EXPECT_EQ(body.facets, 8u);

  // Escape, and typed text that is no keyword, go to vertex selection without ending the input.
  type(u"12,1");
  escape();
  answer({u"twelve", u"VHCANCEL"});
  EXPECT_EQ(runOn(80, 0), 1);
  EXPECT_EQ(host.events.noticedOptions, (std::vector<int>{1, 1, 3, 3}));
}

TEST_F(ObstacleCommands, ABalconyGoesOnTheWallUnderTheCursorAtTypedDistances) {
  ASSERT_TRUE(zoomOutAndMapPixels());
  drawRectangle();
  const auto walls = handlesOf(VH_KIND_WALL);
  ASSERT_EQ(walls.size(), 4u);
  // Off every wall nothing starts; on the first wall a typed 1 from its nearer end, then 3 along it.
  moveTo(5, 4);
  type(u"1");
  moveTo(5, 0);
  type(u"1");
  moveTo(8, 0);
  type(u"3");
  type(u"VHENTER");
  EXPECT_EQ(runOn(83, 0), 0);
  EXPECT_EQ(prompts(u"strVhCadParamBalconyStartPoint"), 3) << "two for the balcony, one answered by Enter";
  const auto balconies = handlesOf(VH_KIND_HOST_BALCONY);
  ASSERT_EQ(balconies.size(), 1u);
  const auto b = recordOf<vhShadowBalconyData>(balconies[0]);
  EXPECT_EQ(b.hostWallHandle, walls[0]);
  EXPECT_DOUBLE_EQ(b.depth, 1.2);
  // On the left of the wall's direction, from its inner face 0.15 off the centre line.
  const Body body = bodyOf(balconies[0]);
  expectBody(body, 1, 0.15, 4, 1.35);
}

TEST_F(ObstacleCommands, TreesGoAtTheTypedCentresUntilTheHostCancels) {
  // The first tree's radius changed on the panel while its centre is asked: the tree follows.
  host.post([this] {
    treeRadius = 3.0;
    api().vhSetString(doc, u"VHREADPARAMS");
  });
  answer({u"15,3", u"20,3", u"VHCANCEL"});
  EXPECT_EQ(runOn(88, 0), 1);
  const auto trees = handlesOf(VH_KIND_TREE);
  ASSERT_EQ(trees.size(), 2u);
  const auto t = recordOf<vhShadowTreeData>(trees[0]);
  EXPECT_DOUBLE_EQ(t.radius, 3.0);
  EXPECT_DOUBLE_EQ(t.height, 9.0);
  const Body body = bodyOf(trees[0]);
  EXPECT_NEAR((body.x0 + body.x1) / 2, 15.0, 1e-6);
  EXPECT_NEAR((body.y0 + body.y1) / 2, 3.0, 1e-6);
  EXPECT_NEAR(body.top, 9.0, 1e-6);
  EXPECT_NEAR(body.x1 - body.x0, 6.0, 1e-6);
}

TEST_F(ObstacleCommands, AdvancedObstructionsChainAtTheHostsChoice) {
  // Chained after the first: the second asks only for its end and starts at (5, 12); a typed
  // length goes along the preview's direction from there.
  chainObstructions = true;
  answer({u"0,12", u"5,12", u"5,17", u"VHENTER"});
  EXPECT_EQ(runOn(97, 0), 0);
  auto made = handlesOf(VH_KIND_ADVANCED_OBSTRUCTION);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(recordOf<AdvancedObstructionData>(made[0]).length, 5.0, 1e-9);
  EXPECT_NEAR(recordOf<AdvancedObstructionData>(made[1]).length, 5.0, 1e-9);
  EXPECT_EQ(prompts(u"strVhCadParamObstructionFirstPnt"), 1);

  // Unchained: Escape at the last point asks for a first point again; a typed length ("C"
  // notation) goes along the preview's direction.
  chainObstructions = false;
  answer({u"20,12", u"25,12", u"30,12"});
  escape();
  answer({u"40,12", u"2.5", u"VHENTER"});
  EXPECT_EQ(runOn(97, 0), 0);
  made = handlesOf(VH_KIND_ADVANCED_OBSTRUCTION);
  ASSERT_EQ(made.size(), 4u);
  EXPECT_NEAR(recordOf<AdvancedObstructionData>(made[2]).length, 5.0, 1e-9);
  EXPECT_NEAR(recordOf<AdvancedObstructionData>(made[3]).length, 2.5, 1e-9);
  EXPECT_EQ(prompts(u"strVhCadParamObstructionFirstPnt"), 4) << "the last one answered by Enter";
}

TEST_F(ObstacleCommands, ABuildingsOutlineIsEditedByClicksAndACancelLeavesItAsItWas) {
  ASSERT_TRUE(zoomOutAndMapPixels());
  drawRectangle();
  const std::uint64_t building = typeBuilding();
  ASSERT_NE(building, 0u);
  // Clicks land on a grid of 0.5 (a pixel is a quarter unit); the vertex pick is the tracker's.
  api().vhViewSetSnapMode(view, 1);
  api().vhViewSetSnapUnit(view, 0.5f, 0.5f);
  // Cancelled after a vertex moved: outline, height and visibility as before.
  click(16, 5);
  click(18, 7);
  type(u"VHCANCEL");
  EXPECT_EQ(runOn(82, building), 1);
  EXPECT_EQ(host.events.noticedOptions, (std::vector<int>{3, 4, 3}));
  Body body = bodyOf(building);
  EXPECT_GT(body.facets, 0u) << "shown again";
  expectBody(body, 12, 1, 16, 5);
  EXPECT_DOUBLE_EQ(recordOf<vhShadowNeighboringBuildingData>(building).height, 10.0);

  // The corner (16, 5) moved to (18, 7), the host's new height read meanwhile; the months stay.
  click(16, 5);
  click(18, 7);
  host.post([this] {
    buildingHeight = 12.0;
    api().vhSetString(doc, u"VHREADPARAMS");
  });
  type(u"VHENTER");
  EXPECT_EQ(runOn(82, building), 0);
  body = bodyOf(building);
  expectBody(body, 12, 1, 18, 7);
  EXPECT_NEAR(body.top, 12.0, 1e-6);
  const auto record = recordOf<vhShadowNeighboringBuildingData>(building);
  EXPECT_DOUBLE_EQ(record.height, 12.0);
  EXPECT_EQ(record.monthsPresenceProfile, kEveryMonth);
  EXPECT_EQ(selected(), (std::vector<std::uint64_t>{building}));

  // Down to two points by deleting selected vertices: Enter no longer accepts, without a message.
  click(18, 7);
  type(u"VHDELETE");
  click(12, 5);
  type(u"VHDELETE");
  answer({u"VHENTER", u"VHCANCEL"});
  EXPECT_EQ(runOn(82, building), 1);
  EXPECT_EQ(prompts(u"strVhCadErrPolygonNotSimple"), 0);
  expectBody(bodyOf(building), 12, 1, 18, 7);
  // A point put into the bottom edge, then one on a vertex: dropped, the edit stays in adding.
  answer({u"SIMPLECLOSEDPOLYGONPOINTS", u"15,0", u"12,1", u"VHENTER"});
  EXPECT_EQ(runOn(82, building), 0);
  EXPECT_EQ(host.events.noticedOptions, (std::vector<int>{3, 2, 1, 1}));
  expectBody(bodyOf(building), 12, 0, 18, 7);
  // A corner moved so that the outline crosses itself: Enter keeps the edit going, silently.
  click(18, 7);
  click(14, -2);
  answer({u"VHENTER", u"VHCANCEL"});
  EXPECT_EQ(runOn(82, building), 1);
  EXPECT_EQ(host.events.noticedOptions, (std::vector<int>{3, 4, 3, 3}));
  EXPECT_EQ(prompts(u"strVhCadErrPolygonNotSimple"), 0);
  expectBody(bodyOf(building), 12, 0, 18, 7);
  EXPECT_EQ(runOn(82, handlesOf(VH_KIND_WALL)[0]), 2) << "a wall is no building";
}

TEST_F(ObstacleCommands, TheHostsRecordChangesABuildingsHeight) {
  const std::uint64_t building = typeBuilding();
  ASSERT_NE(building, 0u);
  buildingHeight = 4.5;
  EXPECT_EQ(runOn(81, building), 0);
  EXPECT_DOUBLE_EQ(recordOf<vhShadowNeighboringBuildingData>(building).height, 4.5);
  EXPECT_NEAR(bodyOf(building).top, 4.5, 1e-6);
  EXPECT_EQ(runOn(84, building), 2) << "a building is no balcony";
}

}  // namespace
