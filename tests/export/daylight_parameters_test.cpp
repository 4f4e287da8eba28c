// The roof openings' daylight parameter objects (their records, filing versions and place in an
// entity's extension dictionary) and the utilisation factor read from the two tables.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/entity_data.h"
#include "engine/vh_cad_engine.h"
#include "export/daylight/daylight_parameter_objects.h"
#include "export/daylight/utilisation_factor.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbLine.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxClass.h"

namespace {

using Params = std::optional<DaylightParameters>;

TEST(UtilisationFactor, SkylightTable) {
  struct Case {
    const char* name;
    Params k31, k32;
    double k;
  };
  const Case cases[] = {
      {"no objects: the first value", std::nullopt, std::nullopt, 0.4},
      {"R 1.1 between 1.0 and 1.25", DaylightParameters{0, 0, 0, 1.1}, std::nullopt, 0.59 + 0.4 * (0.68 - 0.59)},
      {"R 7 as 5", DaylightParameters{0, 0, 0, 7.0}, std::nullopt, 1.02},
      {"R 0.3 as 0.6", DaylightParameters{0, 0, 0, 0.3}, std::nullopt, 0.4},
      {"S1 0.5 below the axis: the S1 = 1 values", std::nullopt, DaylightParameters{0.5, 1.0, 0.25, 30}, 0.4},
      {"S1 2, S4 60", std::nullopt, DaylightParameters{2.0, 1.0, 0.25, 60}, 0.4},
      {"S3 0.5, S4 90", std::nullopt, DaylightParameters{1.0, 1.0, 0.5, 90}, 0.36},
      {"S4 75 halfway between 60 and 90", std::nullopt, DaylightParameters{1.0, 1.0, 0.25, 75}, (0.41 + 0.38) / 2},
      {"P2 0: the ratios' defaults", DaylightParameters{0, 0, 0, 5.0}, DaylightParameters{9.0, 0.0, 9.0, 30}, 1.02},
      {"every axis at its top", DaylightParameters{0, 0, 0, 5.0}, DaylightParameters{5.0, 1.0, 0.5, 90}, 0.89},
  };
  for (const Case& c : cases) EXPECT_NEAR(skylightUtilisationFactor(c.k31, c.k32), c.k, 1e-12) << c.name;
}

// S3 decides how S4 is read: at 45 the S4 of 70 is ignored in favour of 45, while at 60 it is
// interpolated between 60 and 75, two thirds of the way from 0.36 to 0.35, about 0.3533.
TEST(UtilisationFactor, DormerTable) {
  struct Case {
    const char* name;
    Params k31, k33;
    double k;
  };
  const Case cases[] = {
      {"no objects: R 0.6, S4 30, S3 30, S1 1", std::nullopt, std::nullopt, 0.39},
      {"P4 7 as 5", DaylightParameters{0, 0, 0, 7.0}, std::nullopt, 0.97},
      {"P4 0.3 as 0.6", DaylightParameters{0, 0, 0, 0.3}, std::nullopt, 0.39},
      {"S1 0.5", std::nullopt, DaylightParameters{0.5, 1.0, 30, 30}, 0.38},
      {"S3 45 reads S4 45 whatever P4", std::nullopt, DaylightParameters{1.0, 1.0, 45, 70}, 0.37},
      {"S3 60, S4 70 between 60 and 75", std::nullopt, DaylightParameters{1.0, 1.0, 60, 70},
       0.36 + (70.0 - 60.0) / 15.0 * (0.35 - 0.36)},
      {"S3 100 as 90, S4 20 as 30", std::nullopt, DaylightParameters{1.0, 1.0, 100, 20}, 0.29},
  };
  for (const Case& c : cases) EXPECT_NEAR(dormerUtilisationFactor(c.k31, c.k33), c.k, 1e-12) << c.name;
}

// The lookup is lenient at one end only: below the axis it returns the first value, above it it
// throws. Factor functions that accept larger inputs therefore have to limit them before the
// lookup.
TEST(UtilisationFactor, AxisStepsAndTheirEnd) {
  const std::vector<double> axis = {1.0, 2.0, 4.0};
  const double values[] = {10.0, 20.0, 40.0};
  EXPECT_DOUBLE_EQ(interpolateTable1D(0.5, axis, values), 10.0);  // below the first: the first
  // Halfway between 2 and 4, so halfway between 20 and 40.
  EXPECT_DOUBLE_EQ(interpolateTable1D(3.0, axis, values), 30.0);
  EXPECT_DOUBLE_EQ(interpolateTable1D(4.0, axis, values), 40.0);
  EXPECT_THROW(interpolateTable1D(4.5, axis, values), std::out_of_range);
  // Two equal axis entries span an interval of width 0, which must not become a divisor.
  const std::vector<double> repeated = {1.0, 1.0};
  const double pair[] = {2.0, 4.0};
  EXPECT_DOUBLE_EQ(interpolateTable1D(1.0, repeated, pair), 2.0);  // the first not below: no step
  const std::vector<double> rows = {0.0, 1.0};
  const double grid[] = {0.0, 1.0, 2.0, 10.0, 11.0, 12.0};  // axis 1 fastest
  const std::vector<double> columns = {0.0, 1.0, 2.0};
  // Row 0 gives 1.5 and row 1 gives 11.5 at column 1.5; halfway between the rows that is 6.5.
  EXPECT_DOUBLE_EQ(interpolateTable2D(1.5, 0.5, columns, rows, grid), 6.5);
}

class DaylightObjects : public ::testing::Test {
protected:
  // The platform comes first, then the entities module that the line in the last test needs, then
  // the three parameter classes, and the drawing last.
  void SetUp() override {
    odInitialize(&VhCadEngine::instance());
    odEntsInitialize();
    VhCAMFattoreKUtilianzaDicObj::rxInit();
    VhCAMGeometriaUtilianzaSkylightDicObj::rxInit();
    VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj::rxInit();
    db = VhCadEngine::instance().createDatabase(true);
  }
  void TearDown() override {
    // The drawing is released while the classes and modules are still there to destroy its
    // objects; the rest is then undone in the reverse order of SetUp.
    db.release();
    VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj::rxUninit();
    VhCAMGeometriaUtilianzaSkylightDicObj::rxUninit();
    VhCAMFattoreKUtilianzaDicObj::rxUninit();
    odEntsUninitialize();
    odUninitialize();
  }
  // Gives a null pointer for a kind without a class, since dynamic_cast passes null through, so
  // tests can check the result before using it.
  OdSmartPtr<VhDaylightParameterObj> made(std::uint8_t kind) {
    OdDbObjectPtr object = createDaylightDicEntityData(kind);
    return OdSmartPtr<VhDaylightParameterObj>(dynamic_cast<VhDaylightParameterObj*>(object.get()));
  }
  OdDbDatabasePtr db;
};

TEST_F(DaylightObjects, EachKindHasItsClassAndRecord) {
  EXPECT_TRUE(createDaylightDicEntityData(21).isNull());
  EXPECT_TRUE(createDaylightDicEntityData(34).isNull());
  for (const std::uint8_t kind : {31, 32, 33}) {
    OdSmartPtr<VhDaylightParameterObj> object = made(kind);
    ASSERT_FALSE(object.isNull()) << int(kind);
    EXPECT_EQ(object->kind(), kind);
    // The values depend on the kind, so a mix-up between the three classes would show in the
    // comparison below.
    double values[4] = {kind + 0.1, kind + 0.2, kind + 0.3, kind + 0.4};
    vhEntityData record{};
    record.kind = kind;
    record.payload = values;
    object->setDicEntityData(record);
    // Another kind's record changes nothing.
    double other[4] = {9, 9, 9, 9};
    // A kind that has a class of its own but is not this object's; setDicEntityData must ignore
    // it, so the 9s may not turn up in the record read back.
    record.kind = static_cast<std::uint8_t>(kind == 31 ? 32 : 31);
    record.payload = other;
    object->setDicEntityData(record);
    vhEntityData* out = object->getDicEntityData();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->kind, kind);
    EXPECT_EQ(out->handle, 0u);
    EXPECT_EQ(std::memcmp(out->payload, values, sizeof values), 0);
    // The record from getDicEntityData belongs to the caller, who frees it.
    freeEntityData(out);
    // A record of its kind without values sets zeros.
    record.kind = kind;
    record.payload = nullptr;
    // The object held kind + 0.4 in its last value until now, so the 0 below comes from this call
    // and not from construction.
    object->setDicEntityData(record);
    EXPECT_EQ(object->values()[3], 0.0);
  }
}

