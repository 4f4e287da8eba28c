// Roofs inserted and edited by the host through the loaded library, on the 10 x 8 rectangle of
// 0.3 walls: a simple roof drawn line by line with the panel's slope data, its outline edited,
// its division lines drawn; a curved roof on a typed base point and direction; a skylight on a
// slope of the roof and a dormer on the selected roof; the roof's record edited.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "entity_insertion_fixture.h"
#include "vhcad/vh_entity_records.h"

namespace {

// The command's kind-4 record while a roof is drawn.
constexpr std::size_t kSlopeAngle = 32, kSloped = 40, kStructure = 12, kThickness = 16;

class RoofCommands : public EntityInsertion {
protected:
  // Roof structure 1, 0.3 thick; skylight glazing 7.
  void addStructures() override {
    catalogue.add(1, 4, 401).opaque(0.3);
    catalogue.add(7, 6, 607);
  }
  void SetUp() override {
    EntityInsertion::SetUp();
    drawRectangle();
    // Zoomed out until the storey is in the view, then in about its middle until the lines lie
    // well apart.
    for (int turn = 0; turn < 26; ++turn) api().vhViewOnMouseWheel(view, -120, 100, 75);
    ASSERT_TRUE(readPixelMap());
    for (int turn = 0; turn < 60 && std::fabs(pixels.ax) < 10.0; ++turn)
      wheel(120, static_cast<int>(std::lround(pixels.x0 + pixels.ax * 5.0)),
            static_cast<int>(std::lround(pixels.y0 + pixels.ay * 4.0)));
    ASSERT_TRUE(readPixelMap());
    // The panel: walls as the fixture's; roofs at 2.7 under their slopes, structure 1, each line
    // sloped at 30 degrees unless a test says otherwise; a curved roof of two 4 m runs, 10 long.
    const auto walls = host.events.onElementData;
    host.events.onElementData = [this, walls](vhEntityData* r) {
      auto* p = static_cast<std::uint8_t*>(r->payload);
      if (r->kind == VH_KIND_ROOF_STANDARD) {
        put(p, 0, 2.7);
        p[8] = 1;
        put(p, kStructure, std::int32_t{1});
        put(p, kThickness, 0.3);
        put(p, kSlopeAngle, slopeAngle);
        p[kSloped] = sloped;
      } else if (r->kind == VH_KIND_CURVED_ROOF) {
        auto* c = static_cast<vhCurvedRoofParams*>(r->payload);
        c->facetWidth = 1.0;
        c->middleRun = 4.0;
        c->endRun = 4.0;
        c->length = 10.0;
        c->startHeight = 3.0;
        c->middleHeight = 5.0;
        c->endHeight = 3.0;
        c->structureNumber = 1;
        c->thickness = 0.3;
      } else if (r->kind == VH_KIND_SKYLIGHT) {
        auto* s = static_cast<vhSkylightParams*>(r->payload);
        s->structureNumber = 7;
        s->width = 1.0;
        s->ownWidth = 1;
        s->length = 1.2;
        s->ownLength = 1;
        p[48] = anchorMode;
      } else if (r->kind == VH_KIND_SAW_TOOTH_ROOF) {
        auto* t = static_cast<vhSawToothRoofParams*>(r->payload);
        t->toothCount = 1;
        t->toothWidth = 2.0;
        t->toothGap = 1.0;
        t->toothLength = 3.0;
        t->face1.slopeAngle = 30.0;
        t->face2.slopeAngle = 60.0;
        t->face1.thickness = t->face2.thickness = t->end1.thickness = t->end2.thickness = 0.2;
      } else if (r->kind == VH_KIND_DORMER) {
        auto* d = static_cast<vhDormerParams*>(r->payload);
        d->roofStructure = 1;
        d->roofThickness = 0.2;
        d->roofSlopeAngle = 30.0;
        d->wallThickness = 0.2;
        d->width = 2.0;
        d->frontHeight = 1.0;
      } else {
        walls(r);
      }
    };
    host.events.onOptionsRequest = [this](vhEntityOptions* o) {
      if (o->kind == 4) o->options[1] = divisionAction;
      if (o->kind == VH_KIND_SKYLIGHT) o->options[0] = askRotation;
      if (o->kind == VH_KIND_SAW_TOOTH_ROOF) o->options[0] = askDirection;
    };
  }
  template <class T>
  static void put(std::uint8_t* p, std::size_t offset, T value) {
    std::memcpy(p + offset, &value, sizeof value);
  }
  int runOn(int code, std::uint64_t handle) {
    host.events.commandEnded.clear();
    EXPECT_TRUE(api().vhExeEntityCommand(doc, code, handle));
    EXPECT_EQ(host.queuedActions(), 0u) << "answers left over";
    host.pump();
    return host.events.commandEnded.empty() ? -1 : host.events.commandEnded.back();
  }
  // The roof's slope items: their sloped flags and angles, and the number of their sub-slopes.
  struct RoofShape {
    std::vector<int> sloped;
    int subSlopes = 0;
    double elevation = 0.0;
  };
  RoofShape shapeOf(std::uint64_t roof) {
    RoofShape shape;
    vhEntityData* r = api().vhGetEntityData(doc, roof);
    if (r == nullptr || r->kind != VH_KIND_ROOF_STANDARD) return shape;
    const auto* data = static_cast<const vhRoofData*>(r->payload);
    shape.elevation = data->elevationMeasure;
    for (const vhEntityData* s = data->slopes; s; s = s->next) {
      const auto* slope = static_cast<const vhRoofSlopeData*>(s->payload);
      shape.sloped.push_back(slope->sloped);
      for (const vhEntityData* sub = slope->subSlopeChain; sub; sub = sub->next) ++shape.subSlopes;
    }
    api().FreeUnmanagedItemMemory(r);
    return shape;
  }
  // The roof over the walls' outer faces, drawn by typed points, every line sloped at 30.
  std::uint64_t drawRoof() {
    for (const char16_t* p : {u"-0.15,-0.15", u"10.15,-0.15", u"10.15,8.15", u"-0.15,8.15", u"-0.15,-0.15"}) type(p);
    type(u"VHENTER");
    EXPECT_EQ(run(6), 0);
    const std::vector<std::uint64_t> roofs = handlesOf(VH_KIND_ROOF_STANDARD);
    return roofs.size() == 1 ? roofs.front() : 0;
  }
  // A cursor move to the drawing point, then a left click there.
  void moveAndClick(double x, double y) {
    host.post([this, x, y] {
      const int px = static_cast<int>(std::lround(pixels.x0 + pixels.ax * x));
      const int py = static_cast<int>(std::lround(pixels.y0 + pixels.ay * y));
      api().vhViewOnMouseMove(view, px, py);
    });
    click(x, y);
  }

