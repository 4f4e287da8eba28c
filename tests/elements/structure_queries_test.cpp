/*
 * Checks what the structure queries answer for a structure named by number and kind: its key, its
 * colour in each display mode, its description and type, the sides it counts on, its share of a
 * width and its linked zones. The tests put structures in the catalogue of a fresh drawing and
 * then ask by number and kind. Much of what is fixed here is the answer when something is absent,
 * such as the caller's colour or type 9. The room facts are the one state that outlives a test, so
 * the test that sets them puts them back.
 */
#include "elements/structure_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "element_host_fixture.h"
#include "elements_test_support.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"

namespace {

// The top byte AA differs from those the queries put in, so a colour returned untouched can be
// told from one with its top byte replaced.
constexpr std::uint32_t kDefault = 0xAA123456;

// Kinds 0 and 11 lie just outside the range 1 to 10 and share the prefix of negative numbers. The
// number is kept, so both give the same key for number 3.
TEST(StructureKey, KindPrefixAndSignedNumber) {
  EXPECT_EQ(makeStructureKey(5, 1), OdString(u"StrWall_5"));
  EXPECT_EQ(makeStructureKey(12, 9), OdString(u"StrCurtainWall_12"));
  EXPECT_EQ(makeStructureKey(-1, 1), OdString(u"StrInvalid_-1"));
  EXPECT_EQ(makeStructureKey(3, 0), OdString(u"StrInvalid_3"));
  EXPECT_EQ(makeStructureKey(3, 11), OdString(u"StrInvalid_3"));
}

// One drawing with one structure of each kind, numbered by kind: number k of kind k has type
// (k % 9) + 1, colour 0x10+k, second colour 0x20+k and transmittance 0.75.
class StructureColours : public ::testing::Test {
protected:
  void SetUp() override {
    for (int kind = 1; kind <= 10; ++kind) {
      std::unique_ptr<VhThermStructure> s;
      // Kinds 1 to 5 become VhStrOpaque, the only ones given a colour code here, 6 and 9 become
      // VhStrTrasp, and 7, 8 and 10 stay plain.
      if (kind <= 5) {
        auto o = std::make_unique<VhStrOpaque>(kind, kind, OdString(u"o"), 0x10 + kind, 1, kind, 0.75);
        o->colourCode = 2;
        s = std::move(o);
      } else if (kind == 6 || kind == 9) {
        s = std::make_unique<VhStrTrasp>(kind, kind, OdString(u"t"), 0x10 + kind, 1, kind, 0.75);
      } else {
        s = plainStructure(kind, kind, 1, 0x10 + kind, 0.75);
      }
      s->secondColour = 0x20 + kind;
      d.host.add(std::move(s));
    }
  }
  // The caller's colour is kDefault throughout, so getting it back means that the mode had no
  // colour to offer.
  std::uint32_t colour(int number, int kind, int mode) {
    return structureDisplayColor(&d.host, number, kind, mode, kDefault);
  }
  // Opened for writing and meant for a single statement, so that the settings are closed again
  // before a query reads them.
  OdSmartPtr<VhArchSettings> settings() {
    return OdSmartPtr<VhArchSettings>(d.host.archSettings.openObject(OdDb::kForWrite));
  }
  HostedDrawing d;
};

TEST_F(StructureColours, CallerColourTakesTopByteFive) {
  EXPECT_EQ(colour(1, 1, 0), 0x05123456u);
  // No structure has number 77, so this mode does not need one: AA123456 becomes 05123456 either
  // way.
  EXPECT_EQ(colour(77, 1, 0), 0x05123456u);
}

TEST_F(StructureColours, StructureColourOrDefault) {
  for (int kind = 1; kind <= 10; ++kind) EXPECT_EQ(colour(kind, kind, 1), std::uint32_t(0x10 + kind)) << kind;
  EXPECT_EQ(colour(77, 1, 1), kDefault);
}

TEST_F(StructureColours, ThermalMapByTransmittance) {
  // Packed from the top byte down this is 0xC82B56F2. All ten structures have the transmittance
  // 0.75, so each kind that is mapped lands on the same entry.
  const std::uint32_t middle = 200u << 24 | 43u << 16 | 86u << 8 | 242u;  // entry 15 of 32
  for (int kind : {1, 2, 3, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(colour(kind, kind, 2), middle) << kind;
  EXPECT_EQ(colour(7, 7, 2), kDefault);  // bridges keep the caller's colour
  EXPECT_EQ(colour(77, 1, 2), 0xC8969696u);
  // The ramp's top byte also goes on the grey of a missing structure: C8 becomes 09 and the lower
  // three bytes stay.
  d.host.ramp.topByte = 9;
  EXPECT_EQ(colour(77, 1, 2), 0x09969696u);
}

TEST_F(StructureColours, ColourByCodeFromTheSettings) {
  settings()->setAcColor(2, 0xC8010203);
  for (int kind : {1, 2, 3, 4, 5}) EXPECT_EQ(colour(kind, kind, 3), 0xC8010203u) << kind;
  // A curtain wall has no code of its own: code 0.
  EXPECT_EQ(colour(9, 9, 3), 0xC87D7D7Du);
  for (int kind : {6, 7, 8, 10}) EXPECT_EQ(colour(kind, kind, 3), kDefault) << kind;
  // A negative number gets a colour from the settings without being in the catalogue, whereas the
  // missing number 77 falls back to the caller's colour.
  EXPECT_EQ(colour(-1, 1, 3), 0xC80000FFu);  // code -1
  EXPECT_EQ(colour(77, 1, 3), kDefault);
}

TEST_F(StructureColours, SecondColourByFlagAndSetting) {
  EXPECT_EQ(colour(1, 1, 4), 0x21u);
  // While this setting is off, the second colour 0x21 is used regardless of the structure's flag.
  // Once it is on, the structure shows its own 0x11 unless its flag asks for the second.
  settings()->setIntervOwnColors(true);
  EXPECT_EQ(colour(1, 1, 4), 0x11u);
  d.host.findThermStructure(makeStructureKey(1, 1))->useSecondColour = 1;
  EXPECT_EQ(colour(1, 1, 4), 0x21u);
  EXPECT_EQ(colour(77, 1, 4), kDefault);
}

TEST_F(StructureColours, BridgeModesGreyEverythingButBridges) {
  for (int mode = 5; mode <= 8; ++mode) {
    // Kinds 1 to 4 take the lighter grey and the remaining kinds the darker one; only kind 7 keeps
    // its own colour, 0x10 + 7.
    for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(colour(kind, kind, mode), 0xC8C0C0C0u);
    EXPECT_EQ(colour(7, 7, mode), 0x17u);
    for (int kind : {5, 6, 8, 9, 10}) EXPECT_EQ(colour(kind, kind, mode), 0xC8808080u);
    EXPECT_EQ(colour(77, 1, mode), kDefault);
  }
  // The modes run from 0 to 8, so these two lie just outside at either end.
  EXPECT_EQ(colour(1, 1, 9), kDefault);
  EXPECT_EQ(colour(1, 1, -1), kDefault);
}

TEST_F(StructureColours, WithoutSettingsTheModesThatReadThemGiveTheDefault) {
  d.host.archSettings = OdDbObjectId();
  EXPECT_EQ(colour(1, 1, 3), kDefault);
  EXPECT_EQ(colour(1, 1, 4), kDefault);
  // The greys of mode 5 are fixed values, yet the mode still gives nothing without the settings.
  // Mode 1 below needs only the structure.
  EXPECT_EQ(colour(1, 1, 5), kDefault);
  EXPECT_EQ(colour(1, 1, 1), 0x11u);
}

TEST_F(StructureColours, WithoutDocumentEverythingIsTheDefault) {
  for (int mode = 0; mode <= 8; ++mode) EXPECT_EQ(structureDisplayColor(nullptr, 1, 1, mode, kDefault), kDefault);
  OdDbDatabasePtr plain = newElementsTestDatabase();
  EXPECT_EQ(structureColorForView(plain, 1, 1, OdDbObjectId(), kDefault), kDefault);
  EXPECT_EQ(structureDescription(plain, 1, 1), OdString(u"-"));
  EXPECT_EQ(structureType(plain, 1, 1), 9);
}

TEST_F(StructureColours, ViewportModeFromTheSettings) {
  // The model space id stands in for a viewport, since the settings keep the mode by object id.
  const OdDbObjectId vp = d.db->getModelSpaceId();
  EXPECT_EQ(structureColorForView(d.db, 1, 1, vp, kDefault), 0x11u);  // mode 1 by default
  settings()->setViewMode(vp, 0);
  EXPECT_EQ(structureColorForView(d.db, 1, 1, vp, kDefault), 0x05123456u);
}

TEST_F(StructureColours, SettingsOfAnotherClassThrow) {
  // Missing settings lead to the default, but an object of the wrong class is an error and must
  // not pass for missing.
  d.host.archSettings = d.host.cadSettings;
  EXPECT_THROW(colour(1, 1, 3), OdError);
  EXPECT_THROW(structureColorForView(d.db, 1, 1, OdDbObjectId(), kDefault), OdError);
}

TEST(StructureLookups, DescriptionTypeAndNegativeNumbers) {
  HostedDrawing d;
  d.host.add(plainStructure(4, 8, 2));
  auto& invalid = d.host.add(plainStructure(-1, 1, 3));  // kept under "StrInvalid_-1"
  (void)invalid;
  EXPECT_EQ(structureDescription(d.db, 4, 8), OdString(u"structure"));
  EXPECT_EQ(structureType(d.db, 4, 8), 2);
  // The catalogue does hold this structure, with type 3, yet the type query answers 9 for a
  // negative number. The plain search below still finds it.
  EXPECT_EQ(structureType(d.db, -1, 1), 9);  // never looked up
  EXPECT_NE(findThermStructure(d.db, -1, 1), nullptr);
}

// One structure, one question about it and the expected answer. In the table only the rows of type
// 5 set linkMode, zones, doorFlag or askOther.
struct SideCase {
  const char* name;
  int kind;
  int type;
  int linkMode;
  int zones;        // linked zones: 0, 1 (the asked one) or 2
  bool doorFlag;
  bool external;
  bool askOther;    // ask for another zone than the linked one
  bool counts;
};

// For kind 1, type 0 counts nowhere, while kinds 7, 8 and 10 count even with it. Type 1 counts
// outside, 7 inside and 9 on both sides. With the flag on, an unlinked type 5 counts only outside.
// In link mode 2 it counts inside when no zone is linked or the single linked zone is the one
// asked for, but not once two are linked.
const SideCase kSideCases[] = {
    {"bridge_always", 7, 0, 0, 0, false, false, false, true},
    {"small_element_always", 8, 0, 0, 0, false, true, false, true},
    {"slit_always", 10, 0, 0, 0, false, false, false, true},
    {"wall_type1_external", 1, 1, 0, 0, false, true, false, true},
    {"wall_type1_internal", 1, 1, 0, 0, false, false, false, false},
    {"floor_type7_internal", 2, 7, 0, 0, false, false, false, true},
    {"floor_type7_external", 2, 7, 0, 0, false, true, false, false},
    {"type9_both_sides_ext", 1, 9, 0, 0, false, true, false, true},
    {"type9_both_sides_int", 1, 9, 0, 0, false, false, false, true},
    {"door_without_flag_int", 5, 5, 2, 1, false, false, true, true},
    {"door_unlinked_external", 5, 5, 0, 0, true, true, false, true},
    {"door_unlinked_internal", 5, 5, 0, 0, true, false, false, false},
    {"door_no_zone_internal", 5, 5, 2, 0, true, false, false, true},
    {"door_one_zone_external", 5, 5, 2, 1, true, true, false, true},
    {"door_one_zone_same_inside", 5, 5, 2, 1, true, false, false, true},
    {"door_one_zone_other_inside", 5, 5, 2, 1, true, false, true, false},
    {"door_two_zones_internal", 5, 5, 2, 2, true, false, false, false},
    {"unknown_type", 1, 0, 0, 0, false, true, false, false},
};

class SideCounting : public ::testing::TestWithParam<SideCase> {};

TEST_P(SideCounting, FollowsTheStructureClass) {
  const SideCase& c = GetParam();
  HostedDrawing d;
  // The query compares zones only as ids, so two distinct ids of the drawing will do.
  OdDbObjectId zoneA = d.db->getModelSpaceId(), zoneB = d.db->getPaperSpaceId();
  auto& s = d.host.add(plainStructure(3, c.kind, c.type));
  s.zoneLinkMode = c.linkMode;
  if (c.zones >= 1) s.linkedZones.insert(zoneA);
  if (c.zones >= 2) s.linkedZones.insert(zoneB);
  EXPECT_EQ(structureCountsForSide(d.db, 3, c.kind, c.external, c.doorFlag, c.askOther ? zoneB : zoneA), c.counts);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Structures, SideCounting, ::testing::ValuesIn(kSideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StructureLookups, MissingStructureCountsNowhere) {
  HostedDrawing d;
  // The type query answers 9 for a missing structure, and type 9 counts on both sides, but here a
  // missing structure counts on neither.
  EXPECT_FALSE(structureCountsForSide(d.db, 3, 1, true, false, OdDbObjectId()));
  EXPECT_FALSE(structureCountsForSide(d.db, 3, 1, false, false, OdDbObjectId()));
}

TEST(StructureLookups, WidthShareByType) {
  HostedDrawing d;
  const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 12};
  // Of a width of 2.0, types 1, 2, 5, 7 and 8 take the whole, types 3, 4, 6 and 9 half, and 0 and
  // 12 nothing.
  const double full[] = {2, 2, 1, 1, 2, 1, 2, 2, 1, 0, 0};  // door type 5 with the door flag
  for (std::size_t i = 0; i < std::size(types); ++i) {
    // The index is the number, so type 5 is filed under number 4, which the check after the loop
    // uses.
    d.host.add(plainStructure(static_cast<int>(i), 1, types[i]));
    EXPECT_EQ(structureWidthShare(d.db, static_cast<int>(i), 1, 2.0, true), full[i]) << types[i];
  }
  EXPECT_EQ(structureWidthShare(d.db, 4, 1, 2.0, false), 0.0);  // a door without the flag
  EXPECT_EQ(structureWidthShare(d.db, 99, 1, 2.0, false), 1.0);  // missing: type 9
  EXPECT_EQ(structureWidthShare(d.db, -3, 1, 2.0, false), 1.0);
}

TEST(StructureLookups, DoorZoneLinkingNeedsARoom) {
  HostedDrawing d;
  auto& door = d.host.add(plainStructure(2, 5, 5));
  door.zoneLinkMode = 2;
  const OdDbObjectId room = d.db->getModelSpaceId();
  linkDoorStructureZone(d.db, 2, 5, room);  // no rooms subsystem: no room
  EXPECT_TRUE(door.linkedZones.empty());

  // The lambdas below capture nothing, so they can reach the group id only if it is static.
  static OdDbObjectId s_group;
  s_group = d.db->getPaperSpaceId();
  // The facts are shared by the whole process; the earlier ones are kept and restored at the end,
  // or later tests would see every id as a room.
  const VhRoomFacts previous = setRoomFacts(
      {[](const OdDbObjectId&) { return true; }, [](const OdDbDatabase*, const OdDbObjectId&) { return s_group; }});
  // Linking twice must leave one entry, because a second one would stop the door from counting
  // inside. What is linked is the room's group, not the room.
  linkDoorStructureZone(d.db, 2, 5, room);
  linkDoorStructureZone(d.db, 2, 5, room);
  EXPECT_EQ(door.linkedZones.size(), 1u);
  EXPECT_TRUE(door.linkedZones.count(s_group));
  // The count then follows the one linked zone.
  EXPECT_TRUE(structureCountsForSide(d.db, 2, 5, false, true, s_group));
  EXPECT_FALSE(structureCountsForSide(d.db, 2, 5, false, true, room));
  auto& other = d.host.add(plainStructure(3, 5, 1));
  other.zoneLinkMode = 2;
  linkDoorStructureZone(d.db, 3, 5, room);  // not type 5
  EXPECT_TRUE(other.linkedZones.empty());
  setRoomFacts(previous);
}

TEST(StructureLookups, OpaqueThicknessFromLayersOrDeclared) {
  VhStrOpaque wall(1, 1, OdString(u"w"), 0, 1, 1, 0.3);
  // The declared value holds only while there are no layers. The two added below replace it with
  // their sum, 0.2 + 0.05 = 0.25.
  wall.declaredThickness = 0.42;
  EXPECT_EQ(wall.thickness(), 0.42);
  wall.layers.push_back({0.2, OdString(u"brick")});
  wall.layers.push_back({0.05, OdString(u"plaster")});
  EXPECT_DOUBLE_EQ(wall.thickness(), 0.25);
}

TEST(StructureLookups, TypeCodeAndLabel) {
  VhThermStructure wall(1, 12, OdString(u"w"), 0, 1, 1, 0.3);
  EXPECT_EQ(thermStructTypeCode(wall), OdString(u"12M"));
  // Indexed by kind minus one, so kind 1 gives M. Letters repeat, M for kinds 1 and 5 for example,
  // so a code does not identify the kind.
  const char16_t* letters = u"MPSSMWZVWF";
  for (int kind = 1; kind <= 10; ++kind) {
    VhThermStructure s(1, 3, OdString(u"s"), 0, 1, kind, 0.3);
    EXPECT_EQ(thermStructTypeCode(s), OdString(u"3") + OdString(std::u16string(1, letters[kind - 1])));
  }
  // Kind 11 is one past the last letter and gives a dash in place of the whole code, type number
  // included.
  VhThermStructure odd(1, 3, OdString(u"s"), 0, 0, 11, 0.3);
  EXPECT_EQ(thermStructTypeCode(odd), OdString(u"-"));
  EXPECT_EQ(thermStructTypeLabel(odd), OdString(u"-"));
}

}  // namespace
