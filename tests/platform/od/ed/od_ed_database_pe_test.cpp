// The database's protocol extension as the editor attaches it: the units formatter, the host
// services, the visual styles by name (also after save and reopen) and a graphics context.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ed_test_support.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/ed/OdDbBaseDatabasePE.h"

namespace {

// The platform and the editor layer are started by the tests' environment (ed_test_support).
class DatabasePETest : public ::testing::Test {
protected:
  OdDbHostAppServices& host() {
    auto* services = dynamic_cast<OdDbHostAppServices*>(newTestDatabase()->appServices());
    EXPECT_NE(services, nullptr);
    return *services;
  }
};

TEST_F(DatabasePETest, AnswersWhatTheEditorAsksOfADatabase) {
  OdDbDatabasePtr db = newTestDatabase();
  OdDbBaseDatabasePEPtr pe = OdDbBaseDatabasePE::cast(db);
  ASSERT_FALSE(pe.isNull());

  OdDbUnitsFormatterPtr formatter = pe->formatter(db);
  ASSERT_FALSE(formatter.isNull());
  EXPECT_NEAR(formatter->unformatLinear(formatter->formatLinear(12.375)), 12.375, 1e-9);

  auto* services = dynamic_cast<OdDbHostAppServices*>(pe->appServices(db));
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->getGRIPOBJLIMIT(), 100);

  OdSmartPtr<OdGiContextForDbDatabase> context = pe->createGiContext(db);
  ASSERT_FALSE(context.isNull());
  EXPECT_EQ(context->getDatabase(), db.get());
}

TEST_F(DatabasePETest, FindsVisualStylesByNameAlsoAfterSaveAndReopen) {
  OdDbDatabasePtr db = newTestDatabase();
  OdDbBaseDatabasePEPtr pe = OdDbBaseDatabasePE::cast(db);
  ASSERT_FALSE(pe.isNull());
  EXPECT_NE(pe->visualStyleId(db, u"2dWireframe"), nullptr);
  EXPECT_EQ(pe->visualStyleId(db, u"NoSuch"), nullptr);

  const std::string path = (std::filesystem::temp_directory_path() / "vh_pe_styles.dwg").string();
  db->writeFile(OdString::fromUtf8(path));
  OdDbDatabasePtr reopened = host().readFile(OdString::fromUtf8(path));
  std::remove(path.c_str());
  EXPECT_NE(pe->visualStyleId(reopened, u"2dWireframe"), nullptr);
}

TEST_F(DatabasePETest, IsAbsentUntilTheEditorAttachesIt) {
  OdDbDatabasePtr db = newTestDatabase();
  odedDetachBaseDatabasePE();
  EXPECT_TRUE(OdDbBaseDatabasePE::cast(db).isNull());
  odedAttachBaseDatabasePE();
  EXPECT_FALSE(OdDbBaseDatabasePE::cast(db).isNull());
}

}  // namespace
