// The structure catalogue: keys and their hash, the three loaders over host record chains, and
// what the host's records may not do to it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "document/vh_structure_catalogue.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/rx/OdInitialize.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"

namespace {

// Fixture that is also the owner its catalogue asks for the settings object and the options. A
// test can therefore change opts before a load, and whatever a load stores ends up in a settings
// object the test can open by settingsId.
class Catalogue : public ::testing::Test, public StructureCatalogueOwner {
protected:
  // The order matters: the library is started first, then the settings class is registered, and
  // only then can the database and a settings object be created.
  void SetUp() override {
    odInitialize(&VhCadEngine::instance());
    VhArchSettings::rxInit();
    // A plain drawing: a document test before this one leaves its database class pending.
    VhCadEngine::instance().setPendingDatabaseClass(nullptr);
    db = VhCadEngine::instance().createDatabase(true);
    OdDbDictionaryPtr named = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    VhArchSettingsPtr settings = VhArchSettings::createObject();
    // The dictionary entry makes the settings object part of the drawing, and the id it returns is
    // what archSettingsId() hands to the loaders.
    settingsId = named->setAt(OdString(kVhArchSettingsKey), settings.get());
    catalogue.owner = this;
  }
  void TearDown() override {
    // The catalogue is a member and outlives TearDown, so its structures are let go here while the
    // library is still up. The rest undoes SetUp in reverse: database, class registration,
    // library.
    catalogue.thermal.clear();
    db.release();
    VhArchSettings::rxUninit();
    odUninitialize();
  }
  OdDbObjectId archSettingsId() const override { return settingsId; }
  const vhDocOptions& options() const override { return opts; }

  // Gives null when the lookup fails, whatever the lookup left in its output argument.
  VhThermStructure* find(int number, int kind) {
    VhThermStructure* s = nullptr;
    return catalogue.thermal.findByKindCode(number, kind, s) ? s : nullptr;
  }
  // Reads up to the first zero unit, so a buffer that starts with zero gives an empty text.
  std::u16string error() const { return std::u16string(buffer); }

  OdDbDatabasePtr db;
  OdDbObjectId settingsId;
  vhDocOptions opts{};
  VhStructureCatalogue catalogue;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
};

}  // namespace

TEST(StructureKey, KindsNumbersAndTheHash) {
  // The number is kept even when the key is invalid. Kinds 0 and 11 give StrInvalid, and so does
  // the number -1 with the good kind 1, while the same number 12 gives different keys for kinds 1
  // and 9.
  struct Case {
    int number, kind;
    const char16_t* key;
  } cases[] = {{12, 1, u"StrWall_12"},        {5, 1, u"StrWall_5"},  {12, 9, u"StrCurtainWall_12"},
               {-1, 1, u"StrInvalid_-1"},     {3, 0, u"StrInvalid_3"}, {3, 11, u"StrInvalid_3"},
               {7, 7, u"StrPT_7"},            {2, 10, u"StrSlit_2"}};
  for (const Case& c : cases) EXPECT_EQ(makeStructureKey(c.number, c.kind), OdString(c.key)) << c.number;
  EXPECT_EQ(makeShadowStructureKey(3), OdString(u"StrShadow_3"));
  // "A" is the two bytes 0x41 0x00: offset basis, xor 0x41, times the prime, xor 0, times the prime.
  const std::uint64_t prime = 1099511628211ull;
  // The xor with the zero high byte changes nothing, so the second round shows only as a
  // multiplication. The products wrap modulo 2^64, which the hash relies on, so the arithmetic has
  // to stay in unsigned 64 bits.
  const std::uint64_t expected = ((14695981039346656037ull ^ 0x41) * prime) * prime;
  EXPECT_EQ(fnv1a64(u"A"), expected);
}

// One row of the table below. The functions are plain pointers, so the lambdas given for them
// cannot capture anything and get all they need as arguments. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct CatalogueCase {
  const char* name;
  // Decides only for a record whose link kind is 255: with 1 the structure gets mode 2, with 0 it
  // gets mode 0. A link kind of 1 stays 1 even when the option is set.
  std::uint8_t linkToZones;               // options byte 0
  void (*build)(HostCatalogue& host);
  // What the loaded catalogue must hold; the host's records as the engine left them.
  void (*check)(const VhStructureCatalogue& catalogue, const HostCatalogue& host);
};

// Does the work of Catalogue::find for the check functions, which have no fixture to call and see
// the catalogue as const.
VhThermStructure* structureOf(const VhStructureCatalogue& c, int number, int kind) {
  VhThermStructure* s = nullptr;
  return c.thermal.findByKindCode(number, kind, s) ? s : nullptr;
}

