#pragma once
// OdDbObject: the base of everything a drawing database holds. The database owns its objects;
// code reaches them by id and opens them, and an open lasts while a smart pointer from it lives.
// An object files its fields through dwgOutFields/dwgInFields; those same fields serve the
// drawing file, undo snapshots and copies.
//
// Open state: read (many at once, also from worker threads in multi-threaded mode 2), write
// (writes through assertWriteEnabled), notify (a reactor may flag the object). New objects are
// writable until they are appended and their last pointer goes.

#include <atomic>
#include <vector>

#include "od/base/OdResult.h"
#include "od/db/OdDb.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbHandle.h"
#include "od/db/OdDbOpenGuard.h"
#include "od/db/OdDbObjectId.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdDbDatabase;
class OdDbDatabaseImpl;
class OdDbIdMapping;
class OdDbObjectReactor;
struct OdDbStub;

class OdDbObject : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbObject);

  OdDbObject();
  ~OdDbObject() override;
  OdDbObject(const OdDbObject&) = delete;
  OdDbObject& operator=(const OdDbObject&) = delete;

  // --- reference counting: the database holds one reference while the object is resident;
  // when only that one remains, the open ends (notifications fire for a write open).
  void addRef() override;
  void release() override;
  long numRefs() const override;

  // --- identity
  OdDbObjectId objectId() const;
  OdDbHandle getDbHandle() const;
  OdDbHandle handle() const { return getDbHandle(); }
  OdDbDatabase* database() const;
  OdDbObjectId ownerId() const;
  virtual void setOwnerId(OdDbObjectId ownerId);
  // Database-resident.
  bool isPersistent() const;
  bool isDBRO() const { return isPersistent(); }

  // --- open state
  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNotifyEnabled() const;
  // Appended during the current open.
  bool isNewObject() const;
  // Changed (made writable and written) during the current open.
  bool isModified() const;
  // Being restored by undo or redo.
  bool isUndoing() const;
  bool isErased() const;
  bool isNotifying() const;
  virtual bool isAProxy() const { return false; }

  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  void assertNotifyEnabled() const;

  // Read to write within the same open; eWasOpenForWrite when already writable.
  OdResult upgradeOpen();
  // Write to read: a change made so far is reported now, the open goes on for read.
  OdResult downgradeOpen();

  // Erases (or unerases) the object; it stays in the database and an id to it stays valid.
  OdResult erase(bool erasing = true);

  // --- filing
  OdResult dwgIn(OdDbDwgFiler* pFiler);
  void dwgOut(OdDbDwgFiler* pFiler) const;
  // The object's own fields; derived classes call their parent's first.
  virtual OdResult dwgInFields(OdDbDwgFiler* pFiler);
  virtual void dwgOutFields(OdDbDwgFiler* pFiler) const;

  // --- cloning
  // Copies the fields of pSource (same class) through a copy filer; ids are kept as they are.
  void copyFrom(const OdRxObject* pSource) override;
  // A new, non-resident object of the same class with this object's fields.
  OdRxObjectPtr clone() const override;

  // --- reactors
  void addReactor(OdDbObjectReactor* pReactor) const;
  void removeReactor(OdDbObjectReactor* pReactor) const;
  std::vector<OdDbObjectReactor*> getTransientReactors() const;
  // Persistent reactors are objects of the database notified through the slots below; they are
  // filed with the object.
  void addPersistentReactor(const OdDbObjectId& reactorId);
  void removePersistentReactor(const OdDbObjectId& reactorId);
  bool hasPersistentReactor(const OdDbObjectId& reactorId) const;
  OdDbObjectIdArray getPersistentReactors() const;

  // --- extension dictionary
  OdDbObjectId extensionDictionary() const;
  // Creates it when missing (the object must be resident and writable); its id either way.
  OdDbObjectId createExtensionDictionary();
  // Erases an empty extension dictionary; eContainerNotEmpty otherwise.
  OdResult releaseExtensionDictionary();

  // --- persistent-reactor slots: called on a reactor object for the object it watches
  virtual void cancelled(const OdDbObject* pObject);
  virtual void copied(const OdDbObject* pObject, const OdDbObject* pNewObject);
  virtual void erased(const OdDbObject* pObject, bool erasing = true);
  virtual void goodbye(const OdDbObject* pObject);
  virtual void openedForModify(const OdDbObject* pObject);
  virtual void modified(const OdDbObject* pObject);
  virtual void modifiedGraphics(const OdDbObject* pObject);
  virtual void subObjModified(const OdDbObject* pObject, const OdDbObject* pSubObj);
  virtual void modifyUndone(const OdDbObject* pObject);
  virtual void modifiedXData(const OdDbObject* pObject);
  virtual void unappended(const OdDbObject* pObject);
  virtual void reappended(const OdDbObject* pObject);
  virtual void objectClosed(const OdDbObjectId& objectId);

protected:
  // Called by erase before anything changes; a result other than eOk cancels the erase.
  virtual OdResult subErase(bool erasing);
  // Called when a write open of the object ends.
  virtual void subClose();
  // Marks the open as having changed the object (also under a notify open), so that its end
  // reports modified.
  void setChangedFlag();

private:
  friend class OdDbDatabase;
  friend class OdDbDatabaseImpl;
  friend struct OdDbObjectAccess;

  enum OpenBits : OdUInt8 { kOpenRead = 1, kOpenWrite = 2, kOpenNotify = 4 };
  enum StateBits : OdUInt32 {
    kChanged = 1,         // written during this open
    kNew = 2,             // appended during this open
    kUndoing = 4,         // restored by undo or redo
    kClosing = 8,         // the end of the open is being reported
    kEverChanged = 16,    // modified since loaded or saved
  };

  OdDbStub* m_stub = nullptr;
  OdDbObjectId m_ownerId;
  OdDbObjectId m_xDictId;
  OdDbObjectIdArray m_persistentReactors;
  mutable std::vector<OdDbObjectReactor*> m_reactors;
  std::atomic<long> m_nRefs{1};  // a new object belongs to whoever made it
  std::atomic<OdUInt8> m_open{kOpenWrite};
  mutable OdDbOpenGuard m_openGuard;
  std::atomic<OdUInt32> m_state{0};
  // Events whose notifications are running for this object; they are not started again, but what
  // comes meanwhile waits in m_pendingFire (event, other object, flag) and follows when they return.
  mutable std::atomic<OdUInt32> m_firing{0};
  struct PendingFire {
    OdUInt32 event;
    const OdDbObject* other;
    bool flag;
  };
  mutable std::vector<PendingFire> m_pendingFire;
};

using OdDbObjectPtr = OdSmartPtr<OdDbObject>;
