// The roof-guest base: its direction kept unit or zero, its log with and without a host, its
// filing by version; and the thermal-bridge bands around a roof opening, counted and placed on a
// unit square and told apart by the colours of their bridges.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "elements_test_support.h"
#include "od/db/OdDbMemoryFiler.h"
#include "roof_fixture.h"
#include "roofs/opening_thermal_bridges.h"
#include "roofs/vh_roof_guest_obj.h"
#include "structures/vh_str_trasp.h"

namespace {

// Adds the guest class to the roof classes. TearDown takes the drawing down first, so guests
// stored in it are gone before their class is unregistered.
class RoofGuest : public RoofFixture {
protected:
  void SetUp() override {
    RoofFixture::SetUp();
    VhRoofGuestObj::rxInit();
  }
  void TearDown() override {
    RoofFixture::TearDown();
    VhRoofGuestObj::rxUninit();
  }
};

// (3, 4) has length 5 and is stored as (0.6, 0.8). The vector of length 1e-12 counts as too short
// to normalise and is stored as given; the tolerance of 1e-15 is fine enough to tell it from zero.
TEST_F(RoofGuest, DirectionIsUnitOrZero) {
  struct Case {
    OdGeVector2d given, stored;
  };
  const Case cases[] = {{{3, 4}, {0.6, 0.8}}, {{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{0, -1e-12}, {0, -1e-12}}};
  for (const Case& c : cases) {
    VhRoofGuestObjPtr guest = VhRoofGuestObj::createObject();
    guest->setDirection(c.given);
    EXPECT_NEAR(guest->direction().x, c.stored.x, 1e-15) << c.given.x << " " << c.given.y;
    EXPECT_NEAR(guest->direction().y, c.stored.y, 1e-15) << c.given.x << " " << c.given.y;
  }
}

// The host is logged as its handle in hexadecimal followed by the same value in decimal, so a
// handle 2F would read "2F (47)". Without a host the text is "(null)" and the number 0.
TEST_F(RoofGuest, LogNamesTheHostInFull) {
  VhRoofGuestObjPtr guest = VhRoofGuestObj::createObject();
  std::ostringstream alone;
  guest->writeXml(alone);
  EXPECT_NE(alone.str().find("<host id=\"(null) (0)\"/>"), std::string::npos) << alone.str();
  EXPECT_NE(alone.str().find("<location x=\"0.0000000000\" y=\"0.0000000000\"/>"), std::string::npos);

  const OdDbObjectId roofId = addRoof({{0, 0}, {10, 0}, {10, 8}, {0, 8}}, {30, 30, 30, 30});
  guest->setHost(roofId);
  // Length 2 on purpose: the log below must show y as 1, the normalised value, not the one given.
  guest->setDirection(OdGeVector2d(0, 2));
  std::ostringstream hosted;
  guest->writeXml(hosted);
  const std::string handle = roofId.getHandle().ascii().toUtf8();
  const std::string expected =
      "<host id=\"" + handle + " (" + std::to_string(static_cast<OdUInt64>(roofId.getHandle())) + ")\"/>";
  EXPECT_NE(hosted.str().find(expected), std::string::npos) << hosted.str();
  EXPECT_NE(hosted.str().find("<direction x=\"0.0000000000\" y=\"1.0000000000\"/>"), std::string::npos);
}

TEST_F(RoofGuest, FilingByVersion) {
  const OdDbObjectId roofId = addRoof({{0, 0}, {10, 0}, {10, 8}, {0, 8}}, {30, 30, 30, 30});
  VhRoofGuestObjPtr guest = VhRoofGuestObj::createObject();
  guest->setHost(roofId);
  guest->setDirection(OdGeVector2d(3, 4));
  const OdDbObjectId id = appendToModelSpace(d.db, guest);
  // Letting go of the pointer closes the new object, so that it can be opened again by its id
  // below.
  guest.release();
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  VhRoofGuestObj::cast(id.openObject().get())->dwgOutFields(&out);
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(out.buffer());
  VhRoofGuestObjPtr back = VhRoofGuestObj::createObject();
  ASSERT_EQ(back->dwgInFields(&in), eOk);
  EXPECT_EQ(back->hostId(), roofId);
  EXPECT_TRUE(back->direction().isEqualTo(OdGeVector2d(0.6, 0.8)));

  // Hand-written records: the selectable part, then the version and what it holds.
  for (const OdInt16 version : {OdInt16(0), OdInt16(2)}) {
    // Both records end right after the version number. Version 0 must therefore be accepted
    // without reading a host or direction, and version 2 refused before any field is changed.
    OdDbMemoryFiler w(OdDb::kCopyFiler, d.db);
    VhRoofGuestObj::cast(id.openObject().get())->VhSelectableObj::dwgOutFields(&w);
    w.wrInt16(version);
    OdDbMemoryFiler r(OdDb::kCopyFiler, d.db);
    r.attach(w.buffer());
    VhRoofGuestObjPtr kept = VhRoofGuestObj::createObject();
    // A direction set beforehand shows whether the reader touches it: it must survive both the
    // accepted and the refused record.
    kept->setDirection(OdGeVector2d(1, 0));
    EXPECT_EQ(kept->dwgInFields(&r), version == 0 ? eOk : eMakeMeProxy) << version;
    EXPECT_TRUE(kept->hostId().isNull());
    EXPECT_TRUE(kept->direction().isEqualTo(OdGeVector2d(1, 0)));
  }
}

// --- the bands

struct BandCase {
  // Also the suffix of the generated test's name, so it may hold only letters, digits and
  // underscores, and must be unique in the table.
  const char* name;
  int mode;
  // The first three are structure numbers that the test puts into the glazing's jamb, sill and
  // lintel bridges, 0 meaning no bridge; rangeMode goes into its shape field.
  int perimeter, first, second, rangeMode;
  double depth;
  OpeningEdgeRanges ranges;
  // Counts every polygon drawn, not just bands: with a depth each drawn edge adds a reveal, so
  // four edges give 8.
  int polygons;
  // The colour word of each band, edge by edge (0 where none is drawn).
  std::vector<OdUInt32> bandColours;
};

// Colour words, red in the low byte.
constexpr OdUInt32 kPerimeter = 0x0000FF, kFirst = 0x00FF00, kSecond = 0xFF0000;

// In {2, 2, 0, 0} the first pair gives edge 2 to the first bridge and the second pair gives edge 0
// to the second; the remaining edges fall to the perimeter bridge, or stay empty if it is 0. Range
// mode 1 ignores both ranges and mode 2 keeps only the first, while -1 stands for no edge.
const BandCase kBandCases[] = {
    {"perimeter_only_flat", 5, 1, 0, 0, 0, 0.0, {2, 2, 0, 0}, 4, {kPerimeter, kPerimeter, kPerimeter, kPerimeter}},
    {"perimeter_only_deep", 5, 1, 0, 0, 0, 0.05, {2, 2, 0, 0}, 8, {kPerimeter, kPerimeter, kPerimeter, kPerimeter}},
    {"both_ranges", 6, 1, 2, 3, 0, 0.0, {2, 2, 0, 0}, 4, {kSecond, kPerimeter, kFirst, kPerimeter}},
    {"range_mode_1_keeps_perimeter", 7, 1, 2, 3, 1, 0.0, {2, 2, 0, 0}, 4, {kPerimeter, kPerimeter, kPerimeter, kPerimeter}},
    {"range_mode_2_first_only", 8, 1, 2, 3, 2, 0.0, {2, 2, 0, 0}, 4, {kPerimeter, kPerimeter, kFirst, kPerimeter}},
    {"no_perimeter_only_ranges", 5, 0, 2, 3, 0, 0.0, {2, 2, 0, 0}, 2, {kSecond, 0, kFirst, 0}},
    {"ranges_none", 5, 0, 2, 3, 0, 0.0, {-1, -1, -1, -1}, 0, {0, 0, 0, 0}},
    {"no_bridge", 5, 0, 0, 0, 0, 0.0, {2, 2, 0, 0}, 0, {0, 0, 0, 0}},
    {"not_a_bridge_mode", 4, 1, 2, 3, 0, 0.0, {2, 2, 0, 0}, 0, {0, 0, 0, 0}},
};

class OpeningBands : public RoofGuest, public ::testing::WithParamInterface<BandCase> {};

// Records the polygons with the true colour in force.
class ColouredPolygons : public RecordingGeometry {
public:
  // The traits are borrowed, not owned, so they must outlive the recorder; the test declares them
  // first for that reason.
  explicit ColouredPolygons(const RecordingTraits* t) : RecordingGeometry(t), t_(t) {}
  void polygon(OdInt32 n, const OdGePoint3d* pts) override {
    // Each call adds one polygon and one colour, so colours[k] belongs to polygons[k].
    RecordingGeometry::polygon(n, pts);
    const OdCmEntityColor c = t_->trueColor();
    // Packed in the layout of the constants above: pure red becomes 0x0000FF, which equals
    // kPerimeter.
    colours.push_back(OdUInt32(c.red()) | (OdUInt32(c.green()) << 8) | (OdUInt32(c.blue()) << 16));
  }
  std::vector<OdUInt32> colours;

private:
  const RecordingTraits* t_;
};

TEST_P(OpeningBands, CountsAndColours) {
  const BandCase& c = GetParam();
  // Structures 1, 2 and 3 each get a colour of their own, so the colour of a band tells which
  // bridge number it was drawn from.
  d.host.add(plainStructure(1, 7, 1, static_cast<int>(kPerimeter)));
  d.host.add(plainStructure(2, 7, 1, static_cast<int>(kFirst)));
  d.host.add(plainStructure(3, 7, 1, static_cast<int>(kSecond)));
  VhStrTrasp glazing(7, 7, OdString(u"glazing"), 0, 1, 6, 1.0);
  glazing.jambBridgeNumber = c.perimeter;
  glazing.sillBridgeNumber = c.first;
  glazing.lintelBridgeNumber = c.second;
  glazing.shape = static_cast<OdUInt32>(c.rangeMode);
  // A unit square counter-clockwise about +Z at drawing coordinates.
  const double x = 5e5, y = 5e6;
  const std::vector<OdGePoint3d> square = {{x, y, 3}, {x + 1, y, 3}, {x + 1, y + 1, 3}, {x, y + 1, 3}};
  RecordingTraits traits;
  ColouredPolygons geometry(&traits);
  drawOpeningThermalBridges(d.db, traits, geometry, c.mode, &glazing, square, c.ranges, c.depth, true);
  ASSERT_EQ(static_cast<int>(geometry.polygons.size()), c.polygons);
  // The bands are the last polygon of each edge that draws; check them edge by edge.
  std::size_t k = 0;
  // k walks the recorded polygons while edge walks the square, and an edge without a band leaves k
  // where it is. For no_perimeter_only_ranges edge 0 is polygon 0 and edge 2 is polygon 1; for
  // perimeter_only_deep the bands are polygons 1, 3, 5 and 7.
  for (std::size_t edge = 0; edge < 4; ++edge) {
    if (c.bandColours[edge] == 0) continue;
    if (c.depth > 0.0) ++k;  // the reveal first
    // An assertion rather than an expectation, because the next line indexes with k.
    ASSERT_LT(k, geometry.colours.size());
    EXPECT_EQ(geometry.colours[k], c.bandColours[edge]) << "edge " << edge;
    ++k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningBands, ::testing::ValuesIn(kBandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the shape of a band, which the cases above leave open, near the origin and at large
// offsets, where lost digits would move the corners.
TEST_F(RoofGuest, BandLiesOutsideTheSquareAboveIt) {
  VhStrTrasp glazing(7, 7, OdString(u"glazing"), 0, 1, 6, 1.0);
  glazing.jambBridgeNumber = 1;
  for (const double offset : {0.0, 5e6, 1e7}) {
    const std::vector<OdGePoint3d> square = {
        {offset, offset, 0}, {offset + 1, offset, 0}, {offset + 1, offset + 1, 0}, {offset, offset + 1, 0}};
    RecordingTraits traits;
    RecordingGeometry geometry(&traits);
    // With a depth of 0 no reveal is drawn, so there is one polygon per edge and polygon 0 is the
    // band of edge 0.
    drawOpeningThermalBridges(d.db, traits, geometry, 5, &glazing, square, {}, 0.0, false);
    ASSERT_EQ(geometry.polygons.size(), 4u);
    // Edge 0 runs along y = 0: its band from (0, 0) to (1, 0) out to the mitred corners 0.05 away.
    const std::vector<OdGePoint3d>& band = geometry.polygons[0];
    ASSERT_EQ(band.size(), 4u);
    // At each corner both adjoining edges move out by 0.05, so the outer corner shifts by 0.05 in
    // x and in y: (0, 0) goes to (-0.05, -0.05) and (1, 0) to (1.05, -0.05). The whole band lies
    // 0.006 above the square.
    const OdGePoint3d expected[4] = {{offset, offset, 0.006},
                                     {offset - 0.05, offset - 0.05, 0.006},
                                     {offset + 1.05, offset - 0.05, 0.006},
                                     {offset + 1, offset, 0.006}};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(band[i].isEqualTo(expected[i], OdGeTol(1e-6))) << offset << " corner " << i << ": " << band[i].x
                                                                   << " " << band[i].y << " " << band[i].z;
    EXPECT_EQ(traits.trueColor().red(), 200);
  }
}

}  // namespace