const CatalogueCase kCatalogueCases[] = {
    {"wall_12_keyed_StrWall_12", 0, [](HostCatalogue& h) { h.add(12, kVhStrWall, 1); },
     [](const VhStructureCatalogue& c, const HostCatalogue&) {
       // The key is built from the record's number 12, not from its code, which is 1 here.
       EXPECT_NE(c.thermal.findByKey(std::u16string_view(u"StrWall_12")), nullptr);
       VhThermStructure* none = nullptr;
       EXPECT_FALSE(c.thermal.findByKindCode(-1, kVhStrWall, none));
     }},
    {"same_key_first_by_kind_and_code_stays", 0,
     [](HostCatalogue& h) {
       // All three records make the key StrWall_5. Code 2 goes before code 9 although the latter
       // comes first in the chain, and between the two records with code 2 the chain's order
       // decides, so the second record added is the one kept.
       h.add(5, kVhStrWall, 9).text(u"late code");
       h.add(5, kVhStrWall, 2).text(u"first of the tie");
       h.add(5, kVhStrWall, 2).text(u"second of the tie");
     },
     [](const VhStructureCatalogue& c, const HostCatalogue&) {
       ASSERT_NE(structureOf(c, 5, kVhStrWall), nullptr);
       EXPECT_EQ(structureOf(c, 5, kVhStrWall)->description, OdString(u"first of the tie"));
     }},
    {"bridge_without_sub_record_is_plain", 0, [](HostCatalogue& h) { h.add(7, kVhStrThermalBridge, 1); },
     [](const VhStructureCatalogue& c, const HostCatalogue&) {
       const VhThermStructure* s = c.thermal.findByKey(std::u16string_view(u"StrPT_7"));
       ASSERT_NE(s, nullptr);
       // The cast to the opaque type must fail: without a sub-record the bridge is held as the
       // base structure, with no layers or thickness of that type.
       EXPECT_EQ(dynamic_cast<const VhStrOpaque*>(s), nullptr);
     }},
    {"bridge_with_sub_record_is_skipped", 0, [](HostCatalogue& h) { h.add(8, kVhStrThermalBridge, 1).opaque(0.1); },
     [](const VhStructureCatalogue& c, const HostCatalogue&) { EXPECT_EQ(c.thermal.size(), 0u); }},
    {"door_takes_no_layers", 0, [](HostCatalogue& h) { h.add(4, kVhStrDoor, 1).opaque(0.07).layer(0.5, u"ignored"); },
     [](const VhStructureCatalogue& c, const HostCatalogue&) {
       auto* door = dynamic_cast<const VhStrOpaque*>(structureOf(c, 4, kVhStrDoor));
       ASSERT_NE(door, nullptr);
       EXPECT_TRUE(door->layers.empty());
       // The door keeps the 0.07 of its own sub-record; the 0.5 of the layer must not reach it.
       EXPECT_DOUBLE_EQ(door->thickness(), 0.07);
     }},
    {"wall_layers_in_chain_order", 0,
     [](HostCatalogue& h) { h.add(1, kVhStrWall, 1).opaque(0.3).layer(0.2, u"brick").layer(0.05, u"plaster"); },
     [](const VhStructureCatalogue& c, const HostCatalogue&) {
       auto* wall = dynamic_cast<const VhStrOpaque*>(structureOf(c, 1, kVhStrWall));
       ASSERT_NE(wall, nullptr);
       ASSERT_EQ(wall->layers.size(), 2u);
       EXPECT_EQ(wall->layers[1].name, OdString(u"plaster"));
       // With layers present the thickness is their sum, 0.2 + 0.05 = 0.25, and not the 0.3 given
       // in the sub-record.
       EXPECT_DOUBLE_EQ(wall->thickness(), 0.25);
     }},
    {"window_frame_data", 0,
     [](HostCatalogue& h) {
       h.add(3, kVhStrTransparent, 1).transparent(1.5, 0.9);
       // back() is the sub-record that the line above has just added, so these fields have to be
       // set before another transparent structure is added.
       h.transparents.back()->value33 = 61;  // the jamb, sill and lintel bridges
       h.transparents.back()->value34 = 62;
       h.transparents.back()->value35 = 0;
     },
     [](const VhStructureCatalogue& c, const HostCatalogue&) {
       auto* window = dynamic_cast<const VhStrTrasp*>(structureOf(c, 3, kVhStrTransparent));
       ASSERT_NE(window, nullptr);
       EXPECT_EQ(window->referenceWidth, 1.5);
       EXPECT_EQ(window->referenceHeight, 0.9);
       EXPECT_EQ(window->hostValue28, 1.0);
       EXPECT_EQ(window->jambBridgeNumber, 61);
       EXPECT_EQ(window->sillBridgeNumber, 62);
       EXPECT_EQ(window->lintelBridgeNumber, 0);
     }},
    {"unset_link_kind_with_option_0_is_2", 1, [](HostCatalogue& h) { h.add(1, kVhStrDoor, 1).linkKind(255); },
     [](const VhStructureCatalogue& c, const HostCatalogue&) { EXPECT_EQ(structureOf(c, 1, kVhStrDoor)->zoneLinkMode, 2); }},
    {"unset_link_kind_without_option_is_0", 0, [](HostCatalogue& h) { h.add(1, kVhStrDoor, 1).linkKind(255); },
     [](const VhStructureCatalogue& c, const HostCatalogue&) { EXPECT_EQ(structureOf(c, 1, kVhStrDoor)->zoneLinkMode, 0); }},
    {"given_link_kind_stays", 1, [](HostCatalogue& h) { h.add(1, kVhStrDoor, 1).linkKind(1); },
     [](const VhStructureCatalogue& c, const HostCatalogue&) { EXPECT_EQ(structureOf(c, 1, kVhStrDoor)->zoneLinkMode, 1); }},
    {"colours_written_into_the_records", 0,
     [](HostCatalogue& h) {
       h.add(1, kVhStrDoor, 1);
       h.add(2, kVhStrDoor, 2).secondFlag(true);
     },
     [](const VhStructureCatalogue& c, const HostCatalogue& h) {
       // The load writes the chosen colours back into the host's own records, which is why a check
       // receives the host as well as the catalogue.
       EXPECT_EQ(h.records[0].color, 0xC82277D3u);  // scheme 1's door list
       EXPECT_EQ(h.records[1].color, 0xC8365E11u);
       EXPECT_EQ(static_cast<OdUInt32>(h.records[1].secondColor), 0xC8808080u);
       EXPECT_EQ(structureOf(c, 2, kVhStrDoor)->useSecondColour, 1);
     }},
};

