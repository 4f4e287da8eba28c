// Saw-tooth roofs against the catalogue: what the re-application writes into a roof's record (the
// thicknesses of its faces and end walls, its windows' sizes, the numbers the catalogue lacks
// made -1) and the notices of the check by the document's options, with the windows' among them
// only for faces that have windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roof_guest_rows_fixture.h"

namespace {

// Each row takes one consistent roof record, changes a few fields and compares the outcome with
// what the catalogue calls for. ReApplication sends the record through applied() and looks at the
// record that comes back, while CheckNotices sends it with a set of document options through
// check() and compares the list of notice numbers. Both start from inLine(), which has to be a
// record that neither path objects to, or the deviations of the rows could not be told apart from
// it. A new record is built for each deviation, so the rows do not depend on their order.
class SawToothStructureRows
    : public RoofGuestStructureRows<VhSawToothRoofObj, vhSawToothRoofParams, 24, 12> {
protected:
  // Every reference in line with the catalogue: faces of roof structure 4, end walls of wall
  // structure 1, two windows of curtain-wall glazing 9 in face 1, one of glazing 6 in face 2.
  static vhSawToothRoofParams inLine() {
    // The empty braces give the fields not set below a defined value, which the byte comparisons
    // in ReApplication rely on.
    vhSawToothRoofParams p{};
    p.toothCount = 2;
    p.toothWidth = 4.0;
    p.toothGap = 1.0;
    p.toothLength = 6.0;
    p.face1.slopeAngle = 30.0;
    p.face2.slopeAngle = 60.0;
    for (vhSawToothFaceParams* f : {&p.face1, &p.face2}) {
      f->structure = 4;
      // Has to be the thickness structure 4 yields: the first row of ReApplication sets 0.1 here
      // and expects 0.25 back.
      f->thickness = 0.25;
      f->shadowStructure = 4;
      f->windowShadowStructure = 4;
      f->windowBridge = 7;
    }
    for (vhSawToothEndParams* e : {&p.end1, &p.end2}) {
      e->structure = 1;
      // Goes with wall structure 1, and a face that is given structure 1 ends up with the same
      // 0.2.
      e->thickness = 0.2;
      e->shadowStructure = 4;
    }
    // The two faces carry different kinds of glazing on purpose, because own window sizes are
    // treated differently for 9 and for 6.
    p.face1.windowCount = 2;
    p.face1.windowStructure = 9;
    p.face1.windowWidth = 1.2;
    p.face1.windowHeight = 0.8;
    p.face2.windowCount = 1;
    p.face2.windowStructure = 6;
    p.face2.windowWidth = 1.1;
    p.face2.windowHeight = 1.3;
    return p;
  }
};

TEST_F(SawToothStructureRows, ReApplication) {
  {
    // In line: nothing changes, byte for byte.
    const vhSawToothRoofParams p = inLine();
    const vhSawToothRoofParams q = applied(p);
    // Comparing the whole record also catches a change in a field that no row below names.
    EXPECT_EQ(std::memcmp(&q, &p, sizeof q), 0);
  }
  // The lambdas capture nothing, so they convert to plain function pointers: change edits a new
  // inLine() record, expect inspects the re-applied one.
  struct Case {
    const char* what;
    void (*change)(vhSawToothRoofParams&);
    void (*expect)(const vhSawToothRoofParams&);
  };
  const Case cases[] = {
      {"thicknesses from the structures",
       [](vhSawToothRoofParams& p) {
         p.face1.thickness = 0.1;
         p.end2.thickness = 0.5;
       },
       [](const vhSawToothRoofParams& q) {
         EXPECT_DOUBLE_EQ(q.face1.thickness, 0.25);
         EXPECT_DOUBLE_EQ(q.end2.thickness, 0.2);
       }},
      {"a face of wall structure 1", [](vhSawToothRoofParams& p) { p.face2.structure = 1; },
       [](const vhSawToothRoofParams& q) {
         // The number stays, since a face may refer to a wall structure too; only the thickness
         // follows it, from 0.25 to 0.2.
         EXPECT_EQ(q.face2.structure, 1);
         EXPECT_DOUBLE_EQ(q.face2.thickness, 0.2);
       }},
      {"a zone-linked wall and a missing structure",
       [](vhSawToothRoofParams& p) {
         p.end1.structure = 2;
         p.face1.structure = 40;
       },
       [](const vhSawToothRoofParams& q) {
         // Structure 2 and the absent 40 both become -1, but the thicknesses keep their former
         // values, as there is no structure left to take them from.
         EXPECT_EQ(q.end1.structure, -1);
         EXPECT_DOUBLE_EQ(q.end1.thickness, 0.2);
         EXPECT_EQ(q.face1.structure, -1);
         EXPECT_DOUBLE_EQ(q.face1.thickness, 0.25);
       }},
      {"window sizes from the glazing",
       [](vhSawToothRoofParams& p) {
         p.face1.windowWidth = 1.5;
         p.face2.windowHeight = 0.4;
       },
       [](const vhSawToothRoofParams& q) {
         EXPECT_DOUBLE_EQ(q.face1.windowWidth, 1.2);
         EXPECT_DOUBLE_EQ(q.face2.windowHeight, 1.3);
       }},
      {"own sizes: curtain walls keep both, glazing only the width",
       [](vhSawToothRoofParams& p) {
         for (vhSawToothFaceParams* f : {&p.face1, &p.face2}) {
           // Both faces ask for their own size with the same 0.7 by 0.6, so any difference in the
           // outcome comes from the glazing alone.
           f->ownWindowWidth = f->ownWindowHeight = 1;
           f->windowWidth = 0.7;
           f->windowHeight = 0.6;
         }
       },
       [](const vhSawToothRoofParams& q) {
         EXPECT_DOUBLE_EQ(q.face1.windowWidth, 0.7);
         EXPECT_DOUBLE_EQ(q.face1.windowHeight, 0.6);
         EXPECT_EQ(q.face1.ownWindowHeight, 1);
         EXPECT_DOUBLE_EQ(q.face2.windowWidth, 0.7);
         // Glazing 6 refuses an own height: the flag falls back to 0 and the height goes from 0.6
         // to the catalogue's 1.3, while the width of 0.7 stays.
         EXPECT_EQ(q.face2.ownWindowHeight, 0);
         EXPECT_DOUBLE_EQ(q.face2.windowHeight, 1.3);
       }},
      {"glazing that widens its upper part, glazing missing",
       [](vhSawToothRoofParams& p) {
         p.face1.windowStructure = 8;
         p.face2.windowStructure = 90;
       },
       [](const vhSawToothRoofParams& q) {
         // Glazing 8 is dropped just like the absent 90, and the window sizes stay as they were.
         EXPECT_EQ(q.face1.windowStructure, -1);
         EXPECT_EQ(q.face2.windowStructure, -1);
         EXPECT_DOUBLE_EQ(q.face2.windowWidth, 1.1);
       }},
      {"bridges and shadow codes missing",
       [](vhSawToothRoofParams& p) {
         p.face2.windowBridge = 70;
         p.end1.shadowStructure = 40;
         p.face1.windowShadowStructure = 41;
       },
       [](const vhSawToothRoofParams& q) {
         // The expected record is inLine() with three references made -1, so the comparison also
         // proves that sizes, thicknesses and the bridge of face 1 are left alone.
         vhSawToothRoofParams want = inLine();
         want.face2.windowBridge = -1;
         want.end1.shadowStructure = -1;
         want.face1.windowShadowStructure = -1;
         EXPECT_EQ(std::memcmp(&q, &want, sizeof q), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vhSawToothRoofParams p = inLine();
    c.change(p);
    c.expect(applied(p));
  }
}

TEST_F(SawToothStructureRows, CheckNotices) {
  const vhDocOptions plain{}, energy = energyOptions(true), noShadows = energyOptions(false);

  // Everything missing: the shadow codes and the curtain-wall window's bridge in block order,
  // then the parts and the windows at the end.
  vhSawToothRoofParams missing = inLine();
  // Adding 50 moves each reference past the catalogue, for example structure 4 to 54 and bridge 7
  // to 57. The window structures are not in the list: face 1 keeps glazing 9, so its bridge is
  // still looked at and gives 113.
  for (std::int32_t* n : {&missing.face1.structure, &missing.face2.structure, &missing.end1.structure,
                          &missing.end2.structure, &missing.face1.shadowStructure, &missing.face2.shadowStructure,
                          &missing.end1.shadowStructure, &missing.end2.shadowStructure,
                          &missing.face1.windowShadowStructure, &missing.face2.windowShadowStructure,
                          &missing.face1.windowBridge, &missing.face2.windowBridge})
    *n += 50;
  missing.face2.windowStructure = 90;
  vhSawToothRoofParams noWindows = missing;
  // The wrong window references stay in the record; only the counts are zero, which is enough to
  // drop 104, 108, 113 and 107 from the energy list.
  noWindows.face1.windowCount = noWindows.face2.windowCount = 0;
  vhSawToothRoofParams zoneWall = inLine();
  zoneWall.end2.structure = 2;
  vhSawToothRoofParams wideGlazing = inLine();
  wideGlazing.face2.windowStructure = 8;
  vhSawToothRoofParams window1Missing = inLine();
  window1Missing.face1.windowStructure = 90;
  struct Case {
    const char* what;
    vhSawToothRoofParams params;
    const vhDocOptions* options;
    std::vector<int> notices;
  };
  const Case cases[] = {
      {"in line", inLine(), &energy, {}},
      {"all missing, plain", missing, &plain, {101, 105, 107, 109, 111}},
      {"all missing, energy", missing, &energy, {102, 104, 113, 106, 108, 110, 112, 101, 105, 107, 109, 111}},
      {"all missing, no shadow checks", missing, &noShadows, {113, 101, 105, 107, 109, 111}},
      {"no windows", noWindows, &energy, {102, 106, 110, 112, 101, 105, 109, 111}},
      {"zone-linked end wall, plain", zoneWall, &plain, {}},
      {"zone-linked end wall, energy", zoneWall, &energy, {111}},
      {"glazing that widens its upper part, plain", wideGlazing, &plain, {}},
      {"glazing that widens its upper part, energy", wideGlazing, &energy, {107}},
      {"window 1 missing, plain", window1Missing, &plain, {103}},
      {"window 1 missing, energy", window1Missing, &energy, {103}},
  };
  // Vectors compare element by element, so the order of the notices and any repetition count as
  // well.
  for (const Case& c : cases) EXPECT_EQ(check(c.params, *c.options), c.notices) << c.what;
}

}  // namespace
