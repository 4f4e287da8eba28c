// Dictionary data on an entity and the document's defaults, with the engine's own class of kind
// 31 (the roof openings' utilisation-factor input: four doubles, filed, so that undo brings values
// back).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "catalogue_records.h"
#include "document/dic_entity_data.h"
#include "document/vh_arch_doc.h"
#include "document_test_support.h"
#include "engine/architecture_classes.h"
#include "engine/entity_data.h"
#include "od/rx/OdRxClassDictionary.h"
#include "vhcad/vh_document.h"

namespace {

// The entry is named by the class's DXF name.
constexpr const char16_t* kKey = u"VHCAMFATTOREKUTILIANZADICOBJ";

class DicEntityData : public DocumentTest {
protected:
  // A record of kind 31 with the four values (the caller frees it).
  static vhEntityData* record(std::uint64_t handle, double first) {
    auto* r = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
    auto* payload = static_cast<double*>(std::calloc(4, sizeof(double)));
    for (int i = 0; i < 4; ++i) payload[i] = first + i;
    r->kind = 31;
    r->handle = handle;
    r->payload = payload;
    return r;
  }
  static double firstValue(vhEntityData* r) {
    const double v = r && r->payload ? static_cast<const double*>(r->payload)[0] : -1.0;
    freeEntityDataList(r);
    return v;
  }
};

TEST_F(DicEntityData, SetGetAndTheDefaultsApplied) {
  HostCatalogue catalogue;
  VhArchDoc* d = VhArchDoc::createDocument(OdString(), catalogue.first(), nullptr, nullptr, buffer);
  ASSERT_NE(d, nullptr) << text(buffer);
  const OdDbObjectId levelId = VhArchDoc::createBaseLevel(d->database());
  const auto handle = static_cast<std::uint64_t>(levelId.handle());
  EXPECT_EQ(d->getDicEntityDataRecord(handle, OdString(kKey)), nullptr);

  // On the entity: made in its extension dictionary under the class's key, with the values.
  vhEntityData* values = record(handle, 1.0);
  EXPECT_TRUE(d->setDicEntityData(values, true));
  freeEntityDataList(values);
  EXPECT_DOUBLE_EQ(firstValue(d->getDicEntityDataRecord(handle, OdString(kKey))), 1.0);
  EXPECT_EQ(d->getDicEntityDataRecord(handle, OdString(u"VHSHADOWLANDSCAPE")), nullptr);

  // A default: the document keeps a copy (the host frees its own); applied to the entity later.
  EXPECT_FALSE(d->applyDefaultDicEntityData(levelId, 31));
  vhEntityData* defaults = record(0, 7.0);
  EXPECT_TRUE(d->setDicEntityData(defaults, true));
  freeEntityDataList(defaults);
  vhEntityData* later = record(0, 9.0);  // replaces the first default
  EXPECT_TRUE(d->setDicEntityData(later, true));
  freeEntityDataList(later);
  EXPECT_DOUBLE_EQ(firstValue(d->getDicEntityDataRecord(handle, OdString(kKey))), 1.0);
  EXPECT_TRUE(d->applyDefaultDicEntityData(levelId, 31));
  EXPECT_DOUBLE_EQ(firstValue(d->getDicEntityDataRecord(handle, OdString(kKey))), 9.0);
  EXPECT_FALSE(d->applyDefaultDicEntityData(levelId, 32));

  // Undo takes back the values the host set with undo.
  vhEntityData* again = record(handle, 4.0);
  EXPECT_TRUE(d->setDicEntityData(again, true));
  freeEntityDataList(again);
  EXPECT_DOUBLE_EQ(firstValue(d->getDicEntityDataRecord(handle, OdString(kKey))), 4.0);
  d->database()->undo();
  EXPECT_DOUBLE_EQ(firstValue(d->getDicEntityDataRecord(handle, OdString(kKey))), 9.0);
  vhDestroyDocument(d);
}

// Every row of the class table has its class once the engine is up, the defaults' container
// among them: the document's container is one of that class.
TEST_F(DicEntityData, EveryRowOfTheClassTableIsRegisteredTheContainerToo) {
  for (const ArchitectureClassRow& row : architectureClassTable()) {
    OdRxClassPtr cls = OdRxClassDictionary::instance().lookup(OdString(row.name));
    ASSERT_FALSE(cls.isNull()) << OdString(row.name).toUtf8();
    ASSERT_NE(cls->myParent(), nullptr) << OdString(row.name).toUtf8();
    EXPECT_EQ(cls->myParent()->name(), OdString(row.parent)) << OdString(row.name).toUtf8();
  }
  HostCatalogue catalogue;
  VhArchDoc* d = VhArchDoc::createDocument(OdString(), catalogue.first(), nullptr, nullptr, buffer);
  ASSERT_NE(d, nullptr) << text(buffer);
  vhEntityData* defaults = record(0, 7.0);
  EXPECT_TRUE(d->setDicEntityData(defaults, true));
  freeEntityDataList(defaults);
  OdRxObjectPtr held = d->commandContext()->arbitraryData(OdString(VhDicEntityDataContainerObj::kKey));
  ASSERT_FALSE(held.isNull());
  EXPECT_TRUE(held->isKindOf(VhDicEntityDataContainerObj::desc()));
  vhDestroyDocument(d);
}

}  // namespace