class CatalogueLoad : public Catalogue, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CatalogueLoad, HoldsWhatTheRecordsSay) {
  HostCatalogue host;
  GetParam().build(host);
  // Set before the load, because the link mode of a structure is settled while its record is
  // loaded.
  opts.linkToZones = GetParam().linkToZones;
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer)) << std::string(error().begin(), error().end());
  GetParam().check(catalogue, host);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, CatalogueLoad, ::testing::ValuesIn(kCatalogueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Catalogue, ColoursGoToTheSettingsAndComeBackOnTheNextLoad) {
  HostCatalogue host;
  host.add(1, kVhStrDoor, 1);
  host.add(2, kVhStrDoor, 2).secondFlag(true);
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer));
  {
    // The block drops the settings pointer before the next load works on the same object.
    VhArchSettingsPtr s = settingsId.safeOpenObject();
    OdUInt32 colour = 0;
    EXPECT_TRUE(s->findStructureColor(u"StrDoor_2", colour));
    EXPECT_EQ(colour, host.records[1].color);
    // The second colour is stored apart from the first, under the structure's key followed by
    // "E_".
    EXPECT_TRUE(s->findSecondColor(u"StrDoor_2E_", colour));
    EXPECT_EQ(colour, 0xC8808080u);
  }
  // A later load of the same drawing gives each structure its stored colour, whatever the
  // scheme lists stand at.
  VhStructureCatalogue other;
  // The same owner means the same settings object, so this empty catalogue stands for the drawing
  // being loaded again.
  other.owner = this;
  HostCatalogue again;
  // The doors come in the opposite order on purpose. Colours dealt out by position would swap,
  // while colours found by key follow the door: record 0 is now door 2 and must match record 1 of
  // the first load.
  again.add(2, kVhStrDoor, 2).secondFlag(true);
  again.add(1, kVhStrDoor, 1);
  ASSERT_TRUE(LoadThermStructures(other, again.first(), buffer));
  EXPECT_EQ(again.records[0].color, host.records[1].color);
  EXPECT_EQ(again.records[1].color, host.records[0].color);
}

TEST_F(Catalogue, UpdateRecoloursOnlyWhatItHolds) {
  HostCatalogue host;
  host.add(1, kVhStrWall, 1);
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer));
  HostCatalogue update;
  update.add(1, kVhStrWall, 1).color(0xC8010101);
  update.add(99, kVhStrWall, 1).color(0xC8020202);  // not in the catalogue: ignored
  // A scheme index of -1 leaves the stored scheme alone, so the settings still hold 1 afterwards;
  // the call with 0 further down does change it.
  ASSERT_TRUE(UpdateThermStructures(catalogue, update.first(), -1, buffer));
  EXPECT_EQ(static_cast<OdUInt32>(find(1, kVhStrWall)->colour), 0xC8010101u);
  EXPECT_EQ(find(99, kVhStrWall), nullptr);
  {
    VhArchSettingsPtr s = settingsId.safeOpenObject();
    EXPECT_EQ(s->colorSchemeIndex(), 1);
  }
  ASSERT_TRUE(UpdateThermStructures(catalogue, update.first(), 0, buffer));
  VhArchSettingsPtr s = settingsId.safeOpenObject();
  EXPECT_EQ(s->colorSchemeIndex(), 0);
}