  // The sum of the slopes' top areas (the footprint's plan area over cos 30 for a roof of 30).
  double topArea(std::uint64_t roof) {
    double sum = 0.0;
    vhEntityData* r = api().vhGetEntityData(doc, roof);
    if (r == nullptr) return -1.0;
    for (const vhEntityData* s = static_cast<const vhRoofData*>(r->payload)->slopes; s; s = s->next)
      sum += static_cast<const vhRoofSlopeData*>(s->payload)->topArea;
    api().FreeUnmanagedItemMemory(r);
    return sum;
  }
  std::vector<std::uint64_t> selected() {
    std::vector<std::uint64_t> out;
    for (vhEntityData* r = api().vhGetSelectedEntities(doc); r;) {
      vhEntityData* next = r->next;
      if (r->kind != VH_KIND_LEVEL) out.push_back(r->handle);
      api().FreeUnmanagedItemMemory(r);
      r = next;
    }
    return out;
  }
  // A dormer 2 wide, 1 high at the front, placed at the point on the selected roof.
  void placeDormer(std::uint64_t roof, const char16_t* at) {
    api().vhZoomAndSelectEntity(view, roof);
    type(at);
    type(u"VHCANCEL");
    EXPECT_EQ(run(10), 1);
  }

  double slopeAngle = 30.0;
  std::uint8_t sloped = 1;
  std::uint8_t divisionAction = 1;
  std::uint8_t askRotation = 0;
  std::uint8_t askDirection = 1;
  std::uint8_t anchorMode = 0;
};

constexpr double kFootprintArea = 10.3 * 8.3;

TEST_F(RoofCommands, ARoofDrawnLineByLineTakesThePanelsSlopes) {
  const std::uint64_t roof = drawRoof();
  ASSERT_NE(roof, 0u);
  const RoofShape shape = shapeOf(roof);
  EXPECT_EQ(shape.sloped, (std::vector<int>{1, 1, 1, 1}));  // a hip roof
  EXPECT_DOUBLE_EQ(shape.elevation, 2.7);
  EXPECT_NEAR(topArea(roof), kFootprintArea / std::cos(std::numbers::pi / 6.0), 1e-6);
  // The host was told the mode before every prompt: a first point, then the chain's next ones.
  const std::vector<int> modes(host.events.noticedOptions.end() - 6, host.events.noticedOptions.end());
  EXPECT_EQ(modes, (std::vector<int>{1, 2, 2, 2, 2, 2}));
}

// The north-east corner moved 2 east: the east line's end and the north line's start dragged
// there by their grips. A line moved alone would leave the outline open, which Enter refuses.
TEST_F(RoofCommands, TheOutlineEditMovesACornerByTheGripsOfItsTwoLines) {
  const std::uint64_t roof = drawRoof();
  ASSERT_NE(roof, 0u);
  moveAndClick(10.15, 5.0);   // selects the east line
  moveAndClick(10.15, 8.15);  // takes its grip at the corner
  moveAndClick(12.15, 8.15);
  moveAndClick(7.0, 8.15);    // the north line
  moveAndClick(10.15, 8.15);
  moveAndClick(12.15, 8.15);
  type(u"VHENTER");
  EXPECT_EQ(runOn(36, roof), 0);
  EXPECT_NEAR(topArea(roof), (kFootprintArea + 8.3) / std::cos(std::numbers::pi / 6.0),
              8.3 / std::fabs(pixels.ax));  // the clicks land on whole pixels
  EXPECT_EQ(selected(), (std::vector<std::uint64_t>{roof}));
  EXPECT_EQ(handlesOf(VH_KIND_ROOF_STANDARD).size(), 1u);
}

// What ends an edit early: a keyword that cancels leaves the roof as it was; Delete without a
// selected line and Escape while drawing change nothing that Enter would not accept.
TEST_F(RoofCommands, EditInputsThatChangeNothing) {
  const std::uint64_t roof = drawRoof();
  ASSERT_NE(roof, 0u);
  const double before = topArea(roof);
  struct Case {
    const char* name;
    std::vector<const char16_t*> answers;
    bool escapeAfterFirst;
    int status;
    std::vector<int> modes;  // the last modes the host was told
  };
  const Case cases[] = {
      {"delete without a selection", {u"VHDELETE", u"VHENTER"}, false, 0, {3, 3}},
      // Escape while drawing goes back to a first point: the next point starts a new chain.
      {"escape while drawing", {u"ROOFSIMPLELINES", u"20,20"}, true, 1, {3, 1, 2, 1}},
      {"cancel after moving a line", {u"ROOFSIMPLELINES", u"30,0", u"31,0", u"VHCANCEL"}, false, 1, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.events.noticedOptions.clear();
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      type(c.answers[i]);
      if (c.escapeAfterFirst && i + 1 == c.answers.size()) {
        escape();
        type(u"VHCANCEL");
      }
    }
    EXPECT_EQ(runOn(36, roof), c.status);
    const auto& seen = host.events.noticedOptions;
    ASSERT_GE(seen.size(), c.modes.size());
    EXPECT_EQ(std::vector<int>(seen.end() - static_cast<std::ptrdiff_t>(c.modes.size()), seen.end()), c.modes);
    EXPECT_NEAR(topArea(roof), before, 1e-9);
    EXPECT_EQ(handlesOf(VH_KIND_ROOF_STANDARD).size(), 1u);
  }
}

TEST_F(RoofCommands, ACurvedRoofOnATypedBasePointAndDirection) {
  type(u"20,0");
  type(u"20,5");
  EXPECT_EQ(run(9), 0);
  const std::vector<std::uint64_t> roofs = handlesOf(VH_KIND_CURVED_ROOF);
  ASSERT_EQ(roofs.size(), 1u);
  vhEntityData* r = api().vhGetEntityData(doc, roofs.front());
  ASSERT_NE(r, nullptr);
  const auto* params = static_cast<const vhCurvedRoofParams*>(r->payload);
  EXPECT_DOUBLE_EQ(params->length, 10.0);
  EXPECT_GT(params->startSideArea + params->endSideArea, 8.0 * 10.0);
  api().FreeUnmanagedItemMemory(r);
}

TEST_F(RoofCommands, ASkylightOnASlopeAndADormerOnTheSelectedRoof) {
  const std::uint64_t roof = drawRoof();
  ASSERT_NE(roof, 0u);
  type(u"5,1.5");
  type(u"VHENTER");
  EXPECT_EQ(run(7), 0);
  const std::vector<std::uint64_t> skylights = handlesOf(VH_KIND_SKYLIGHT);
  ASSERT_EQ(skylights.size(), 1u);
  vhEntityData* r = api().vhGetEntityData(doc, skylights.front());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<const vhSkylightParams*>(r->payload)->hostRoofHandle, roof);
  api().FreeUnmanagedItemMemory(r);

