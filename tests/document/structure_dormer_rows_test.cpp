// Dormers against the catalogue: what the re-application writes into a dormer's record (its roof
// and wall thicknesses, its window's sizes, the numbers the catalogue lacks made -1) and the
// notices of the check by the document's options, with the window's among them only for a dormer
// with a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "roofs/vh_dormer_obj.h"
#include "roof_guest_rows_fixture.h"

namespace {

// Puts one dormer record at a time against the fixture's catalogue and compares what comes out.
// ReApplication looks at the record returned by applied(), CheckNotices at the list of notice
// numbers returned by check(). Both start from inLine(), a record whose numbers the catalogue
// accepts, and change only what a case is about, so a difference in the result comes from that
// change.
class DormerStructureRows : public RoofGuestStructureRows<VhDormerObj, vhDormerParams, 27, 11> {
protected:
  // Every reference in line with the catalogue, a window of curtain-wall glazing 9.
  static vhDormerParams inLine() {
    // Fields not set below start at zero, so ownWindowWidth and ownWindowHeight are off until a
    // case turns them on.
    vhDormerParams p{};
    p.roofStructure = 4;
    p.roofThickness = 0.25;
    p.roofSlopeAngle = 40.0;
    p.wallStructure = 1;
    p.wallThickness = 0.2;
    p.width = 2.4;
    p.frontHeight = 1.0;
    for (std::int32_t* n : {&p.rightRoofShadowStructure, &p.leftRoofShadowStructure, &p.frontShadowStructure,
                            &p.leftCheekShadowStructure, &p.rightCheekShadowStructure, &p.windowShadowStructure})
      *n = 4;
    for (std::int32_t* n : {&p.roofFrontEdgeBridge, &p.frontTopEdgeBridge, &p.frontBottomTotalBridge,
                            &p.frontBottomEdgeBridge, &p.roofEaveBridge, &p.cheekTopEdgeBridge,
                            &p.cheekBottomTotalBridge, &p.cheekBottomEdgeBridge, &p.windowBridge})
      *n = 7;
    p.hasWindow = 1;
    p.windowStructure = 9;
    p.windowWidth = 1.2;
    p.windowHeight = 0.8;
    p.windowSillHeight = 0.1;
    return p;
  }
};

TEST_F(DormerStructureRows, ReApplication) {
  {
    vhDormerParams p = inLine();
    // Both thicknesses are moved off the structures' values (0.25 to 0.1, 0.2 to 0.5), so the
    // expectations hold only if applied() writes them anew.
    p.roofThickness = 0.1;
    p.wallThickness = 0.5;
    const vhDormerParams q = applied(p);
    EXPECT_DOUBLE_EQ(q.roofThickness, 0.25);
    EXPECT_DOUBLE_EQ(q.wallThickness, 0.2);
    // Curtain-wall glazing: the sizes become the structure's.
    EXPECT_DOUBLE_EQ(q.windowWidth, 1.2);
    EXPECT_DOUBLE_EQ(q.windowHeight, 0.8);
    EXPECT_EQ(q.windowBridge, 7);
  }
  // The lambdas are held as plain function pointers and so can capture nothing: change edits a
  // fresh inLine() record, and expect has only the result to go by.
  struct Case {
    const char* what;
    void (*change)(vhDormerParams&);
    void (*expect)(const vhDormerParams&);
  };
  const Case cases[] = {
      {"roof structure missing", [](vhDormerParams& p) { p.roofStructure = 40; },
       [](const vhDormerParams& q) {
         EXPECT_EQ(q.roofStructure, -1);
         EXPECT_DOUBLE_EQ(q.roofThickness, 0.25);
       }},
      {"a zone-linked wall", [](vhDormerParams& p) { p.wallStructure = 2; },
       [](const vhDormerParams& q) {
         // Number 2 is refused for a dormer's wall and reset as a missing one is, with the
         // thickness already in the record kept.
         EXPECT_EQ(q.wallStructure, -1);
         EXPECT_DOUBLE_EQ(q.wallThickness, 0.2);
       }},
      {"bridges missing",
       [](vhDormerParams& p) {
         p.roofEaveBridge = 70;
         p.windowBridge = 71;
       },
       [](const vhDormerParams& q) {
         EXPECT_EQ(q.roofEaveBridge, -1);
         EXPECT_EQ(q.windowBridge, -1);
         // Keys are reset one by one: a bridge that is found keeps its 7 beside two that become
         // -1.
         EXPECT_EQ(q.cheekTopEdgeBridge, 7);
       }},
      {"own sizes of curtain-wall glazing",
       [](vhDormerParams& p) {
         p.ownWindowWidth = 1;
         p.ownWindowHeight = 1;
         p.windowWidth = 1.5;
         p.windowHeight = 0.6;
       },
       [](const vhDormerParams& q) {
         // With the own-size flags on, 1.5 and 0.6 stay instead of giving way to 1.2 and 0.8.
         EXPECT_DOUBLE_EQ(q.windowWidth, 1.5);
         EXPECT_DOUBLE_EQ(q.windowHeight, 0.6);
         EXPECT_EQ(q.ownWindowHeight, 1);
       }},
      {"window glazing keeps only its own width",
       [](vhDormerParams& p) {
         p.windowStructure = 6;
         p.ownWindowWidth = 1;
         p.ownWindowHeight = 1;
         p.windowWidth = 1.5;
         p.windowHeight = 0.6;
       },
       [](const vhDormerParams& q) {
         EXPECT_EQ(q.windowStructure, 6);
         EXPECT_DOUBLE_EQ(q.windowWidth, 1.5);
         // For structure 6 the own-height flag is cleared, and the height of 0.6 is replaced by
         // 1.3.
         EXPECT_EQ(q.ownWindowHeight, 0);
         EXPECT_DOUBLE_EQ(q.windowHeight, 1.3);
       }},
      {"glazing that widens its upper part", [](vhDormerParams& p) { p.windowStructure = 8; },
       [](const vhDormerParams& q) { EXPECT_EQ(q.windowStructure, -1); }},
      {"window structure missing", [](vhDormerParams& p) { p.windowStructure = 90; },
       [](const vhDormerParams& q) {
         EXPECT_EQ(q.windowStructure, -1);
         EXPECT_DOUBLE_EQ(q.windowWidth, 1.2);
       }},
      {"the second roof shadow code alone", [](vhDormerParams& p) { p.leftRoofShadowStructure = 40; },
       [](const vhDormerParams& q) {
         vhDormerParams want = inLine();
         want.leftRoofShadowStructure = -1;
         // Comparing the whole record byte by byte also catches a write to a field no other case
         // looks at.
         EXPECT_EQ(std::memcmp(&q, &want, sizeof q), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vhDormerParams p = inLine();
    c.change(p);
    c.expect(applied(p));
  }
}

TEST_F(DormerStructureRows, CheckNotices) {
  const vhDocOptions plain{}, energy = energyOptions(true), noShadows = energyOptions(false);

  // Everything missing: the roof first, the walls and the window at the end.
  vhDormerParams missing = inLine();
  // Adding 50 moves each number out of the catalogue, 4 to 54 or 7 to 57 for example. Two bridge
  // keys are moved, yet notice 97 is expected only once.
  for (std::int32_t* n : {&missing.roofStructure, &missing.wallStructure, &missing.windowStructure,
                          &missing.rightRoofShadowStructure, &missing.frontShadowStructure,
                          &missing.windowShadowStructure, &missing.roofFrontEdgeBridge, &missing.windowBridge})
    *n += 50;
  vhDormerParams noWindow = missing;
  // The window's missing numbers stay in the record, so the absence of 96 and 95 comes from
  // hasWindow alone.
  noWindow.hasWindow = 0;
  vhDormerParams zoneWall = inLine();
  zoneWall.wallStructure = 2;
  vhDormerParams wideGlazing = inLine();
  // Re-application resets structure 8 to -1, but the check is expected to pass it without a
  // notice.
  wideGlazing.windowStructure = 8;
  wideGlazing.windowBridge = 70;  // a plain window's bridge is not checked
  struct Case {
    const char* what;
    vhDormerParams params;
    const vhDocOptions* options;
    // Compared as a whole vector, so the order of the notices and any repeats count too.
    std::vector<int> notices;
  };
  const Case cases[] = {
      {"in line", inLine(), &energy, {}},
      {"all missing, plain", missing, &plain, {91, 93, 95}},
      {"all missing, energy", missing, &energy, {91, 92, 97, 94, 96, 93, 95}},
      {"all missing, no shadow checks", missing, &noShadows, {91, 97, 93, 95}},
      {"no window", noWindow, &energy, {91, 92, 97, 94, 93}},
      {"zone-linked wall, plain", zoneWall, &plain, {}},
      {"zone-linked wall, energy", zoneWall, &energy, {93}},
      {"glazing that widens its upper part", wideGlazing, &energy, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.params, *c.options), c.notices) << c.what;
}

}  // namespace
