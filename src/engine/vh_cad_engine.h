#pragma once
// VhCadEngine: the one engine-services object of the process. The platform runs with it as its
// system services and as the host-application services of every drawing the engine creates. It
// carries the engine-wide state: the counted start-up, the host's engine callbacks, the graphics
// device module, the registries of live documents, the hook tables of host records, the command
// set and the class of database to create next.
//
// Threads: start-up, shut-down and the document registries belong to the host's calling thread.
// The callbacks are written only by the start-up and read from any thread afterwards.

#include <cstdint>
#include <unordered_set>

#include "engine/engine_command_set.h"
#include "engine/entity_data_hooks.h"
#include "od/base/OdString.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/rx/OdRxModule.h"
#include "vhcad/vh_engine.h"

class OdDbEntity;
class VhDocBase;
class VhSimpleDocument;
class VhViewBase;

class VhCadEngine : public ExSystemServices, public ExHostAppServices {
public:
  // The process's engine, made when the library loads.
  static VhCadEngine& instance();

  VhCadEngine();
  ~VhCadEngine() override;
  VhCadEngine(const VhCadEngine&) = delete;
  VhCadEngine& operator=(const VhCadEngine&) = delete;

  // --- counted start-up and shut-down
  // Starts the engine, or only counts when it runs already. A failure is reported to the host
  // (prefix "InitCAD: ") and leaves the engine stopped with everything it had done undone.
  bool initialize(const std::uint8_t* renderType, const EngineCallbacks& callbacks,
                  vhChar* errorBuffer);
  // Counts one start off; the last one destroys the open documents and tears everything down.
  // Does nothing while the engine is stopped.
  void terminate();
  bool isInitialized() const { return initCount_ >= 1; }
  int initCount() const { return initCount_; }

  // --- the host boundary
  // The host's text of a resource key (empty without a translate callback).
  OdString getResourceString(const OdString& key) const;
  // Copies the text into the host's error buffer (256 units, may be null) and hands it to the
  // warning sink.
  void reportHostError(const OdString& text, vhChar* errorBuffer);
  // Asks the host; a host without a message-box callback answers as if its first button was
  // pressed (OK, or No for a yes/no question).
  std::uint8_t showHostMessageBox(const OdString& text, const OdString& caption,
                                  std::uint8_t buttons, std::uint8_t icon);
  // Gives a chain of host records back to the host; without the callback the chain is left.
  void releaseHostResultList(vhEntityData* first);
  const EngineCallbacks& hostCallbacks() const { return hostCallbacks_; }
  // The start-up installs the host's callbacks; code that talks to a host without starting the
  // engine (tests, tools) installs them here.
  void setHostCallbacks(const EngineCallbacks& callbacks) { hostCallbacks_ = callbacks; }

  // --- state shared by the engine
  // The graphics device module chosen at start-up (an OdGsModule); null while stopped.
  const OdRxModulePtr& gsModule() const { return gsModule_; }
  EntityDataHookTable<EntityDataFreeHook>& entityDataFreeHooks() { return freeHooks_; }
  EntityDataHookTable<EntityDataCopyHook>& entityDataCopyHooks() { return copyHooks_; }
  EngineCommandSet& commands() { return commands_; }
  // The class of drawing database that the next creation or file read builds (null: the
  // platform's OdDbDatabase). Stays until the next assignment.
  void setPendingDatabaseClass(OdRxClass* pClass) { pendingDatabaseClass_ = pClass; }
  OdRxClass* pendingDatabaseClass() const { return pendingDatabaseClass_; }

  // --- registries of the handles the host holds. Every export looks its handle up here: an
  // unknown or destroyed one answers the export's failure value. The find functions never read
  // through the handle, so any value the host passes is safe to look up.
  void registerDocument(VhDocBase* doc) { documents_.insert(doc); }
  void unregisterDocument(VhDocBase* doc) { documents_.erase(doc); }
  VhDocBase* findDocument(const void* handle) const;
  void registerView(VhViewBase* view) { views_.insert(view); }
  void unregisterView(VhViewBase* view) { views_.erase(view); }
  VhViewBase* findView(const void* handle) const;
  void registerSimpleDocument(VhSimpleDocument* doc) { simpleDocuments_.insert(doc); }
  void unregisterSimpleDocument(VhSimpleDocument* doc) { simpleDocuments_.erase(doc); }
  VhSimpleDocument* findSimpleDocument(const void* handle) const;
  std::size_t numDocuments() const { return documents_.size(); }
  const std::unordered_set<VhSimpleDocument*>& simpleDocuments() const { return simpleDocuments_; }
  std::size_t numSimpleDocuments() const { return simpleDocuments_.size(); }
  std::size_t numViews() const { return views_.size(); }

  // A document destroyed while one of its frames is active leaves the registry at once (its
  // handle is dead for the host) and is deleted when the outermost frame returns. The final
  // shut-down waits for such documents: it finishes when the last of them is gone.
  void retireDocument(VhDocBase* doc);
  // Called by the code that deleted a document (after its destructor has run).
  void documentDeleted(VhDocBase* doc) noexcept;

  // The document layer installs how its documents are destroyed: at once, or when they are no
  // longer in use. The engine itself knows only their addresses.
  using DocumentDestroyer = void (*)(VhDocBase*);
  using SimpleDocumentDestroyer = void (*)(VhSimpleDocument*);
  void setDocumentDestroyers(DocumentDestroyer destroy, SimpleDocumentDestroyer destroySimple);

  // Copies the dictionary data objects in the source's extension dictionary into the
  // destination's, each a clone under its own key. Nothing for null entities, a source open for
  // write, or a source without extension dictionary.
  void copyDicEntityData(OdDbEntity* source, OdDbEntity* destination);

  // --- host-application services
  OdDbUndoControllerPtr newUndoController() override;
  OdRxClass* databaseClass() const override;
  void warning(const OdString& message) override { (void)message; }
  // --- system services: module failures go to the debugger output
  void reportModuleError(const OdString& moduleName, const OdString& reason) override;

  // Undo limits of every drawing.
  static constexpr OdUInt32 kMaxUndoRecords = 10;
  static constexpr OdUInt64 kMaxUndoBytes = 0x500000;

private:
  struct StartUp;
  void startUp(const std::uint8_t* renderType, StartUp& done);
  void undoStartUp(StartUp& done) noexcept;
  void destroyDocuments();
  // Shut-down steps after the documents: device, classes, commands, platform.
  void tearDown();
  OdRxModulePtr loadModule(const OdString& name, bool silent, bool asApp);

  int initCount_ = 0;
  std::unordered_set<VhDocBase*> documents_;
  std::unordered_set<VhSimpleDocument*> simpleDocuments_;
  std::unordered_set<VhViewBase*> views_;
  std::unordered_set<VhDocBase*> retiring_;
  bool shutDownPending_ = false;
  OdRxModulePtr gsModule_;
  EngineCallbacks hostCallbacks_{};
  EntityDataHookTable<EntityDataFreeHook> freeHooks_;
  EntityDataHookTable<EntityDataCopyHook> copyHooks_;
  EngineCommandSet commands_;
  OdRxClass* pendingDatabaseClass_ = nullptr;
  DocumentDestroyer destroyDocument_ = nullptr;
  SimpleDocumentDestroyer destroySimpleDocument_ = nullptr;
};
