#pragma once
// OdDbDatabase: one drawing. It owns its objects (reached by OdDbObjectId), the symbol tables
// and the named-objects dictionary, the header variables, the undo history and the reactors,
// and reads and writes the drawing file. Engine documents derive their own database classes
// from it; the host-application services create the class they name.
//
// Threads: in multi-threaded mode 2 any thread may open objects for read at the same time;
// everything else runs on one thread at a time (the engine's locks see to it).

#include <atomic>
#include <memory>
#include <vector>

#include "od/base/OdString.h"
#include "od/db/OdDb.h"
#include "od/db/OdDbHandle.h"
#include "od/db/OdDbObject.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/rx/OdRxObject.h"

class OdDbAuditInfo;
class OdStreamBuf;
class OdDbDatabaseImpl;
class OdDbDatabaseReactor;
class OdDbHostAppServices;
class OdDbIdMapping;
class OdDbUndoController;

class OdDbDatabase : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabase);

  // An empty database without tables; createDatabase or readFile fill it.
  OdDbDatabase();
  ~OdDbDatabase() override;
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  void addRef() override;
  void release() override;
  long numRefs() const override;

  // --- set-up
  OdDbHostAppServices* appServices() const;
  void setAppServices(OdDbHostAppServices* pServices);
  // The standard contents: model and paper space, layer "0", the ByLayer, ByBlock and Continuous
  // linetypes, the Standard text and dimension styles, the active viewport, the named-objects
  // dictionary. Refused (eInvalidInput) when the database already has contents.
  void initialize(OdDb::MeasurementValue measurement = OdDb::kEnglish);
  bool isEmpty() const;

  // --- objects
  // Never creates an id unless asked to; the null id for a handle the database does not know.
  OdDbObjectId getOdDbObjectId(const OdDbHandle& handle, bool createIfNotFound = false);
  // Makes pObject resident with a new handle (or the one given, when free) and the owner given.
  OdDbObjectId addOdDbObject(OdDbObject* pObject, OdDbObjectId ownerId = OdDbObjectId::kNull,
                             const OdDbHandle& handle = OdDbHandle());
  OdResult openObject(OdDbObjectPtr& result, const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead,
                      bool openErased = false);
  OdDbHandle handseed() const;
  // Every id the database holds, in handle order (erased ones with includeErased).
  OdDbObjectIdArray allObjectIds(bool includeErased = false) const;

  // --- roots
  OdDbObjectId getBlockTableId() const;
  OdDbObjectId getLayerTableId() const;
  OdDbObjectId getTextStyleTableId() const;
  OdDbObjectId getLinetypeTableId() const;
  OdDbObjectId getDimStyleTableId() const;
  OdDbObjectId getViewportTableId() const;
  OdDbObjectId getRegAppTableId() const;
  OdDbObjectId getNamedObjectsDictionaryId() const;
  OdDbObjectId getModelSpaceId() const;
  OdDbObjectId getPaperSpaceId() const;
  OdDbObjectId getLayerZeroId() const;
  OdDbObjectId getLinetypeByLayerId() const;
  OdDbObjectId getLinetypeByBlockId() const;
  OdDbObjectId getLinetypeContinuousId() const;
  OdDbObjectId getTextStyleStandardId() const;
  OdDbObjectId getDimStyleStandardId() const;
  OdDbObjectId activeViewportId() const;
  // Entries of the named-objects dictionary; created empty on request, else the null id.
  OdDbObjectId getGroupDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getLayoutDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getMaterialDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getMLeaderStyleDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getPlotStyleNameDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getMLStyleDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getTableStyleDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getVisualStyleDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getDetailViewStyleDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getSectionViewStyleDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getScaleListDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getNamedDictionaryId(const OdString& key, bool createIfNotFound);

  // --- header variables (each change is undoable and reported to the database reactors)
  bool getLWDISPLAY() const;
  void setLWDISPLAY(bool value);
  OdDbObjectId getTEXTSTYLE() const;
  void setTEXTSTYLE(const OdDbObjectId& id);
  OdDbObjectId getDIMSTYLE() const;
  void setDIMSTYLE(const OdDbObjectId& id);
  OdDbObjectId getCLAYER() const;
  void setCLAYER(const OdDbObjectId& id);
  OdDb::UnitsValue getINSUNITS() const;
  void setINSUNITS(OdDb::UnitsValue value);
  bool getTILEMODE() const;
  void setTILEMODE(bool value);
  bool getLIMCHECK() const;
  void setLIMCHECK(bool value);
  OdGePoint2d getLIMMIN() const;
  void setLIMMIN(const OdGePoint2d& value);
  OdGePoint2d getLIMMAX() const;
  void setLIMMAX(const OdGePoint2d& value);
  double getANGBASE() const;
  void setANGBASE(double value);
  OdGePoint3d getUCSORG() const;
  void setUCSORG(const OdGePoint3d& value);
  OdGeVector3d getUCSXDIR() const;
  void setUCSXDIR(const OdGeVector3d& value);
  OdGeVector3d getUCSYDIR() const;
  void setUCSYDIR(const OdGeVector3d& value);
  OdDb::MeasurementValue getMEASUREMENT() const;
  void setMEASUREMENT(OdDb::MeasurementValue value);

  // --- reactors (counted while attached)
  void addReactor(OdDbDatabaseReactor* pReactor);
  void removeReactor(OdDbDatabaseReactor* pReactor);

  // --- undo
  OdDbUndoController* undoController() const;
  void startUndoRecord();
  // True when something has been recorded since the last startUndoRecord (an object changed,
  // appended or erased, or a header variable set). A caller that opens a record per step asks
  // this at the end of the step: false means the step left no record, so "undo the last step"
  // must not call undo(), which would undo the step before it.
  bool hasUndoMarkSinceStart() const;
  // Throws OdError (eUndoNoGroupBegin) when there is nothing to undo or redo.
  void undo();
  void redo();
  bool hasUndo() const;
  bool hasRedo() const;
  void disableUndoRecording(bool disable);
  bool isUndoRecordingDisabled() const;
  void clearUndoHistory();
  // True while undo or redo restores objects.
  bool isUndoing() const;

  // --- transactions: abort puts every object changed since the start back as it was
  void startTransaction();
  void endTransaction();
  void abortTransaction();
  int numActiveTransactions() const;

  // --- threads
  OdDb::MultiThreadedMode multiThreadedMode() const;
  void setMultiThreadedMode(OdDb::MultiThreadedMode mode);

  // --- cloning
  // Clones the objects (and what they own) into owner, in this database. The references of the
  // copies are translated before the call returns; deferXlation is accepted and changes nothing.
  void deepCloneObjects(const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId,
                        OdDbIdMapping& idMap, bool deferXlation = false);
  // Clones the objects into owner, which belongs to another database, with what they need there
  // (layers, linetypes, styles, blocks); records of the same name follow the duplicate rule.
  void wblockCloneObjects(const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId,
                          OdDbIdMapping& idMap, OdDb::DuplicateRecordCloning drc,
                          bool deferXlation = false);
  // A new database with the whole drawing, handles kept.
  OdSmartPtr<OdDbDatabase> wblock() const;

  // --- purge: leaves in ids only those that nothing refers to
  void purge(OdDbObjectIdArray& ids) const;

  // --- the drawing file
  // Writes beside the target and renames over it only once the file is complete and flushed;
  // a failed save leaves the previous file as it was and throws.
  void writeFile(const OdString& path, OdDb::SaveType type = OdDb::kDwg,
                 OdDb::DwgVersion version = OdDb::kDHL_CURRENT, bool saveThumbnail = false,
                 int dxfPrecision = 16);
  // Writes to a stream; a stream from the system services' createFile is committed (renamed
  // into place) only after the whole drawing was written to it.
  void writeFile(OdStreamBuf* pStream, OdDb::SaveType type = OdDb::kDwg, OdDb::DwgVersion version = OdDb::kDHL_CURRENT,
                 bool saveThumbnail = false, int dxfPrecision = 16);
  // The drawing file as bytes.
  std::vector<OdUInt8> writeToMemory() const;
  // Reads a drawing file into this (empty) database; a damaged or foreign file throws and the
  // database stays as it was.
  void readFile(const OdString& path);
  void readFromMemory(const OdUInt8* data, std::size_t size);
  // Loads what is sound of a damaged file and reports the rest to pAuditInfo.
  void recoverFromMemory(const OdUInt8* data, std::size_t size, OdDbAuditInfo* pAuditInfo);
  // The database keeps no input file open; kept for callers that close it before writing.
  void closeInput() {}
  // Objects are all resident: asking to page them out is accepted and does nothing.
  void pageObjects() {}
  const OdString& getFilename() const;

  OdDbDatabaseImpl* impl() const { return m_pImpl.get(); }

private:
  friend class OdDbDatabaseImpl;
  std::unique_ptr<OdDbDatabaseImpl> m_pImpl;
  std::atomic<long> m_nRefs{1};
};

using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;