  // Nothing selected: no dormer, and the host is told why.
  api().vhZoomAndSelectEntity(view, 0);
  EXPECT_EQ(run(10), 2);
  placeDormer(roof, u"5,0.6");
  EXPECT_EQ(handlesOf(VH_KIND_DORMER).size(), 1u);
}

// A division line across the roof cuts its slopes into sub-slopes; one that crosses a dormer
// at 45 degrees is refused at Enter (the host then cancels: the roof is as it was), one that
// touches its outline at 10 degrees is kept; clearing takes them all away.
TEST_F(RoofCommands, DivisionLinesAndTheDormersTheyMayNotCut) {
  const std::uint64_t roof = drawRoof();
  ASSERT_NE(roof, 0u);
  type(u"-1,2");
  type(u"-1,2");  // the same point again: no line
  type(u"11,2");
  type(u"VHENTER");
  EXPECT_EQ(runOn(98, roof), 0);
  const int divided = shapeOf(roof).subSlopes;
  EXPECT_GE(divided, 4);  // the south slope in two, the east and west slopes in two each

  divisionAction = 3;
  EXPECT_EQ(runOn(98, roof), 0);
  EXPECT_EQ(shapeOf(roof).subSlopes, 0);

  placeDormer(roof, u"5,0.6");
  divisionAction = 1;
  // Across the dormer's front at 45 degrees: refused, then cancelled.
  type(u"3,-0.5");
  type(u"6,2.5");
  type(u"VHENTER");
  type(u"VHCANCEL");
  EXPECT_EQ(runOn(98, roof), 1);
  EXPECT_EQ(shapeOf(roof).subSlopes, 0);
  // Up to the middle of its front at 10 degrees: kept (a refusal would leave the cancel to end).
  const double t = std::tan(10.0 * std::numbers::pi / 180.0);
  const std::string start = "0," + std::to_string(0.6 - 5.0 * t);
  type(std::u16string(start.begin(), start.end()).c_str());
  type(u"5,0.6");
  type(u"VHENTER");
  type(u"VHCANCEL");
  host.events.commandEnded.clear();
  EXPECT_TRUE(api().vhExeEntityCommand(doc, 98, roof));
  EXPECT_EQ(host.events.commandEnded, (std::vector<int>{0}));
  EXPECT_EQ(host.queuedActions(), 1u);
}

