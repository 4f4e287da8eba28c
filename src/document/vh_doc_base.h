#pragma once
// VhDocBase: one open drawing of the host: its database, the host's document callbacks, the views
// on the host's windows, the drawing aids, the command context commands run in and the state of a
// command that waits for input. It is the input/output stream of the commands that run in it and
// a reactor of its own database, through which it learns of every modified or erased object. The
// document is not reference counted: the host creates it through the engine and destroys it with
// vhDestroyDocument. Its views see it through VhViewOwner.

#include <cstdint>
#include <functional>

#include "input/vh_edit_aids.h"
#include "od/base/OdArray.h"
#include "od/base/OdString.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbObjectId.h"
#include "input/ex_db_command_context.h"
#include "od/ed/ExStringIO.h"
#include "od/ed/OdEdBaseIO.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_view.h"
#include "views/view_host_call.h"
#include "views/vh_view_owner.h"

class OdDbEntity;
class OdDbLayerTableRecord;
class OdRxClass;
class VhEntityDataList;
class VhViewBase;
class VhCadSettings;

// One input request or answer: its kind, with the point (answer kind 1) and the text (kind 2).
struct VhInputRecord {
  std::int32_t kind = 0;
  OdGePoint3d point;
  OdString text;
};

class VhDocBase : public OdEdBaseIO, public OdDbDatabaseReactor, public VhViewOwner {
public:
  // The answer to a waiting request (what it awaits: VhViewOwner's kAwait constants).
  static constexpr std::int32_t kResultNone = 0;
  static constexpr std::int32_t kResultPoint = 1;
  static constexpr std::int32_t kResultText = 2;
  static constexpr std::int32_t kResultEnter = 3;
  static constexpr std::int32_t kResultCancel = 4;
  // Autosave when the drawing's settings say nothing.
  static constexpr std::int32_t kDefaultAutoSaveInterval = 10;  // seconds

  // Calendar seconds; tests inject their own clock.
  using Clock = std::function<std::int64_t()>;

  VhDocBase();
  ~VhDocBase() override;
  VhDocBase(const VhDocBase&) = delete;
  VhDocBase& operator=(const VhDocBase&) = delete;

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // --- input and output of commands (the waits pump the thread's messages)
  OdString getString(const OdString& prompt, int options, OdEdInputTracker* pTracker) override;
  void putString(const OdString& text) override;
  OdGePoint3d getPoint(const OdString& prompt, int options, OdEdPointTracker* pTracker) override;
  OdUInt32 getKeyState() override { return 0; }
  virtual void putError(const OdString& text) { putString(text); }
  virtual bool reservedPredicate() const { return false; }

  // --- what the architecture document replaces
  virtual OdRxClass* databaseClass() const;
  virtual void initDB(std::uint64_t a, std::uint64_t b, std::uint64_t c);
  virtual void getErrorEntitiesData(VhEntityDataList& list);
  // Extents of model space; eInvalidExtents when it cannot be opened.
  virtual OdResult getExtents(OdGeExtents3d& extents);
  virtual void settingsChanged() {}
  virtual void beginModification();
  virtual void commandFinished(vhEntityData* record, bool quiet);
  // The layer colour variant the host chose (0 or 1); a negative one changes nothing.
  virtual void setLayerColorVariant(std::int8_t variant);
  virtual bool ignoreNotification(const OdDbDatabase* pDb, const OdDbObject* pObject) const;
  virtual bool closeDatabase();
  virtual void afterDatabaseLoaded();
  virtual void convertLegacyRoofs() {}
  // After vhOpenDB replaced the drawing, before the views are bound to it: what the document
  // builds over a drawing it opens (the building's storeys), as when it was created.
  virtual void loadDrawingModel() {}
  // Before vhOpenDB replaces the drawing, and when that fails and the drawing comes back: what the
  // document keeps of its drawing beyond the drawing itself (the building's current storey).
  virtual void rememberDrawingState() {}
  virtual void restoreDrawingState() {}
  virtual void onCommandStart(const OdString& name);
  virtual void onCommandEnd(const OdString& name, OdRxObject* result);
  // Creates, reads or recovers the drawing at path (an empty or unreadable path: a new one).
  virtual void initDocument(const OdString& path);
  virtual void attachViewControls(VhViewBase* view);
  virtual void fillLayerDefaultColors(const OdDbLayerTableRecord* layer, vhLayerData* record);
  virtual void beforeUndoRedo() { changedEntityIds_.clear(); }
  virtual void afterUndoRedo() { changedEntityIds_.clear(); }

