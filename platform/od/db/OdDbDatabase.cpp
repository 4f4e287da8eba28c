// OdDbDatabase: set-up, objects and ids, roots, header variables, reactors and threads.

#include "od/db/OdDbDatabase.h"

#include <algorithm>

#include "od/base/OdError.h"
#include "od/db/ExUndoController.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbDatabaseImpl.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbRegAppTable.h"
#include "od/db/OdDbSymUtil.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbViewportTable.h"
#include "od/db/OdDbVisualStyle.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbDatabase, OdRxObject, OdDbDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbDatabase);

namespace {
// Limits of a metric drawing: an A3 sheet in millimetres.
constexpr double kMetricLimMaxX = 420.0;
constexpr double kMetricLimMaxY = 297.0;
}  // namespace

OdDbDatabase::OdDbDatabase() : m_pImpl(std::make_unique<OdDbDatabaseImpl>(this)) {}

// Reactors hear goodbye while the implementation still exists, so they can still query the
// database. Their references are given up next, and the implementation goes last because it holds
// the reactor list.
OdDbDatabase::~OdDbDatabase() {
  m_pImpl->fireDatabase("goodbye", [&](OdDbDatabaseReactor* r) { r->goodbye(this); });
  for (OdDbDatabaseReactor* r : m_pImpl->m_reactors) r->release();
  m_pImpl->m_reactors.clear();
  m_pImpl.reset();
}