// One placement of a saw-tooth roof (8) or a skylight (7) after the answers, then Enter at the
// next location prompt: how many were placed and how often the second pick was asked.
struct PlacementCase {
  const char* name;
  int code;
  std::vector<const char16_t*> answers;
  std::uint8_t secondPick;  // the host's answer to "VHREADOPTIONS"
  int placed;
  int secondPrompts;
};

class RoofPlacements : public RoofCommands {
protected:
  void play(const PlacementCase& c) {
    SCOPED_TRACE(c.name);
    const std::uint8_t kind = c.code == 8 ? VH_KIND_SAW_TOOTH_ROOF : VH_KIND_SKYLIGHT;
    const std::size_t before = handlesOf(kind).size();
    askDirection = askRotation = c.secondPick;
    anchorMode = 3;  // what the host's panel holds; the tracker reads it at "VHREADPARAMS" only
    host.events.prompts.clear();
    for (const char16_t* a : c.answers) type(a);
    type(u"VHENTER");
    EXPECT_EQ(run(c.code), 0);
    EXPECT_EQ(static_cast<int>(handlesOf(kind).size() - before), c.placed);
    EXPECT_EQ(prompts(c.code == 8 ? u"strVhCadParamSawToothRoofDirection" : u"strVhCadParamSkylightDirection"),
              c.secondPrompts);
  }
};