  // --- database reactor (every change notice also reaches the views' graphics models)
  void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased) override;
  void headerSysVarChanged(const OdDbDatabase* pDb, const OdString& name) override;

  // --- lifecycle
  // Makes the document the reactor of its database and clears the modified state.
  void resetModifiedState();
  // After a drawing was created or opened: the modified state reset, and when the drawing had to
  // be recovered, marked modified with the host warned.
  void finishOpen();
  // The host saved the drawing under path: autosave writes there from now on.
  void setCurrentPath(const OdString& path);
  // The damaged file the drawing was recovered from; empty when it was read (or saved) normally.
  const OdString& recoveredFrom() const { return recoveredFrom_; }
  // Replaces the drawing by the one at path and re-binds the views. These three throw on failure;
  // the host's export reports it.
  void openDatabase(const OdString& path);
  // Writes the drawing through the platform's safe replace: a failed save keeps the old file.
  void saveDB(const OdString& path);
  void exportSTL(const OdString& path);
  // Deletes the background files this drawing made (see registerBackgroundFile) whose level or
  // reference is gone; other files of the folder are never touched.
  void cleanupBackgroundFiles();
  // Enters a background file (its name in the folder "VhBackgrounds") in the drawing's list of
  // the files it made; the writer of a level's background calls it.
  void registerBackgroundFile(const OdString& fileName);
  OdStringArray backgroundFiles() const;
  // Removes the document as database reactor (commands that change many objects unrecorded);
  // attachDatabaseReactor puts it back, marking the drawing modified when asked.
  void detachDatabaseReactor();
  void attachDatabaseReactor(bool setModified);

  // --- drawing set-up: styles and layers
  void createTextStyle();
  void createLinetypes();
  void createDimStyle();
  void setDimStyleUnit(std::uint8_t unitCode);
  // colour: the plan view's background, red in the low byte.
  void updateDimStyle(std::uint32_t colour);
  // A chain of host layer records in table order; null without a database or on failure.
  vhLayerData* getLayersList();
  bool updateCadLayers(const vhLayerData* first, std::int8_t colorVariant, vhChar* errorBuffer);
  void changeLayerColor(std::uint64_t layerHandle, std::int32_t colour);
  void switchOnOffLayer(std::uint64_t layerHandle, bool on);
  OdDbObjectId getLayerId(const OdString& name) const;

  // --- commands and the input wait
  // Runs a command line: its first word names the command, the rest is scripted input. Answers
  // true; the outcome reaches the host through the callbacks.
  bool runCommand(const OdString& line, OdRxObject* param = nullptr) override;
  // Escape: cancels a waiting request, or clears the working selection when nothing waits.
  void cancelCommand() override;
  // Pumps the thread's messages until an answer arrives (state: kAwaitPoint or kAwaitText).
  void waitForInput(std::int32_t state);
  // A request nobody can answer (the document closes, or no view takes clicks and no script is
  // left) is cancelled like an Escape. A command that takes Escape as a step back asks again and
  // would never end, so the requests that follow alternate the entity commands' cancel keyword
  // and Escape, on one of which every command's input ends; an answer starts the count anew. A
  // text request without a view answers empty text once (the count taken) before it is refused.
  [[noreturn]] void refuseUnanswerable();
  // Typed text for a waiting request; ignored while nothing waits.
  void setString(const OdString& text);
  // Saves to the document's own path once the interval has passed and nothing runs or waits.
  void autoSave() override;
  void setClock(Clock clock) { clock_ = std::move(clock); }
  std::int64_t now() const;

  // The answers the views give a waiting request (each ends the wait).
  std::int32_t inputState() const override { return inputRequest_.kind; }
  int inputOptions() const override { return inputOptions_; }
  std::uint8_t textInputFlag() const override { return textInputFlag_; }
  const VhInputRecord& inputResult() const { return inputResult_; }
  void answerPoint(const OdGePoint3d& point) override;
  void answerText(const OdString& text) override;
  void answerEnter() override;
  void answerCancel();
  // True while a command line runs (nested ones included).
  bool isCommandRunning() const { return commandDepth_ > 0; }
  bool requestIsActive() const { return inputRequest_.kind != kAwaitNothing; }

  // --- undo, redo and settings
  void undo();
  void redo();
  void notifyUndoRedoState() const { reportUndoRedoState(); }
  // Applies the first record of the chain (flag 1: opens a modification, 2: closes it) and frees
  // the whole chain.
  void modifyEntity(vhEntityData* first, std::int32_t flags);
  // --- host records of entities (vh_doc_base_entity_data.cpp)
  // A new record of the entity, or null for a null id and for classes without a host record.
  vhEntityData* getEntityData(const OdDbObjectId& id);
  // The records of the working selection; with nothing selected, the record of whenEmpty (the
  // current level of a building), or null. Any failure frees what was built and raises
  // "strVhCadErrMemoryAllocFailed".
  vhEntityData* getSelectedEntitiesData(const OdDbObjectId& whenEmpty);
  bool loadCadSettings(const vhCadSettingsData& record);
  bool loadDefaultCadSettings(const vhCadSettingsData& record);
  // A new record (calloc) or null without a settings object.
  vhCadSettingsData* getCadSettings();
  void setAzimuth(double radians);
  OdGeVector2d getNorthDirection() const;
  // The drawing aids' switches, kept in the drawing's VhCadSettings with or without a view.
  bool isOrthoOn() const;
  bool isOSnapOn() const;
  bool isOTrackOn() const;
  void setOrthoOn(bool on);
  void setOSnapOn(bool on);
  void setOTrackOn(bool on);
  // The viewport the plan view shows (the edit view's, else the drawing's active viewport).
  OdDbObjectId planViewportId() const;

  // --- views
  VhViewBase* getActiveView() const;
  void refreshViews() override;
  void updateAllViews();
  void regenAllViews();
  VhViewBase* findView3d() const;
  bool isViewport3d(const OdDbObjectId& viewportId) const;
  const OdArray<VhViewBase*>& views() const { return views_; }
  // The view the drawing aids are attached to; null while they are attached to none.
  VhViewBase* editView() const { return editAids_.view(); }
  VhEditAids& editAids() { return editAids_; }
  bool leftClickAids(std::int32_t buttonState, std::int32_t x, std::int32_t y, std::uint8_t shift,
                     std::uint8_t control) override {
    return editAids_.leftClick(buttonState, x, y, shift, control);
  }
  bool constrainPoint(OdGePoint3d& point, const OdGePoint3d* basePoint, int options) override {
    return editAids_.constrainPoint(point, basePoint, options);
  }
  bool hoverAids(std::int32_t x, std::int32_t y) override { return editAids_.hoverAt(x, y); }
  // Selects the model-space entities the predicate accepts as the working selection.
  void selectSimilar(const std::function<bool(const OdDbEntity*)>& predicate);

  // --- dictionary data (vh_doc_base_dic_data.cpp)
  // The object kept under the key in the entity's extension dictionary; null when the entity,
  // its dictionary or the entry is missing or erased.
  OdDbObjectPtr getDicEntityData(const OdDbObjectId& id, const OdString& key) const;
  // A new record of the dictionary data under the key of the entity of the handle; null when
  // there is none.
  vhEntityData* getDicEntityDataRecord(std::uint64_t handle, const OdString& key) const;
  // Handle 0: the record becomes the default of its kind (a copy is kept). Otherwise the values go
  // to the entity's dictionary data of the record's kind, made when missing; false for a record
  // without values and when that fails, with undo leaving the drawing as it was before the call.
  bool setDicEntityData(const vhEntityData* record, bool withUndo);

  // --- views on the host's windows: attaching, detaching, the edit view
  // Back end of vhAddView: the plan view for "[VhMainWindow]", the 3D view for "[Vh3D]", null
  // for any other name; the document owns the view it answers. Null with "AddView: " and the
  // reason in errorBuffer when the view cannot be made.
  VhViewBase* addView(const vhViewData& record, vhChar* errorBuffer);
  // Detaches and deletes one of the document's views; nothing for a view it does not hold.
  void destroyView(VhViewBase* view) override;
  // Makes the view the edit view: the drawing aids are attached to it.
  void setEditView(VhViewBase* view) override;
  // The viewport record a view of that name shows (see vh_doc_base_views.cpp).
  OdDbObjectId getViewportForView(const OdString& name);

  void setCallbacks(const DocumentCallbacks& callbacks) {
    if (!closing_) callbacks_ = callbacks;
  }
  const DocumentCallbacks& callbacks() const override { return callbacks_; }
  OdDbDatabase* database() const { return database_.get(); }
  ExDbCommandContext* commandContext() const { return commandContext_.get(); }
  OdDbObjectId settingsId() const override { return settingsId_; }
  const OdDbObjectIdArray& changedEntityIds() const { return changedEntityIds_; }
  const OdString& currentPrompt() const { return currentPrompt_; }
  bool isModified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }
  const OdString& folder() const { return folder_; }
  const OdString& fileName() const { return fileName_; }
  std::int64_t lastSaveTime() const { return lastSaveTime_; }

  // --- frames: the host may destroy the document, or stop the engine, from inside any callback.
  // Every export holds a frame while it runs (the runner, the wait and the reactor all run below
  // one). Destroying the document while a frame is active closes it: its handle and its views'
  // handles die at once, a waiting request ends as a cancel, no callback reaches the host any
  // more, and the deletion happens when the outermost frame returns.
  using Frame = HostCallHold;
  void holdForHostCall() override { ++frames_; }
  // Deletes the document when it was destroyed meanwhile and this was its outermost frame.
  void releaseAfterHostCall() override;
  // True once the document was destroyed while in use: it only unwinds from then on.
  bool isClosing() const { return closing_; }
  // vhDestroyDocument and the engine's final shut-down: deletes the document now, or closes it
  // and leaves the deletion to its outermost frame.
  static void destroy(VhDocBase* doc);