// Version 1 is read, and a higher one is answered with eMakeMeProxy. Version 0 reports eOk
// although nothing is taken over, so eOk alone does not tell that values were read.
TEST_F(DaylightObjects, FilingVersions) {
  struct Case {
    const char* name;
    OdInt16 version;
    OdResult result;
    bool taken;
  };
  const Case cases[] = {{"version 1", 1, eOk, true}, {"version 0", 0, eOk, false}, {"version 2", 2, eMakeMeProxy, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OdDbMemoryFiler out(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    // The qualified call writes just the base object's fields, leaving the version and the four
    // doubles to be written by hand; the class's own dwgOutFields would put in its own version.
    made(32)->OdDbObject::dwgOutFields(&out);
    out.wrInt16(k.version);
    for (int i = 0; i < 4; ++i) out.wrDouble(i + 1.0);
    OdDbMemoryFiler in(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    const std::vector<OdUInt8> bytes = out.takeBuffer();
    in.attach(bytes);
    OdSmartPtr<VhDaylightParameterObj> read = made(32);
    EXPECT_EQ(read->dwgInFields(&in), k.result);
    EXPECT_EQ(read->values()[3], k.taken ? 4.0 : 0.0);
  }
  OdSmartPtr<VhDaylightParameterObj> written = made(33);
  written->setValues({0.5, 1.0, 45.0, 70.0});
  OdDbMemoryFiler out(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
  written->dwgOutFields(&out);
  OdDbMemoryFiler in(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
  const std::vector<OdUInt8> bytes = out.takeBuffer();
  in.attach(bytes);
  // A fresh object of the same kind, so equal values can only have come through the filer.
  OdSmartPtr<VhDaylightParameterObj> back = made(33);
  ASSERT_EQ(back->dwgInFields(&in), eOk);
  EXPECT_EQ(back->values(), written->values());
}

// An entity's parameters lie in its extension dictionary, one object for each kind under the DXF
// name of its class. The lookup gives null when the dictionary is missing, and also when it holds
// no object of the kind asked for.
TEST_F(DaylightObjects, TheFactorOfAnEntityReadsItsDictionary) {
  OdDbLinePtr line = OdDbLine::createObject();
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  const OdDbObjectId id = ms->appendOdDbEntity(line.get());
  EXPECT_TRUE(findDaylightParameters(id, 31).isNull());  // no extension dictionary
  const OdDbObjectId dictId = line->createExtensionDictionary();
  OdDbDictionaryPtr dict = OdDbDictionary::cast(dictId.openObject(OdDb::kForWrite).get());
  OdSmartPtr<VhDaylightParameterObj> k31 = made(31);
  k31->setValues({0, 0, 0, 1.1});
  dict->setAt(VhCAMFattoreKUtilianzaDicObj::desc()->dxfName(), k31.get());
  // The dictionary and the model space, both open for writing, are let go before the lookup goes
  // through the database.
  dict.release();
  ms.release();
  ASSERT_FALSE(findDaylightParameters(id, 31).isNull());
  EXPECT_TRUE(findDaylightParameters(id, 32).isNull());
  // Without a document attached to the drawing the defaults hold; the pure lookup reads R.
  EXPECT_EQ(camSkylightUtilisationFactor(line.get()), 0.4);
  EXPECT_EQ(camDormerUtilisationFactor(line.get()), 0.39);
  EXPECT_EQ(camSkylightUtilisationFactor(nullptr), 0.4);
  // The stored R of 1.1 gives 0.59 + 0.4 x 0.09 = 0.626, so the 0.4 returned above for the same
  // line did not come from its dictionary.
  EXPECT_NEAR(skylightUtilisationFactor(findDaylightParameters(id, 31)->values(), std::nullopt), 0.626, 1e-12);
}

}  // namespace
