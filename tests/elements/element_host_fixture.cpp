/*
 * Makes drawings whose database can answer for an element host. The services name
 * ElementsTestDatabase as the class to create, and HostedDrawing ties such a database to its own
 * host and stores the settings objects in it. The class has to be registered before the first
 * drawing is made.
 */
#include "element_host_fixture.h"

#include "elements_test_support.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbDictionary.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"
#include "structures/vh_arch_settings.h"

ODRX_DEFINE_MEMBERS(ElementsTestDatabase, OdDbDatabase, ElementsTestDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(ElementsTestDatabase);

namespace {

class HostedServices : public ExHostAppServices {
public:
  OdRxClass* databaseClass() const override { return ElementsTestDatabase::desc(); }
};
OdStaticRxObject<HostedServices> g_services;

// Appends an object to the named-objects dictionary under the key; its id.
OdDbObjectId keep(OdDbDatabase* db, const char16_t* key, OdDbObject* object) {
  OdDbDictionaryPtr dict = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject(OdDb::kForWrite));
  return dict->setAt(OdString(key), object);
}

}  // namespace

void registerElementsTestDatabase() {
  g_services.disableOutput(true);
  ElementsTestDatabase::rxInit();
}

HostedDrawing::HostedDrawing() {
  db = OdSmartPtr<ElementsTestDatabase>(g_services.createDatabase(true, OdDb::kMetric));
  db->host = &host;
  host.archSettings = keep(db, u"ARCHSETTINGS", VhArchSettings::createObject());
  host.cadSettings = keep(db, u"CADSETTINGS", VhCadSettings::createObject());
}

HostedDrawing::~HostedDrawing() {
  // The host member is destroyed before db, and other smart pointers may keep the database longer,
  // so the raw pointer must not stay behind.
  if (db.get()) db->host = nullptr;
}

std::unique_ptr<VhThermStructure> plainStructure(int number, int kind, int type, int colour, double u) {
  return std::make_unique<VhThermStructure>(number, number, OdString(u"structure"), colour, type, kind, u);
}
