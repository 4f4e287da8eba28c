// Copying an entity's dictionary data objects to another entity.
#include <gtest/gtest.h>

#include "engine/vh_cad_engine.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbEntity.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDefineMembers.h"

// An entity with nothing of its own, to carry extension dictionaries.
class CopyDicTestEntity : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(CopyDicTestEntity);
};
// The pseudo-constructor named here is what lets append() make entities through createObject().
ODRX_DEFINE_MEMBERS(CopyDicTestEntity, OdDbEntity, CopyDicTestEntity::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(CopyDicTestEntity);

namespace {

class CopyDicEntityData : public ::testing::Test {
protected:
  // The platform must be up before the test class can register, and the database comes last
  // because append() needs its model space. Each test starts with two entities that have no
  // extension dictionary.
  void SetUp() override {
    odInitialize(&VhCadEngine::instance());
    CopyDicTestEntity::rxInit();
    db = VhCadEngine::instance().createDatabase(true);
    source = append();
    destination = append();
  }
  // The database is released while the platform is still initialized.
  void TearDown() override {
    db = nullptr;
    odUninitialize();
  }
  // Returns only the id. The smart pointers let go of the record and the entity on return, so a
  // test can open the entity again in the mode it needs.
  OdDbObjectId append() {
    OdSmartPtr<OdDbBlockTableRecord> space(db->getModelSpaceId().openObject(OdDb::kForWrite));
    OdSmartPtr<CopyDicTestEntity> entity = CopyDicTestEntity::createObject();
    return space->appendOdDbEntity(entity.get());
  }
  // Gives a null pointer when the entity has no extension dictionary. It opens the entity for read
  // itself, so call it once write access to that entity has ended.
  static OdDbDictionaryPtr xdict(const OdDbObjectId& id, OdDb::OpenMode mode) {
    OdDbObjectPtr entity = id.openObject(OdDb::kForRead);
    const OdDbObjectId dictId = entity->extensionDictionary();
    return dictId.isNull() ? OdDbDictionaryPtr() : OdDbDictionaryPtr(dictId.openObject(mode));
  }

  OdDbDatabasePtr db;
  OdDbObjectId source, destination;
};

}  // namespace

// Without anything to copy, the destination must not even receive an empty dictionary.
TEST_F(CopyDicEntityData, SourceWithoutDictionaryLeavesTheDestination) {
  OdSmartPtr<OdDbEntity> from(source.openObject(OdDb::kForRead));
  OdSmartPtr<OdDbEntity> to(destination.openObject(OdDb::kForWrite));
  VhCadEngine::instance().copyDicEntityData(from.get(), to.get());
  EXPECT_TRUE(to->extensionDictionary().isNull());
}

TEST_F(CopyDicEntityData, DestinationGetsACloneOfEachEntry) {
  // Kept outside the block so that the source entry's id can be compared with the copy's id after
  // the source is closed.
  OdDbObjectId original;
  {
    OdSmartPtr<OdDbEntity> from(source.openObject(OdDb::kForWrite));
    OdDbDictionaryPtr dict(from->createExtensionDictionary().openObject(OdDb::kForWrite));
    OdDbDictionaryPtr entry = OdDbDictionary::createObject();
    original = dict->setAt(OdString(u"VHCAMFATTOREKUTILIANZADICOBJ"), entry.get());
  }
  {
    // The block above ended write access to the source, so it can be opened for read here, which
    // is the state in which the copy takes place.
    OdSmartPtr<OdDbEntity> from(source.openObject(OdDb::kForRead));
    OdSmartPtr<OdDbEntity> to(destination.openObject(OdDb::kForWrite));
    VhCadEngine::instance().copyDicEntityData(from.get(), to.get());
  }
  OdDbDictionaryPtr copied = xdict(destination, OdDb::kForRead);
  ASSERT_FALSE(copied.isNull());
  const OdDbObjectId copy = copied->getAt(OdString(u"VHCAMFATTOREKUTILIANZADICOBJ"));
  ASSERT_FALSE(copy.isNull());
  // A different id under the same key shows that the entry was cloned and not shared between the
  // two dictionaries.
  EXPECT_NE(copy, original);
  EXPECT_EQ(xdict(source, OdDb::kForRead)->numEntries(), 1u);
}

TEST_F(CopyDicEntityData, SourceOpenForWriteIsLeftAlone) {
  OdSmartPtr<OdDbEntity> from(source.openObject(OdDb::kForWrite));
  OdDbDictionaryPtr dict(from->createExtensionDictionary().openObject(OdDb::kForWrite));
  OdDbDictionaryPtr entry = OdDbDictionary::createObject();
  dict->setAt(OdString(u"KEY"), entry.get());
  // Lets go of the dictionary, so that the source entity itself is what remains open for write
  // during the call.
  dict = nullptr;
  OdSmartPtr<OdDbEntity> to(destination.openObject(OdDb::kForWrite));
  VhCadEngine::instance().copyDicEntityData(from.get(), to.get());
  EXPECT_TRUE(to->extensionDictionary().isNull());
  // A null source has to return without failing; there is no result to check.
  VhCadEngine::instance().copyDicEntityData(nullptr, to.get());
}