TEST_F(RoofPlacements, SawToothRoofsOnAFlatRoof) {
  sloped = 0;
  ASSERT_NE(drawRoof(), 0u);
  const PlacementCase cases[] = {
      {"no direction asked: placed at once", 8, {u"VHREADOPTIONS", u"3,3"}, 0, 1, 0},
      {"off every roof: the location again", 8, {u"50,50"}, 1, 0, 0},
      {"a typed direction of -1.5708", 8, {u"3,6", u"-1.5708"}, 1, 1, 1},
  };
  for (const PlacementCase& c : cases) play(c);
}

// Near the eave a skylight centred on the cursor does not fit; held by the corner of anchor mode
// 3 it lies uphill of the cursor and does; the next one is centred again.
TEST_F(RoofPlacements, SkylightsOnASlope) {
  ASSERT_NE(drawRoof(), 0u);
  const PlacementCase cases[] = {
      {"held by its centre off the slope", 7, {u"5,-0.1"}, 0, 0, 0},
      {"held by the corner of anchor mode 3", 7, {u"VHREADPARAMS", u"5,-0.1", u"5,-0.1"}, 0, 1, 0},
      {"turned by a typed 7", 7, {u"VHREADOPTIONS", u"5,1.5", u"7"}, 1, 1, 1},
      {"turned by a typed -1", 7, {u"VHREADOPTIONS", u"5,1.5", u"-1"}, 1, 1, 1},
  };
  for (const PlacementCase& c : cases) play(c);
}

TEST_F(RoofCommands, TheRoofsRecordChangesItsElevation) {
  const std::uint64_t roof = drawRoof();
  ASSERT_NE(roof, 0u);
  host.events.onElementData = [this, roof](vhEntityData* r) {
    vhEntityData* own = api().vhGetEntityData(doc, roof);
    ASSERT_NE(own, nullptr);
    std::memcpy(r->payload, own->payload, offsetof(vhRoofData, slopes));
    api().FreeUnmanagedItemMemory(own);
    static_cast<vhRoofData*>(r->payload)->elevationMeasure = 3.2;
  };
  EXPECT_EQ(runOn(22, roof), 0);
  EXPECT_DOUBLE_EQ(shapeOf(roof).elevation, 3.2);
}

// With the document's reference point option the point shows at the first line's middle; moved
// outside the outline, Enter is refused until the host cancels.
class RoofReferencePoint : public RoofCommands {
protected:
  void SetUp() override {
    options.roofReferenceCheck = 1;
    docOptions = &options;
    RoofCommands::SetUp();
  }
  vhDocOptions options{};
};

TEST_F(RoofReferencePoint, EnterIsRefusedWhileThePointLiesOutside) {
  const std::uint64_t roof = drawRoof();
  ASSERT_NE(roof, 0u);
  moveAndClick(5.0, -0.15);  // the point, nearer than the line under it
  moveAndClick(5.0, -0.15);  // its grip
  moveAndClick(5.0, -3.0);
  type(u"VHENTER");
  type(u"VHCANCEL");
  EXPECT_EQ(runOn(36, roof), 1);
  moveAndClick(5.0, -0.15);
  moveAndClick(5.0, -0.15);
  moveAndClick(5.0, 3.0);
  type(u"VHENTER");
  EXPECT_EQ(runOn(36, roof), 0);
}

}  // namespace
