// The structure catalogue: keys and their hash, the three loaders over host record chains, and
// what the host's records may not do to it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "document/vh_structure_catalogue.h"
#include "elements/structure_key.h"
#include "elements/vh_str_opaque.h"
#include "elements/vh_str_trasp.h"
#include "engine/vh_arch_settings.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/rx/OdInitialize.h"

namespace {

class Catalogue : public ::testing::Test, public StructureCatalogueOwner {
protected:
  void SetUp() override {
    odInitialize(&VhCadEngine::instance());
    VhArchSettings::rxInit();
    db = VhCadEngine::instance().createDatabase(true);
    OdDbDictionaryPtr named = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    VhArchSettingsPtr settings = VhArchSettings::createObject();
    settingsId = named->setAt(OdString(kVhArchSettingsKey), settings.get());
    catalogue.owner = this;
  }
  void TearDown() override {
    catalogue.thermal.clear();
    db.release();
    VhArchSettings::rxUninit();
    odUninitialize();
  }
  OdDbObjectId archSettingsId() const override { return settingsId; }
  const vhDocOptions& options() const override { return opts; }

  VhThermStructure* find(int number, int kind) {
    VhThermStructure* s = nullptr;
    return catalogue.thermal.findByKindCode(number, kind, s) ? s : nullptr;
  }
  std::u16string error() const { return std::u16string(buffer); }

  OdDbDatabasePtr db;
  OdDbObjectId settingsId;
  vhDocOptions opts{};
  VhStructureCatalogue catalogue;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
};

}  // namespace

TEST(StructureKey, KindsNumbersAndTheHash) {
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
  const std::uint64_t expected = ((14695981039346656037ull ^ 0x41) * prime) * prime;
  EXPECT_EQ(fnv1a64(u"A"), expected);
}

TEST_F(Catalogue, LoadsEachKindAsItsRecordClass) {
  HostCatalogue host;
  host.add(12, kVhStrWall, 100).opaque(0.3).layer(0.2, u"brick").layer(0.05, u"plaster");
  host.add(4, kVhStrDoor, 10).opaque(0.07).layer(0.5, u"ignored");
  host.add(7, kVhStrThermalBridge, 1);                     // no sub-record: a plain structure
  host.add(8, kVhStrThermalBridge, 2).opaque(0.1);         // with one: skipped
  host.add(3, kVhStrTransparent, 5).transparent(1.5, 0.9);
  host.add(1, 12, 1);                                      // an unknown kind without sub-record
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer)) << std::string(error().begin(), error().end());

  auto* wall = dynamic_cast<VhStrOpaque*>(find(12, kVhStrWall));
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->layers.size(), 2u);
  EXPECT_DOUBLE_EQ(wall->thickness(), 0.25);
  EXPECT_EQ(wall->displayCode, 100);
  auto* door = dynamic_cast<VhStrOpaque*>(find(4, kVhStrDoor));
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(door->layers.empty());
  EXPECT_DOUBLE_EQ(door->thickness(), 0.07);
  EXPECT_NE(catalogue.thermal.findByKey(OdString(u"StrPT_7")), nullptr);
  EXPECT_EQ(find(8, kVhStrThermalBridge), nullptr);
  auto* window = dynamic_cast<VhStrTrasp*>(find(3, kVhStrTransparent));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->referenceWidth, 1.5);
  EXPECT_EQ(window->referenceHeight, 0.9);
  EXPECT_EQ(window->hostValue28, 1.0);
  EXPECT_NE(catalogue.thermal.findByKey(OdString(u"StrInvalid_1")), nullptr);
  EXPECT_EQ(catalogue.thermal.size(), 5u);
  VhThermStructure* none = nullptr;
  EXPECT_FALSE(catalogue.thermal.findByKindCode(-1, kVhStrWall, none));
}

TEST_F(Catalogue, EqualKindAndCodeKeepTheirChainOrder) {
  // Three records of one key: the two with the lower code tie and the first of them wins, on
  // every load.
  HostCatalogue host;
  host.add(5, kVhStrWall, 9).text(u"late code");
  host.add(5, kVhStrWall, 2).text(u"first of the tie");
  host.add(5, kVhStrWall, 2).text(u"second of the tie");
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer));
  ASSERT_NE(find(5, kVhStrWall), nullptr);
  EXPECT_EQ(find(5, kVhStrWall)->description, OdString(u"first of the tie"));
}

