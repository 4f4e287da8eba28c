#pragma once
// VhDocBase: one open drawing of the host: its database, the host's document callbacks and the
// state of the drawing's lifecycle (created, read or recovered, saved, replaced). It is the
// input/output stream of the commands that run in it and a reactor of its own database, through
// which it learns of every modified or erased object. The document is not reference counted:
// the host creates it through the engine and destroys it with vhDestroyDocument.

#include <cstdint>

#include "od/base/OdArray.h"
#include "od/base/OdString.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdBaseIO.h"
#include "vhcad/vh_document.h"

class OdRxClass;

class VhDocBase : public OdEdBaseIO, public OdDbDatabaseReactor {
public:
  VhDocBase();
  ~VhDocBase() override;
  VhDocBase(const VhDocBase&) = delete;
  VhDocBase& operator=(const VhDocBase&) = delete;

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // --- input and output of commands
  OdString getString(const OdString& prompt, int options, OdEdInputTracker* pTracker) override;
  void putString(const OdString& text) override;
  virtual void putError(const OdString& text) { putString(text); }

  // --- what the architecture document replaces
  virtual OdRxClass* databaseClass() const;
  virtual void beginModification();
  virtual void commandFinished(bool quiet);
  virtual bool ignoreNotification(const OdDbDatabase* pDb, const OdDbObject* pObject) const;
  virtual bool closeDatabase();
  virtual void afterDatabaseLoaded();
  // Creates, reads or recovers the drawing at path (an empty or unreadable path: a new one).
  virtual void initDocument(const OdString& path);

  // --- database reactor
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased) override;
  void headerSysVarChanged(const OdDbDatabase* pDb, const OdString& name) override;

  // --- lifecycle
  // Makes the document the reactor of its database and clears the modified state.
  void resetModifiedState();
  // Replaces the drawing by the one at path; false with the reason in errorBuffer.
  bool openDatabase(const OdString& path, vhChar* errorBuffer);
  // Writes the drawing through the platform's safe replace: a failed save keeps the old file.
  bool saveDB(const OdString& path, vhChar* errorBuffer);

  void setCallbacks(const DocumentCallbacks& callbacks) { callbacks_ = callbacks; }
  const DocumentCallbacks& callbacks() const { return callbacks_; }
  OdDbDatabase* database() const { return database_.get(); }
  OdDbObjectId settingsId() const { return settingsId_; }
  const OdDbObjectIdArray& changedEntityIds() const { return changedEntityIds_; }
  void clearChangedEntityIds() { changedEntityIds_.clear(); }
  const OdString& currentPrompt() const { return currentPrompt_; }
  bool isModified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }
  const OdString& folder() const { return folder_; }
  const OdString& fileName() const { return fileName_; }
  std::int64_t lastSaveTime() const { return lastSaveTime_; }

  // --- views on the host's windows: attaching, detaching, the edit view (vh_doc_base_views.cpp)
  // BEGIN views block
  // END views block

  // The engine's final shut-down destroys documents the host left open through this.
  static void destroy(VhDocBase* doc);

protected:
  void reportUndoRedoState() const;

private:
  void readOrRecover(const OdString& path);
  void noteChange(const OdDbObject* pObject);

  DocumentCallbacks callbacks_{};
  OdDbDatabasePtr database_;
  OdDbObjectIdArray changedEntityIds_;
  OdDbObjectId settingsId_;
  OdString currentPrompt_;
  bool modified_ = false;
  OdString fileName_;
  OdString folder_;
  std::int64_t lastSaveTime_ = 0;
};