void OdDbDatabase::addRef() { m_nRefs.fetch_add(1, std::memory_order_relaxed); }
void OdDbDatabase::release() {
  // fetch_sub returns the count before the subtraction, so 1 means the last reference has gone.
  // The acquire-release order makes what other threads wrote before their own release visible to
  // the thread that deletes.
  if (m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
long OdDbDatabase::numRefs() const { return m_nRefs.load(std::memory_order_relaxed); }

OdDbHostAppServices* OdDbDatabase::appServices() const { return m_pImpl->m_pServices; }

// Changing the services also replaces the undo controller, even when the same services are passed
// again, so the call belongs before any work that should stay undoable.
void OdDbDatabase::setAppServices(OdDbHostAppServices* pServices) {
  m_pImpl->m_pServices = pServices;
  m_pImpl->m_undoController.release();
  if (pServices) m_pImpl->m_undoController = pServices->newUndoController();
  // Null services, or services that supply no controller, fall back to ExUndoController, so a
  // controller is present once this returns. Attaching takes over the reference that new created
  // instead of adding another.
  if (m_pImpl->m_undoController.isNull())
    m_pImpl->m_undoController = OdDbUndoControllerPtr(new ExUndoController, kOdRxObjAttach);
}

// Stubs are counted, not objects, so an id made ahead for a handle that has no object yet already
// makes the database non-empty.
bool OdDbDatabase::isEmpty() const { return m_pImpl->m_stubs.empty(); }

namespace {

template <class T>
OdSmartPtr<T> make() {
  // detach gives up the constructor's reference and the attach flag takes it over without counting
  // again. An ordinary pointer construction would add a second reference, and the object would
  // never be freed.
  return OdSmartPtr<T>(static_cast<T*>(T::pseudoConstructor().detach()), kOdRxObjAttach);
}

template <class Table>
OdDbObjectId addRoot(OdDbDatabase* db, OdDbObjectId nodId = OdDbObjectId()) {
  OdSmartPtr<Table> table = make<Table>();
  return db->addOdDbObject(table, nodId);
}

// Name and fill are applied before add, so the record is complete when the table takes it. The
// write pointer to the table ends with the call, which lets the next call open the same table
// again.
template <class Record>
OdDbObjectId addRecord(const OdDbObjectId& tableId, const OdString& name,
                       const std::function<void(Record*)>& fill = nullptr) {
  OdSmartPtr<Record> rec = make<Record>();
  rec->setName(name);
  if (fill) fill(rec.get());
  OdDbSymbolTablePtr table = OdDbSymbolTable::cast(tableId.openObject(OdDb::kForWrite));
  return table->add(rec);
}

}  // namespace

// Builds in order of dependence: the root dictionary and tables, then the records in them, then
// the header variables that point at those records. A record whose id another one stores has to be
// made earlier.
void OdDbDatabase::initialize(OdDb::MeasurementValue measurement) {
  OdDbDatabaseImpl& d = *m_pImpl;
  if (!isEmpty()) throw OdError(eInvalidInput, "the database already has contents");
  if (d.m_undoController.isNull()) setAppServices(d.m_pServices);
  const bool wasDisabled = d.m_undoDisabled;
  // Recording is off while the standard contents are made, so an undo cannot take away the tables
  // and records the rest of the database relies on.
  d.m_undoDisabled = true;
  OdDbRoots& r = d.m_roots;
  // The named-objects dictionary first: it owns nothing yet and the tables do not need it.
  r.namedObjects = addRoot<OdDbDictionary>(this);
  r.blockTable = addRoot<OdDbBlockTable>(this);
  r.layerTable = addRoot<OdDbLayerTable>(this);
  r.textStyleTable = addRoot<OdDbTextStyleTable>(this);
  r.linetypeTable = addRoot<OdDbLinetypeTable>(this);
  r.dimStyleTable = addRoot<OdDbDimStyleTable>(this);
  r.viewportTable = addRoot<OdDbViewportTable>(this);
  r.regAppTable = addRoot<OdDbRegAppTable>(this);
  {
    // The inner scope lets go of the dictionaries before the records are made. styles is put into
    // the named-objects dictionary before it gets an entry itself, so it already belongs to the
    // database when the wireframe style is added.
    OdDbDictionaryPtr nod = OdDbDictionary::cast(r.namedObjects.openObject(OdDb::kForWrite));
    nod->setAt("ACAD_GROUP", make<OdDbDictionary>());
    OdDbDictionaryPtr styles = make<OdDbDictionary>();
    nod->setAt(kOdDbVisualStyleDictionary, styles);
    OdDbVisualStylePtr wireframe = make<OdDbVisualStyle>();
    wireframe->setName(kOdDb2dWireframeStyleName);
    wireframe->setType(OdDbVisualStyle::k2DWireframe);
    styles->setAt(kOdDb2dWireframeStyleName, wireframe);
  }
  r.ltByBlock = addRecord<OdDbLinetypeTableRecord>(r.linetypeTable, OdDbSymUtil::linetypeByBlockName());
  r.ltByLayer = addRecord<OdDbLinetypeTableRecord>(r.linetypeTable, OdDbSymUtil::linetypeByLayerName());
  r.ltContinuous = addRecord<OdDbLinetypeTableRecord>(
      r.linetypeTable, OdDbSymUtil::linetypeContinuousName(),
      [](OdDbLinetypeTableRecord* lt) { lt->setComments("Solid line"); });
  // Layer zero stores this id as its linetype, so Continuous has to exist before the layer is
  // made.
  const OdDbObjectId continuous = r.ltContinuous;
  r.layerZero = addRecord<OdDbLayerTableRecord>(r.layerTable, OdDbSymUtil::layerZeroName(),
                                                [&](OdDbLayerTableRecord* l) { l->setLinetypeObjectId(continuous); });
  r.textStyleStandard = addRecord<OdDbTextStyleTableRecord>(
      r.textStyleTable, OdDbSymUtil::textStyleStandardName(),
      [](OdDbTextStyleTableRecord* s) { s->setFileName("txt"); });
  const OdDbObjectId standardText = r.textStyleStandard;
  r.dimStyleStandard = addRecord<OdDbDimStyleTableRecord>(
      r.dimStyleTable, OdDbSymUtil::dimStyleStandardName(), [&](OdDbDimStyleTableRecord* s) {
        // The measurement picks the set of default dimension variables; the text style is then
        // filled in separately, because its id exists only in this database.
        OdDbDimVars vars = OdDbDimVars::defaults(measurement);
        vars.dimtxsty = standardText;
        s->setDimVars(vars);
      });
  r.activeViewport = addRecord<OdDbViewportTableRecord>(r.viewportTable, OdDbSymUtil::viewportActiveNameStr());
  // Both spaces are flagged as layouts, which also makes isAnonymous answer false for them
  // whatever their names begin with.
  r.modelSpace = addRecord<OdDbBlockTableRecord>(r.blockTable, OdDbSymUtil::blockModelSpaceName(),
                                                 [](OdDbBlockTableRecord* b) { b->setIsLayout(true); });
  r.paperSpace = addRecord<OdDbBlockTableRecord>(r.blockTable, OdDbSymUtil::blockPaperSpaceName(),
                                                 [](OdDbBlockTableRecord* b) { b->setIsLayout(true); });
  OdDbHeaderVars& h = d.m_header;
  h.clayer = r.layerZero;
  h.textStyle = r.textStyleStandard;
  h.dimStyle = r.dimStyleStandard;
  h.measurement = measurement;
  // A metric drawing gets limits of 420 by 297 millimetres; any other measurement sets the units
  // to inches and keeps the limits OdDbHeaderVars starts with.
  if (measurement == OdDb::kMetric) {
    h.insUnits = OdDb::kUnitsMillimeters;
    h.limMax = OdGePoint2d(kMetricLimMaxX, kMetricLimMaxY);
  } else {
    h.insUnits = OdDb::kUnitsInches;
  }
  // Puts back the former setting instead of plain false, so a database whose recording was already
  // off stays that way.
  d.m_undoDisabled = wasDisabled;
}

// A null handle gives the null id even with createIfNotFound. For an unknown handle, creation
// makes a stub without an object, so a reference can be stored before its target is read. If 2F is
// asked for first and addOdDbObject later gets an object with handle 2F, the object goes into that
// same stub and the earlier id leads to it.
OdDbObjectId OdDbDatabase::getOdDbObjectId(const OdDbHandle& handle, bool createIfNotFound) {
  if (handle.isNull()) return OdDbObjectId();
  if (OdDbStub* s = m_pImpl->findStub(handle.value())) return OdDbObjectId(s);
  if (!createIfNotFound) return OdDbObjectId();
  return OdDbObjectId(m_pImpl->newStub(handle));
}

// The handle is a wish, not a promise: callers should go by the returned id. The object is left
// open for read and write, so the caller can go on filling it before letting it go.
OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* pObject, OdDbObjectId ownerId, const OdDbHandle& handle) {
  if (!pObject) throw OdError(eNullObjectPointer);
  if (pObject->m_stub) throw OdError(eAlreadyInDb);
  OdDbDatabaseImpl& d = *m_pImpl;
  // A database can reach this point without services ever having been set; the controller is made
  // now, ahead of the append being recorded below.
  if (d.m_undoController.isNull()) setAppServices(d.m_pServices);
  OdDbStub* stub = nullptr;
  if (!handle.isNull()) {
    // A stub made ahead for a forward reference takes the object when it is still empty.
    OdDbStub* existing = d.findStub(handle.value());
    if (existing && !existing->object.load(std::memory_order_acquire)) stub = existing;
  }
  if (!stub) stub = d.newStub(handle);
  // No stub came back for the handle asked for, as when a resident object already has it, so the
  // object gets a fresh handle instead of failing.
  if (!stub) stub = d.newStub(OdDbHandle());
  // Owner, open flags and state are set before attach, because from then on the object can be
  // reached through its id and must not be seen half set up.
  pObject->m_ownerId = ownerId;
  pObject->m_open.store(OdDbObject::kOpenRead | OdDbObject::kOpenWrite, std::memory_order_release);
  pObject->m_state.fetch_or(OdDbObject::kNew | OdDbObject::kChanged | OdDbObject::kEverChanged,
                            std::memory_order_acq_rel);
  d.attach(stub, pObject);
  // The append is recorded before the reactors are told, so anything a reactor changes in the
  // object comes later in the undo history than the append itself.
  d.recordAppend(pObject);
  d.fireDatabase("objectAppended", [&](OdDbDatabaseReactor* r) { r->objectAppended(this, pObject); });
  return OdDbObjectId(stub);
}

OdResult OdDbDatabase::openObject(OdDbObjectPtr& result, const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased) {
  return m_pImpl->open(result, id.stub(), mode, openErased);
}

OdDbHandle OdDbDatabase::handseed() const {
  std::shared_lock<std::shared_mutex> lock(m_pImpl->m_handleLock);
  return OdDbHandle(m_pImpl->m_handseed);
}

// Stubs without an object are left out even with includeErased, since nothing could be opened
// through them. The lock covers only the collecting. The stub pointers are used after it is
// released, so m_stubs must keep its elements in place while it grows.
OdDbObjectIdArray OdDbDatabase::allObjectIds(bool includeErased) const {
  std::vector<OdDbStub*> stubs;
  {
    std::shared_lock<std::shared_mutex> lock(m_pImpl->m_handleLock);
    stubs.reserve(m_pImpl->m_stubs.size());
    for (OdDbStub& s : m_pImpl->m_stubs)
      if (s.object.load(std::memory_order_acquire) && (includeErased || !s.isErased())) stubs.push_back(&s);
  }
  // The sort makes the result independent of the order in which stubs were made: handles 1F, 5 and
  // 2A come out as 5, 1F, 2A.
  std::sort(stubs.begin(), stubs.end(), [](OdDbStub* a, OdDbStub* b) { return a->handle < b->handle; });
  OdDbObjectIdArray ids;
  ids.reserve(static_cast<OdDbObjectIdArray::size_type>(stubs.size()));
  for (OdDbStub* s : stubs) ids.append(OdDbObjectId(s));
  return ids;
}

// The root getters hand out the stored ids unchecked; on a database that has not been filled yet
// they return the null id.
OdDbObjectId OdDbDatabase::getBlockTableId() const { return m_pImpl->m_roots.blockTable; }
OdDbObjectId OdDbDatabase::getLayerTableId() const { return m_pImpl->m_roots.layerTable; }
OdDbObjectId OdDbDatabase::getTextStyleTableId() const { return m_pImpl->m_roots.textStyleTable; }
OdDbObjectId OdDbDatabase::getLinetypeTableId() const { return m_pImpl->m_roots.linetypeTable; }
OdDbObjectId OdDbDatabase::getDimStyleTableId() const { return m_pImpl->m_roots.dimStyleTable; }
OdDbObjectId OdDbDatabase::getViewportTableId() const { return m_pImpl->m_roots.viewportTable; }
OdDbObjectId OdDbDatabase::getRegAppTableId() const { return m_pImpl->m_roots.regAppTable; }
OdDbObjectId OdDbDatabase::getNamedObjectsDictionaryId() const { return m_pImpl->m_roots.namedObjects; }
OdDbObjectId OdDbDatabase::getModelSpaceId() const { return m_pImpl->m_roots.modelSpace; }
OdDbObjectId OdDbDatabase::getPaperSpaceId() const { return m_pImpl->m_roots.paperSpace; }
OdDbObjectId OdDbDatabase::getLayerZeroId() const { return m_pImpl->m_roots.layerZero; }
OdDbObjectId OdDbDatabase::getLinetypeByLayerId() const { return m_pImpl->m_roots.ltByLayer; }
OdDbObjectId OdDbDatabase::getLinetypeByBlockId() const { return m_pImpl->m_roots.ltByBlock; }
OdDbObjectId OdDbDatabase::getLinetypeContinuousId() const { return m_pImpl->m_roots.ltContinuous; }
OdDbObjectId OdDbDatabase::getTextStyleStandardId() const { return m_pImpl->m_roots.textStyleStandard; }
OdDbObjectId OdDbDatabase::getDimStyleStandardId() const { return m_pImpl->m_roots.dimStyleStandard; }
OdDbObjectId OdDbDatabase::activeViewportId() const { return m_pImpl->m_roots.activeViewport; }

OdDbObjectId OdDbDatabase::getNamedDictionaryId(const OdString& key, bool createIfNotFound) {
  OdDbDictionaryPtr nod = OdDbDictionary::cast(getNamedObjectsDictionaryId().openObject());
  if (nod.isNull()) return OdDbObjectId();
  OdDbObjectId id = nod->getAt(key);
  // A live entry is returned as it is. A missing or erased one gives the null id, or goes on to be
  // created when asked. The erased test is repeated in the return so that a caller never receives
  // the id of an erased dictionary.
  if ((!id.isNull() && !id.isErased()) || !createIfNotFound) return id.isErased() ? OdDbObjectId() : id;
  // The dictionary was opened for read, and write access is taken only now that an entry must be
  // added, so plain lookups do not mark it as changed.
  nod->upgradeOpen();
  return nod->setAt(key, make<OdDbDictionary>());
}

// The keys are the entry names in the named-objects dictionary. Changing one would hide the entry
// in existing drawings and, with c true, create an empty dictionary beside it.
OdDbObjectId OdDbDatabase::getGroupDictionaryId(bool c) { return getNamedDictionaryId("ACAD_GROUP", c); }
OdDbObjectId OdDbDatabase::getLayoutDictionaryId(bool c) { return getNamedDictionaryId("ACAD_LAYOUT", c); }
OdDbObjectId OdDbDatabase::getMaterialDictionaryId(bool c) { return getNamedDictionaryId("ACAD_MATERIAL", c); }
OdDbObjectId OdDbDatabase::getMLeaderStyleDictionaryId(bool c) { return getNamedDictionaryId("ACAD_MLEADERSTYLE", c); }
OdDbObjectId OdDbDatabase::getPlotStyleNameDictionaryId(bool c) { return getNamedDictionaryId("ACAD_PLOTSTYLENAME", c); }
OdDbObjectId OdDbDatabase::getMLStyleDictionaryId(bool c) { return getNamedDictionaryId("ACAD_MLINESTYLE", c); }
OdDbObjectId OdDbDatabase::getTableStyleDictionaryId(bool c) { return getNamedDictionaryId("ACAD_TABLESTYLE", c); }
OdDbObjectId OdDbDatabase::getVisualStyleDictionaryId(bool c) { return getNamedDictionaryId("ACAD_VISUALSTYLE", c); }
OdDbObjectId OdDbDatabase::getDetailViewStyleDictionaryId(bool c) {
  return getNamedDictionaryId("ACAD_DETAILVIEWSTYLE", c);
}
OdDbObjectId OdDbDatabase::getSectionViewStyleDictionaryId(bool c) {
  return getNamedDictionaryId("ACAD_SECTIONVIEWSTYLE", c);
}
OdDbObjectId OdDbDatabase::getScaleListDictionaryId(bool c) { return getNamedDictionaryId("ACAD_SCALELIST", c); }

void OdDbDatabase::addReactor(OdDbDatabaseReactor* pReactor) {
  auto& list = m_pImpl->m_reactors;
  // A null or already attached reactor is ignored without taking a reference, so however often it
  // is added, one removeReactor detaches it.
  if (!pReactor || std::find(list.begin(), list.end(), pReactor) != list.end()) return;
  pReactor->addRef();
  list.push_back(pReactor);
}

void OdDbDatabase::removeReactor(OdDbDatabaseReactor* pReactor) {
  auto& list = m_pImpl->m_reactors;
  auto it = std::find(list.begin(), list.end(), pReactor);
  if (it == list.end()) return;
  // Erased from the list before the release, because that release may destroy the reactor and the
  // list must not be left pointing at it.
  list.erase(it);
  pReactor->release();
}

OdDb::MultiThreadedMode OdDbDatabase::multiThreadedMode() const {
  return static_cast<OdDb::MultiThreadedMode>(m_pImpl->m_mtMode.load(std::memory_order_acquire));
}

// The mode is stored with release order and read with acquire order, so a thread that sees the new
// mode also sees what was written before it was set.
void OdDbDatabase::setMultiThreadedMode(OdDb::MultiThreadedMode mode) {
  m_pImpl->m_mtMode.store(static_cast<int>(mode), std::memory_order_release);
}

const OdString& OdDbDatabase::getFilename() const { return m_pImpl->m_fileName; }

// The initializer below makes this call during static initialization, so it must not count on
// static objects of other files, whose construction order is not fixed.
bool odDbRegisterCoreModule();
namespace {
// Lives in this file because every user of the database links it.
[[maybe_unused]] const bool g_coreModuleRegistered = odDbRegisterCoreModule();
}  // namespace