TEST_F(Catalogue, LinkKindsAndColoursGoToTheSettings) {
  HostCatalogue host;
  host.add(1, kVhStrDoor, 1).linkKind(255);
  host.add(2, kVhStrDoor, 2).linkKind(1).secondFlag(true);
  opts.linkToZones = 1;
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer));
  EXPECT_EQ(find(1, kVhStrDoor)->zoneLinkMode, 2);
  EXPECT_EQ(find(2, kVhStrDoor)->zoneLinkMode, 1);
  EXPECT_EQ(host.records[1].color, 0xC8365E11u);  // second of scheme 1's door list
  VhArchSettingsPtr s = settingsId.safeOpenObject();
  OdUInt32 colour = 0;
  EXPECT_TRUE(s->findStructureColor(u"StrDoor_2", colour));
  EXPECT_EQ(colour, host.records[1].color);
  EXPECT_TRUE(s->findSecondColor(u"StrDoor_2E_", colour));
  EXPECT_EQ(colour, 0xC8808080u);
  s.release();

  // Without options byte 0 an unset link kind is 0.
  opts.linkToZones = 0;
  VhStructureCatalogue other;
  other.owner = this;
  HostCatalogue again;
  again.add(1, kVhStrDoor, 1).linkKind(255);
  ASSERT_TRUE(LoadThermStructures(other, again.first(), buffer));
  VhThermStructure* door = nullptr;
  ASSERT_TRUE(other.thermal.findByKindCode(1, kVhStrDoor, door));
  EXPECT_EQ(door->zoneLinkMode, 0);
  EXPECT_EQ(again.records[0].color, host.records[0].color);  // its stored colour
}

TEST_F(Catalogue, UpdateRecoloursOnlyWhatItHolds) {
  HostCatalogue host;
  host.add(1, kVhStrWall, 1);
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer));
  HostCatalogue update;
  update.add(1, kVhStrWall, 1).color(0xC8010101);
  update.add(99, kVhStrWall, 1).color(0xC8020202);  // not in the catalogue: ignored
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
    host.add(1, kVhStrWall, 1).opaque(0.3).layer(0.2, u"brick");
    host.add(2, kVhStrTransparent, 1).transparent(1.2, 1.0);
    c.spoil(host);
    buffer[0] = 0;
    EXPECT_FALSE(LoadThermStructures(fresh, host.first(), buffer)) << c.name;
    EXPECT_EQ(error(), std::u16string(c.reason)) << c.name;
    EXPECT_EQ(fresh.thermal.size(), 0u) << c.name;
  }

  HostCatalogue host;
  host.add(1, kVhStrWall, 1);
  ASSERT_TRUE(LoadThermStructures(catalogue, host.first(), buffer));
  EXPECT_FALSE(UpdateThermStructures(catalogue, host.first(), 2, buffer));
  EXPECT_EQ(error(), u"UpdateThermStructures: the colour scheme index names no scheme");
  host.records[0].next = &host.records[0];
  EXPECT_FALSE(UpdateThermStructures(catalogue, host.first(), -1, buffer));
  VhArchSettingsPtr s = settingsId.safeOpenObject();
  EXPECT_EQ(s->colorSchemeIndex(), 1);
}

TEST_F(Catalogue, ShadowStructuresKeepTheFirstOfACode) {
  std::vector<vhShadowStructureData> shadows(3);
  const char16_t* texts[] = {u"tree", u"house", u"second tree"};
  const int codes[] = {3, 4, 3};
  for (std::size_t i = 0; i < shadows.size(); ++i) {
    shadows[i].code = codes[i];
    shadows[i].value = static_cast<int32_t>(i);
    std::u16string(texts[i]).copy(shadows[i].text, 255);
    shadows[i].next = i + 1 < shadows.size() ? &shadows[i + 1] : nullptr;
  }
  ASSERT_TRUE(LoadShadowStructures(catalogue, shadows.data(), buffer));
  VhShadowStructure* tree = nullptr;
  ASSERT_TRUE(catalogue.shadows.findShadowByCode(3, tree));
  EXPECT_EQ(tree->text, OdString(u"tree"));
  EXPECT_FALSE(catalogue.shadows.findShadowByCode(-3, tree));
  EXPECT_EQ(catalogue.shadows.size(), 2u);
  shadows[2].next = &shadows[0];
  EXPECT_FALSE(LoadShadowStructures(catalogue, shadows.data(), buffer));
}