TEST_F(Catalogue, RefusesWhatWouldStopOrPoisonIt) {
  struct Case {
    const char* name;
    // Damages one thing in a chain that is otherwise good, so the reason reported can only come
    // from that.
    void (*spoil)(HostCatalogue&);
    const char16_t* reason;
  } cases[] = {
      {"chain back to its first record",
       [](HostCatalogue& h) { h.records[1].next = &h.records[0]; },
       u"LoadThermStructures: the record chain returns to a record it passed"},
      {"layer chain back to itself",
       [](HostCatalogue& h) { h.layers[0]->next = h.layers[0].get(); },
       u"LoadThermStructures: the record chain returns to a record it passed"},
      {"NaN value",
       [](HostCatalogue& h) { h.records[1].value = std::numeric_limits<double>::quiet_NaN(); },
       u"LoadThermStructures: a structure holds a value that is not a finite number"},
      {"infinite layer thickness",
       [](HostCatalogue& h) { h.layers[0]->thickness = std::numeric_limits<double>::infinity(); },
       u"LoadThermStructures: a structure holds a value that is not a finite number"},
      {"NaN window width",
       [](HostCatalogue& h) { h.transparents[0]->referenceWidth = std::nan(""); },
       u"LoadThermStructures: a structure holds a value that is not a finite number"},
  };
  for (const Case& c : cases) {
    VhStructureCatalogue fresh;
    fresh.owner = this;
    HostCatalogue host;
    // The spoil functions count on this layout: records[0] is the wall with layers[0], and
    // records[1] is the window with transparents[0].
    host.add(1, kVhStrWall, 1).opaque(0.3).layer(0.2, u"brick");
    host.add(2, kVhStrTransparent, 1).transparent(1.2, 1.0);
    c.spoil(host);
    // Clears the previous case's message, so that a load failing without a reason cannot pass on
    // an old text.
    buffer[0] = 0;
    EXPECT_FALSE(LoadThermStructures(fresh, host.first(), buffer)) << c.name;
    EXPECT_EQ(error(), std::u16string(c.reason)) << c.name;
    // A refused load leaves nothing behind, not even the good wall that precedes a spoiled window.
    EXPECT_EQ(fresh.thermal.size(), 0u) << c.name;
  }

  HostCatalogue host;
  host.add(1, kVhStrWall, 1);
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer));
  EXPECT_FALSE(UpdateThermStructures(catalogue, host.first(), 2, buffer));
  EXPECT_EQ(error(), u"UpdateThermStructures: the colour scheme index names no scheme");
  // A record that follows itself is the shortest loop; the update has to refuse it just as the
  // load does.
  host.records[0].next = &host.records[0];
  EXPECT_FALSE(UpdateThermStructures(catalogue, host.first(), -1, buffer));
  VhArchSettingsPtr s = settingsId.safeOpenObject();
  // The refused index 2 was not stored: the scheme is still the one in force before both calls.
  EXPECT_EQ(s->colorSchemeIndex(), 1);
}

TEST_F(Catalogue, ShadowStructuresKeepTheFirstOfACode) {
  std::vector<vhShadowStructureData> shadows(3);
  const char16_t* texts[] = {u"tree", u"house", u"second tree"};
  const int codes[] = {3, 4, 3};
  // The vector has its full size before the loop, so the addresses taken for next stay valid. The
  // chain runs through codes 3, 4, 3 and ends in null.
  for (std::size_t i = 0; i < shadows.size(); ++i) {
    shadows[i].code = codes[i];
    shadows[i].value = static_cast<int32_t>(i);
    // copy() writes no terminating zero; it is there because the vector's records start out
    // zeroed.
    std::u16string(texts[i]).copy(shadows[i].text, 255);
    shadows[i].next = i + 1 < shadows.size() ? &shadows[i + 1] : nullptr;
  }
  ASSERT_TRUE(LoadShadowStructures(catalogue, shadows.data(), buffer));
  VhShadowStructure* tree = nullptr;
  ASSERT_TRUE(catalogue.shadows.findShadowByCode(3, tree));
  EXPECT_EQ(tree->text, OdString(u"tree"));
  EXPECT_FALSE(catalogue.shadows.findShadowByCode(-3, tree));
  // Three records give two structures, as the second one with code 3 is dropped without failing
  // the load.
  EXPECT_EQ(catalogue.shadows.size(), 2u);
  // The last record now leads back to the first, a loop over the whole chain, which this loader
  // must refuse too.
  shadows[2].next = &shadows[0];
  EXPECT_FALSE(LoadShadowStructures(catalogue, shadows.data(), buffer));
}