protected:
  void reportUndoRedoState() const;
  void reportDocumentChanged() const;
  void createCommandContext();
  void checkLoadedDatabase();

private:
  // The tracker of a waiting request as one view shows it; taken back from that view when the
  // request ends or shows it in another.
  class ShownTracker {
  public:
    explicit ShownTracker(VhDocBase& doc) : doc_(doc) {}
    ~ShownTracker() { show(nullptr, nullptr); }
    ShownTracker(const ShownTracker&) = delete;
    ShownTracker& operator=(const ShownTracker&) = delete;
    void show(VhViewBase* view, OdEdInputTracker* tracker);

  private:
    VhDocBase& doc_;
    VhViewBase* view_ = nullptr;
  };
  void readOrRecover(const OdString& path);
  void noteChange(const OdDbObject* pObject);
  // Hands a change notice to every view's graphics model.
  void tellViews(const OdDbObject* pObject);
  void rebindViews();
  // Detaches every view (and the drawing aids) from the drawing.
  void unbindViews();
  // True when the drawing's active viewport record had another name and was given its own back.
  bool restoreActiveViewportName();
  OdSmartPtr<VhCadSettings> openCadSettings(bool forWrite) const;
  // The 3D fields of a settings record, given to a 3D view.
  void apply3dSettings(VhViewBase& view3d, const vhCadSettingsData& record);
  // The north arrow's colour of a plan view.
  void applyPlanSettings(VhViewBase& plan, const vhCadSettingsData& record);
  template <class Visit>
  void forEachView(Visit&& visit);
  template <class Step>
  void undoOrRedo(Step step);

  DocumentCallbacks callbacks_{};
  OdDbDatabasePtr database_;
  OdDbObjectIdArray changedEntityIds_;
  OdDbObjectId settingsId_;
  OdArray<VhViewBase*> views_;
  VhViewBase* activeView_ = nullptr;
  VhEditAids editAids_;
  std::uint8_t textInputFlag_ = 0;
  ExDbCommandContextPtr commandContext_;
  ExStringIOPtr scriptInput_;
  OdString currentPrompt_;
  int inputOptions_ = 0;
  VhInputRecord inputRequest_;
  VhInputRecord inputResult_;
  std::uint8_t inputSequence_ = 0;
  std::uint32_t unanswered_ = 0;
  bool modified_ = false;
  // Command lines running, nested ones counted: a nested line's end leaves the outer one running.
  int commandDepth_ = 0;
  OdString fileName_;
  OdString folder_;
  OdString recoveredFrom_;
  Clock clock_;
  std::int64_t lastSaveTime_ = 0;
  int frames_ = 0;
  bool closing_ = false;
  // Views the host destroyed while a frame was active: detached, and deleted when the frames end
  // (code below the frame may still hold them).
  OdArray<VhViewBase*> retiredViews_;
  // The host's last settings record: the north arrow, the orbit control and a 3D view that is
  // not attached yet take their fields from it.
  vhCadSettingsData hostViewSettings_{};
  bool hasHostViewSettings_ = false;
  void deleteRetiredViews();
};
