/*
 * Plays a parsed scenario against the CAD engine's C interface: each step becomes an engine call,
 * a window message posted to a view, or a check on what came back. Posted input reaches the engine
 * later, either when pumpMessages empties the queue before an ordinary step or while a running
 * command waits for input. The engine answers through plain functions that find the runner in
 * gRunner, so one runner is served at a time. What they report goes to the log, and expectations
 * search the part written since the last step that was not itself an expectation.
 */
#include "scenario_runner.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "host_texts.h"
#include "win/WinSurfacePng.h"
#include "utf16_text.h"
#include "win/WinCapture.h"
#include "win/WinMessagePump.h"
#include "win/WinMessageQueue.h"
#include "win/WinMessages.h"
#include "win/WinWindow.h"

namespace vhhost {
namespace {

// Set by the constructor and cleared by the destructor. The engine's callbacks have no parameter
// that leads to the runner, so they look here, and each tests for null so that a late call does
// nothing.
ScenarioRunner* gRunner = nullptr;

constexpr std::size_t kTextUnits = 256;             // host text buffers of the C interface
constexpr std::size_t kCallbackTextLimit = 4096;    // longest callback text the log reads
constexpr int kPumpLimit = 100000;                  // messages one idle pump delivers at most
constexpr int kExhaustedLimit = 10;                 // cancels a run may need before the host gives up
constexpr double kSingularMap = 1e-12;              // |det| of pixel-to-drawing map below which it is no map
// The watch looks at the queue at this pace, so a command that waits in vain is noticed after
// about this time, and ending a watch can take as long.
constexpr auto kWatchInterval = std::chrono::milliseconds(1);
// The values Win32's MessageBox returns for OK, Yes and No.
constexpr std::uint8_t kIdOk = 1, kIdYes = 6, kIdNo = 7;

const char16_t* viewName(const std::string& kind) { return kind == "plan" ? u"[VhMainWindow]" : u"[Vh3D]"; }

// Ten significant digits hide rounding noise, so that patterns can match the logged text: 0.1 +
// 0.2 is written as 0.3, not as 0.30000000000000004.
std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Works only for the error buffers of this file, which are all kTextUnits long.
std::string errorText(const vhChar* buffer) { return boundedUtf8(buffer, kTextUnits); }

// --- engine callbacks
void hostTranslate(const vhChar* key, vhChar* text) {
  if (gRunner) gRunner->translate(key, text);
}
void hostMessageBox(HostMessageBoxRequest* request) {
  if (gRunner) gRunner->messageBox(request);
}
void hostReleaseList(vhEntityData* first) {
  // The only lists the host hands the engine are the zones an IFC import's review answers.
  if (gRunner) gRunner->documentCallback("releaseHostList", {first ? "list" : "null"});
  if (gRunner) gRunner->releaseIfcZones(first);
}

// --- document callbacks
void onPromptChanged(const vhChar* text) {
  if (gRunner) gRunner->documentCallback("promptChanged", {boundedUtf8(text, kCallbackTextLimit)}, {true});
}
void onCommandEnded(std::int32_t status) {
  if (gRunner) gRunner->documentCallback("commandEnded", {std::to_string(status)});
}
std::string kindOf(const vhEntityData* record) { return record ? std::to_string(record->kind) : "null"; }
void onElementData(vhEntityData* record) {
  // Filled before it is logged, so the kind in the log is read from the record as the host leaves
  // it for the engine.
  if (gRunner) gRunner->fillElementRecord(record);
  if (gRunner) gRunner->documentCallback("elementData", {kindOf(record)});
}
void onElementDataUpdated(vhEntityData* record) {
  if (gRunner) gRunner->documentCallback("elementDataUpdated", {kindOf(record)});
}
void onAuxiliaryRequest(vhEntityOptions* options) {
  if (gRunner) gRunner->fillOptionsRecord(options);
  if (gRunner) gRunner->documentCallback("auxiliaryRequest");
}
void onAuxiliaryNotice(vhEntityOptions*) {
  if (gRunner) gRunner->documentCallback("auxiliaryNotice");
}
void onDocumentChanged() {
  if (gRunner) gRunner->documentCallback("documentChanged");
}
void onUndoRedoState(bool hasUndo, bool hasRedo) {
  if (gRunner) gRunner->documentCallback("undoRedoState", {hasUndo ? "1" : "0", hasRedo ? "1" : "0"});
}
void onProgress(void*) {
  if (gRunner) gRunner->documentCallback("progress");
}
void onUnitNotice(void* record) {
  if (gRunner) gRunner->answerUnitNotice(record);
  if (gRunner) gRunner->documentCallback("unitNotice");
}
void onLayerModified() {
  if (gRunner) gRunner->documentCallback("layerModified");
}
void onInitDatabase(vhDocHandle, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  if (gRunner) gRunner->documentCallback("initDatabase", {std::to_string(a), std::to_string(b), std::to_string(c)});
}

// Entries are matched to the members by position. Several share a signature, such as onElementData
// and onElementDataUpdated or onDocumentChanged and onLayerModified, so a swap of those would
// compile and only show up as wrong names in the log.
const DocumentCallbacks kDocumentCallbacks = {
    onPromptChanged, onCommandEnded, onElementData, onElementDataUpdated, onAuxiliaryRequest, onAuxiliaryNotice,
    onDocumentChanged, onUndoRedoState, onProgress, onUnitNotice, onLayerModified, onInitDatabase};

// While a command line runs, tells the host's own thread when the command waits for input and
// nothing is queued for it: the wait would sleep for ever, so the host cancels the command.
class InputWatch {
public:
  InputWatch(std::shared_ptr<WinMessageQueue> queue, HWND target, std::atomic<bool>& pending)
      : queue_(std::move(queue)), target_(target), pending_(pending), thread_([this] { watch(); }) {}
  // The join makes sure that the thread is gone before the members and the caller's pending flag
  // it refers to go out of reach.
  ~InputWatch() {
    done_ = true;
    thread_.join();
  }
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;

private:
  // Runs on the watch's own thread. It makes no engine call itself: it posts a message, so that
  // the cancel is carried out on the host's thread, inside the very wait that is starved.
  void watch() {
    while (!done_) {
      // Without a target window there is nobody to post to, and while an earlier request is
      // unanswered a second one would cancel twice for a single wait.
      if (target_ && !pending_ && queue_->waitingThreads() > 0) {
        // Must be set before the post. The host's thread may handle the message and clear the flag
        // at once; a store made after that would leave the flag set with no message behind it, and
        // later waits would not be cancelled.
        pending_ = true;
        PostMessageW(target_, kMsgInputExhausted, 0, 0);
      }
      std::this_thread::sleep_for(kWatchInterval);
    }
  }

  // Shared ownership keeps the queue alive for as long as the thread may look at it.
  const std::shared_ptr<WinMessageQueue> queue_;
  const HWND target_;
  std::atomic<bool>& pending_;
  std::atomic<bool> done_{false};
  // Declared last, because members are initialised in the order of declaration: the queue, the
  // target and both flags are ready when the thread starts to read them.
  std::thread thread_;
};

}  // namespace

const DocumentCallbacks& documentCallbackTable() { return kDocumentCallbacks; }

ScenarioRunner::ScenarioRunner(CallbackLog& log, std::filesystem::path outputFolder)
    : log_(log), outputFolder_(std::move(outputFolder)) {
  api_.bind();
  gRunner = this;
  setViewHostSink(this);
}

// Only unhooks the runner, so that engine and view events no longer reach an object that is going
// away. Closing the document and stopping the engine is done at the end of run.
ScenarioRunner::~ScenarioRunner() {
  setViewHostSink(nullptr);
  gRunner = nullptr;
}

// Returns false so that a caller can write "return fail(...)". The text stays in lastError_, where
// run takes its message from and where an "expect error" step searches.
bool ScenarioRunner::fail(std::string why) {
  lastError_ = std::move(why);
  return false;
}

bool ScenarioRunner::requireDocument() { return doc_ ? true : fail("no document is open (use new or open)"); }

// For files that come with the scenario: a relative path counts from the scenario file's folder,
// which run sets. The paths that resolve handles count from the output folder instead, so "open"
// finds what an earlier "save" wrote under the same relative name.
std::filesystem::path ScenarioRunner::resolveInput(const std::string& path) const {
  const std::filesystem::path p(path);
  return p.is_absolute() ? p : scenarioFolder_ / p;
}

std::filesystem::path ScenarioRunner::resolve(const std::string& path) const {
  const std::filesystem::path p(path);
  return p.is_absolute() ? p : outputFolder_ / p;
}

// Plays the steps in order and stops at the first one that fails, with a message of the form
// "where:line: reason" in the log and on stderr. Returns 0 when all steps passed and 1 otherwise.
int ScenarioRunner::run(const std::vector<ScenarioStep>& steps, const std::string& where) {
  int status = 0;
  scenarioFolder_ = std::filesystem::path(where).parent_path();
  for (const ScenarioStep& step : steps) {
    // The host's message loop delivers what is queued before the next action or check; input
    // steps add to the queue and a command's own input wait delivers it (the panel's values are
    // the host's own and leave the queue alone).
    const bool keepsQueue = step.verb == "run" || step.verb == "entity" || step.verb == "measure" ||
                            step.verb == "panel" || step.verb == "option" || step.verb == "grip" ||
                            step.verb == "name";
    // Input steps are not preceded by a pump either, so input can pile up. With "type", "click"
    // and then "run", both messages are still queued when the command asks for them; with an
    // "expect" in place of "run", they are delivered to the idle view first.
    if (!isInputStep(step) && !keepsQueue && !pumpMessages()) {
      const std::string message = where + ":" + std::to_string(step.line) +
                                  ": the input before this step waited for more input the scenario did not give, and was cancelled";
      log_.line("error " + message);
      std::fprintf(stderr, "vhhost run: %s\n", message.c_str());
      status = 1;
      break;
    }
    // Written after the pump and before the step runs, so callbacks of earlier input stand under
    // the earlier steps and those of this step stand below this line.
    log_.line("step " + std::to_string(step.line) + ": " + (step.mustFail ? "fail " : "") + step.verb +
              (step.rest.empty() ? "" : " " + step.rest));
    if (!runStep(step)) {
      const std::string message = where + ":" + std::to_string(step.line) + ": " + lastError_;
      log_.line("error " + message);
      std::fprintf(stderr, "vhhost run: %s\n", message.c_str());
      status = 1;
      break;
    }
  }
  // Reached after a failure too. The document goes first, while the engine is still running, and
  // then every successful start that is left gets its own stop.
  closeDocument();
  while (startCount_ > 0) stop();
  return status;
}

bool ScenarioRunner::runStep(const ScenarioStep& step) {
  // Leaves before windowStart_ and lastError_ are reset, so that several expectations in a row all
  // look at the same action and the same error.
  if (step.verb == "expect") return expectStep(step);
  // Taken after run has pumped the queue: callbacks caused by older input stay outside this step's
  // window, while those pumped out before a following "expect" fall inside it.
  windowStart_ = log_.size();
  lastError_.clear();
  const bool done = isInputStep(step) ? inputStep(step) : actionStep(step);
  // A step marked to fail turns the result round. The reason stays in lastError_, so a following
  // "expect error" can check that it failed for the right cause.
  if (!step.mustFail) return done;
  if (done) return fail("the step was expected to fail and did not");
  log_.line("failed as expected: " + lastError_);
  return true;
}

// --- actions

bool ScenarioRunner::actionStep(const ScenarioStep& step) {
  const std::string& verb = step.verb;
  // The arguments are indexed and converted without a check of their number or form, so a step
  // must arrive here with the words its verb needs.
  const auto& a = step.args;
  if (verb == "start") return start(step);
  if (verb == "stop") {
    if (startCount_ == 0) return fail("the engine is not started");
    stop();
    return true;
  }
  if (verb == "new") {
    if (doc_) return fail("a document is open already (close it first)");
    // "new" refuses a file that exists and "open" below refuses one that does not. Both tests are
    // made here because createDocument does not make them itself.
    if (!a.empty() && std::filesystem::exists(resolve(a[0])))
      return fail("\"" + resolve(a[0]).string() + "\" exists; open it instead");
    return createDocument(a.empty() ? std::filesystem::path() : resolve(a[0]), false);
  }
  if (verb == "open") {
    const std::filesystem::path path = resolve(a[0]);
    if (!std::filesystem::is_regular_file(path)) return fail("no drawing at \"" + path.string() + "\"");
    // With no document yet, the drawing's path goes into the creation of one. With a document
    // open, the drawing is loaded into it through vhOpenDB, and the document handle and its views
    // stay in place.
    if (!doc_) return createDocument(path, true);
    if (!requireExport(api_.openDB, "vhOpenDB")) return false;
    vhChar error[kTextUnits] = {};
    if (!api_.openDB(doc_, toUtf16(path.string()).c_str(), error)) return fail("open: " + errorText(error));
    docPath_ = path;
    return true;
  }
  if (verb == "close") {
    if (!requireDocument()) return false;
    closeDocument();
    return true;
  }
  if (verb == "save" || verb == "save-as") {
    if (!requireDocument() || !requireExport(api_.saveDB, "vhSaveDB")) return false;
    // Without an argument the drawing goes to its current path. Only "save-as" moves that path:
    // after "open a", the step "save b" writes b and a later plain "save" writes a again.
    const std::filesystem::path path = a.empty() ? docPath_ : resolve(a[0]);
    if (path.empty()) return fail("the drawing has no path yet (give one)");
    // Whether the folder could be made is not asked here; the engine's answer to the save decides
    // the step.
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    vhChar error[kTextUnits] = {};
    if (!api_.saveDB(doc_, toUtf16(path.string()).c_str(), error)) return fail("save: " + errorText(error));
    if (verb == "save-as") docPath_ = path;
    return true;
  }
  if (verb == "stl") {
    if (!requireDocument() || !requireExport(api_.exportSTL, "vhExportSTL")) return false;
    const std::filesystem::path path = resolve(a[0]);
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    vhChar error[kTextUnits] = {};
    if (!api_.exportSTL(doc_, toUtf16(path.string()).c_str(), error)) return fail("stl: " + errorText(error));
    return true;
  }
  if (verb == "view") return addView(a[0], std::stoi(a[1]), std::stoi(a[2]));
  if (verb == "run") return runCommandLine(step);
  if (verb == "undo" || verb == "redo") {
    auto fn = verb == "undo" ? api_.undo : api_.redo;
    if (!requireDocument() || !requireExport(fn, verb == "undo" ? "vhUndo" : "vhRedo")) return false;
    fn(doc_);
    return true;
  }
  if (verb == "layer") return setLayer(step);
  if (verb == "answer") {
    // Stored for a box that is still to come, so the step must stand before the one that raises
    // it. Words other than "yes" and "no" count as OK.
    answers_.push_back(a[0] == "yes" ? kIdYes : a[0] == "no" ? kIdNo : kIdOk);
    return true;
  }

  if (verb == "building" || verb == "preview" || verb == "color-map" || verb == "ac-color" ||
      verb == "width-method" || verb == "view-mode" || verb == "room-view-mode" || verb == "structure-color")
    return buildingStep(step);
  // The verb "json" is shared by three handlers: "selected", "errors" and "roofs" go here,
  // "building" goes to the next one, and the rest falls to storeyStep. The narrow tests must
  // therefore stay ahead of the plain test for "json".
  if (verb == "log" || verb == "db-keys" || verb == "geomap" ||
      (verb == "json" && (a[0] == "selected" || a[0] == "errors" || a[0] == "roofs")))
    return elementServiceStep(step);
  if ((verb == "json" && a[0] == "building") || verb == "daylight") return buildingDataStep(step);
  if (verb == "template" || verb == "level" || verb == "json" || verb == "split-walls" || verb == "side-drawing" ||
      verb == "ac-joints") return storeyStep(step);
  if (verb == "overlay" || verb == "view-dir" || verb == "render-mode" || verb == "zoom" || verb == "grid" ||
      verb == "snap" || verb == "backcolor")
    return overlayStep(step);
  if (verb == "names" || verb == "modify") return entityStep(step);
  if (verb == "osnap" || verb == "ortho" || verb == "otrack") {
    if (!requireDocument()) return false;
    auto set = verb == "osnap" ? api_.setOSnapOn : verb == "ortho" ? api_.setOrthoOn : api_.setOTrackOn;
    if (!requireExport(set, verb == "osnap" ? "vhSetOSnapOn" : verb == "ortho" ? "vhSetOrthoOn" : "vhSetOTrackOn"))
      return false;
    set(doc_, a[0] == "on" ? 1 : 0);
    return true;
  }
  if (verb == "entity" || verb == "measure" || verb == "panel" || verb == "option" || verb == "name")
    return commandStep(step);
  if (verb == "grip") return gripStep(step);
  if (verb == "zone") return zoneStep(step);
  if (verb == "ifc-import") return ifcImportStep(step);
  if (verb == "legend") return legendStep(step);
  if (verb == "erase-layer" || verb == "dxf" || verb == "shadows" || verb == "shadow-rendering")
    return exportStep(step);

  // The view steps.
  const int slot = a.empty() ? inputSlot() : slotOf(a[0]);
  // What is left are steps on one view, named by the first argument. Without arguments the step
  // goes to the view that also takes the input.
  if (slot < 0) return fail(a.empty() ? "no view is attached" : "no " + a[0] + " view is attached");
  View& view = *views_[slot];
  if (verb == "destroy-view") {
    if (!requireExport(api_.destroyView, "vhDestroyView")) return false;
    destroyView(slot);
    return true;
  }
  if (verb == "edit-view") {
    if (!requireExport(api_.setEditView, "vhSetEditView")) return false;
    api_.setEditView(view.handle);
    // Remembered by kind because inputSlot prefers this view, so the step also redirects the input
    // that follows.
    editView_ = view.kind;
    return true;
  }
  if (verb == "resize") {
    if (!requireExport(api_.viewResize, "vhViewResize")) return false;
    const int width = std::stoi(a[1]), height = std::stoi(a[2]);
    // The window goes first: if it refuses the size, neither the engine nor the size kept for the
    // view has changed. The kept size matters later, as toPixel divides by it.
    if (!vhwinResizeSurface(view.window, width, height)) return fail("the window cannot take that size");
    view.width = width;
    view.height = height;
    const HostRect rect{0, 0, width, height};
    api_.viewResize(view.handle, &rect);
    return true;
  }
  if (verb == "zoom-extents") {
    if (!requireExport(api_.zoomExtents, "vhZoomExtents")) return false;
    api_.zoomExtents(view.handle);
    return true;
  }
  if (verb == "select") {
    if (!requireExport(api_.zoomAndSelectEntity, "vhZoomAndSelectEntity")) return false;
    const auto it = entityNames_.find(a[1]);
    if (it == entityNames_.end()) return fail("no element is named \"" + a[1] + "\" (a names step gives them)");
    api_.zoomAndSelectEntity(view.handle, it->second);
    return true;
  }
  if (verb == "regen") {
    if (!requireExport(api_.viewRegen, "vhViewRegen")) return false;
    api_.viewRegen(view.handle);
    return true;
  }
  if (verb == "png") return savePng(view, resolve(a[1]));
  return fail("the step \"" + verb + "\" is not handled");
}

EngineCallbacks ScenarioRunner::hostEngineCallbacks() { return EngineCallbacks{hostTranslate, hostMessageBox, hostReleaseList}; }

bool ScenarioRunner::start(const ScenarioStep& step) {
  if (!requireExport(api_.initializeCAD, "vhInitializeCAD")) return false;
  std::uint8_t renderType = 0;
  if (!step.args.empty()) renderType = static_cast<std::uint8_t>(std::stoi(step.args[0]));
  vhChar error[kTextUnits] = {};
  const EngineCallbacks callbacks{hostTranslate, hostMessageBox, hostReleaseList};
  // Without an argument the engine gets a null pointer, not a render type of 0, so "start" and
  // "start 0" are two different calls.
  if (!api_.initializeCAD(step.args.empty() ? nullptr : &renderType, callbacks, error))
    return fail("start: " + errorText(error));
  // Starts are counted, not just noted: each successful one needs its own vhTerminateCAD.
  ++startCount_;
  return true;
}

// Takes back one start; callers make sure there is one to take back. With two starts made, the
// first stop leaves the document and its views alone and the second one removes them.
void ScenarioRunner::stop() {
  if (startCount_ == 1) {
    // The last shut-down destroys the document and its views; only the windows stay the host's.
    doc_ = nullptr;
    // Done ahead of the shut-down. Once the slots are empty, a redraw or a cursor report that the
    // engine still sends is dropped instead of reaching a view that is about to vanish.
    closeViewWindows();
  }
  if (api_.terminateCAD) api_.terminateCAD();
  --startCount_;
}

// Removes only the host's half of the views and does not call vhDestroyView, because the engine
// takes its half down with the document.
void ScenarioRunner::closeViewWindows() {
  for (int slot = 0; slot < kMaxViewSlots; ++slot) {
    if (!views_[slot]) continue;
    DestroyWindow(views_[slot]->window);
    views_[slot].reset();
  }
  editView_.clear();
}

// The flag mustExist only chooses how the error text begins. An empty path makes a drawing without
// a name, which "save" refuses until it is given one.
bool ScenarioRunner::createDocument(const std::filesystem::path& path, bool mustExist) {
  if (!requireExport(api_.createDocBase, "vhCreateDocBase")) return false;
  vhChar error[kTextUnits] = {};
  doc_ = api_.createDocBase(toUtf16(path.string()).c_str(), error);
  if (!doc_) return fail(std::string(mustExist ? "open: " : "new: ") + errorText(error));
  docPath_ = path;
  // The table is registered on a document handle, so it can only follow the creation; reports made
  // during creation do not come through it.
  if (api_.setDocumentCallbacks) api_.setDocumentCallbacks(doc_, &kDocumentCallbacks);
  return true;
}

void ScenarioRunner::closeDocument() {
  if (!doc_) return;
  // Messages still queued refer to the views and the document, so they are delivered while both
  // exist. The pump's result is ignored, as closing goes on either way.
  pumpMessages();
  // The document destroys its views; the host then closes their windows.
  if (api_.destroyDocument) api_.destroyDocument(doc_);
  doc_ = nullptr;
  closeViewWindows();
  docPath_.clear();
}

bool ScenarioRunner::addView(const std::string& kind, int width, int height) {
  if (!requireDocument() || !requireExport(api_.addView, "vhAddView")) return false;
  // One view of each kind at most, since slotOf finds views by kind and would only see the first
  // of two.
  if (slotOf(kind) >= 0) return fail("a " + kind + " view is attached already");
  int slot = 0;
  while (slot < kMaxViewSlots && views_[slot]) ++slot;
  if (slot == kMaxViewSlots) return fail("no more views");
  // The window comes before the engine's view because the record handed to vhAddView contains it.
  // If the engine then makes no view, the window is destroyed again and the slot stays free.
  const HWND window = createViewWindow(slot, width, height);
  if (!window) return fail("the platform refuses a window of that size");
  vhChar error[kTextUnits] = {};
  const vhViewHandle handle = api_.addView(doc_, makeViewRecord(slot, window, viewName(kind)), 0, error);
  if (!handle) {
    DestroyWindow(window);
    return fail("view: " + (error[0] ? errorText(error) : std::string("the engine made no view")));
  }
  // From here on redraw and cursor reports for this slot are accepted. Those sent from inside
  // vhAddView found an empty slot and were dropped.
  views_[slot] = View{kind, window, handle, width, height, false, std::nullopt};
  // As a window's first size message would: the view draws over the whole window.
  if (api_.viewResize) {
    const HostRect rect{0, 0, width, height};
    api_.viewResize(handle, &rect);
  }
  return true;
}

// Calls the engine without testing the export, which the caller must have done, and needs an
// occupied slot.
void ScenarioRunner::destroyView(int slot) {
  api_.destroyView(views_[slot]->handle);
  DestroyWindow(views_[slot]->window);
  // Has to come before the reset, which removes the kind it compares. If the name were kept, a
  // view of that kind attached later would take the input without a new "edit-view" step.
  if (editView_ == views_[slot]->kind) editView_.clear();
  views_[slot].reset();
}

bool ScenarioRunner::runCommandLine(const ScenarioStep& step) {
  if (!requireDocument() || !requireExport(api_.exeCommand, "vhExeCommand")) return false;
  // A command that needs input waits inside this call and draws it from the messages that earlier
  // input steps left in the queue.
  return runWatched("run", [&] { return api_.exeCommand(doc_, toUtf16(step.rest).c_str()); });
}

bool ScenarioRunner::gripStep(const ScenarioStep& step) {
  // The click is delivered at once: its stretch waits inside it, and the input queued before
  // the step answers that wait.
  if (!requireDocument()) return false;
  const int slot = slotOf("plan");
  if (slot < 0) return fail("no plan view is attached");
  if (!requireExport(api_.viewOnMouseBtnDown, "vhViewOnMouseBtnDown") ||
      !requireExport(api_.viewOnMouseBtnUp, "vhViewOnMouseBtnUp"))
    return false;
  int x = 0, y = 0;
  if (!toPixel(slot, step.args, 0, x, y)) return false;
  vhViewHandle handle = views_[slot]->handle;
  return runWatched("grip", [&] {
    api_.viewOnMouseMove(handle, x, y);
    api_.viewOnMouseBtnDown(handle, 1, x, y, 0, 0);
    // The press can run a whole stretch, with messages delivered in between. The release is sent
    // only if the slot still holds the view that took the press.
    if (views_[slot] && views_[slot]->handle == handle) api_.viewOnMouseBtnUp(handle, 1, x, y);
    return true;
  });
}

// Makes a call that may wait for input, under an InputWatch. It fails if the engine refuses the
// call, and also if the wait had to be cancelled even once, whatever the engine answered.
bool ScenarioRunner::runWatched(const char* what, const std::function<bool()>& call) {
  const int slot = inputSlot();
  // Both are reset before the watch starts, so that a cancel during an earlier step does not count
  // against this one.
  exhaustedCount_ = 0;
  exhaustedPending_ = false;
  bool answered;
  {
    // The inner block ends the watch, thread included, before the results are judged. With no view
    // attached the target is null, and the watch then posts nothing.
    InputWatch watch(WinMessageQueue::current(), slot >= 0 ? views_[slot]->window : nullptr, exhaustedPending_);
    answered = call();
  }
  if (!answered) return fail(std::string(what) + ": the engine refused the command");
  if (exhaustedCount_ > 0)
    return fail(std::string(what) + ": the command waited for input the scenario did not give, and was cancelled");
  // Input left over is no failure. It stays queued, and the next pump hands it to the view with no
  // command running.
  if (queuedInput_ > 0)
    log_.line("note: " + std::to_string(queuedInput_) + " queued input message(s) were left for the idle view");
  return true;
}

bool ScenarioRunner::savePng(View& view, const std::filesystem::path& path) {
  if (!requireExport(api_.viewUpdate, "vhViewUpdate")) return false;
  // Draws at once instead of waiting for a queued WM_PAINT, so the picture shows the view as it is
  // now. While painting_ is set, a redraw the engine asks for from inside the update does not post
  // another paint.
  painting_ = true;
  view.paintPending = false;
  api_.viewUpdate(view.handle);
  painting_ = false;
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  if (vhwinSaveSurfacePng(view.window, path.string()) != WinPngResult::kOk) return fail("png: cannot write \"" + path.string() + "\"");
  return true;
}

// Copies the engine's linked list into a vector and frees each node on the way, so callers own
// plain values. The result is empty when there is no document or no such export.
std::vector<HostLayerRecord> ScenarioRunner::layers() {
  std::vector<HostLayerRecord> out;
  if (!doc_ || !api_.getLayersList) return out;
  for (HostLayerRecord* record = api_.getLayersList(doc_); record;) {
    // Read before the node is freed, as the node must not be touched afterwards.
    HostLayerRecord* next = record->next;
    out.push_back(*record);
    // The copy would otherwise keep a pointer to a node that this loop frees in the next round.
    out.back().next = nullptr;
    if (api_.freeUnmanagedMemory) api_.freeUnmanagedMemory(record);
    record = next;
  }
  return out;
}

bool ScenarioRunner::setLayer(const ScenarioStep& step) {
  if (!requireDocument() || !requireExport(api_.getLayersList, "vhGetLayersList")) return false;
  const auto& a = step.args;
  // Zero stands for "not found". The loop does not stop at a match, so the last of several layers
  // with the same name would be taken.
  std::uint64_t handle = 0;
  for (const HostLayerRecord& layer : layers())
    if (boundedUtf8(layer.name, std::size(layer.name)) == a[0]) handle = layer.handle;
  if (!handle) return fail("the drawing has no layer \"" + a[0] + "\"");
  if (a[1] == "color") {
    if (!requireExport(api_.changeLayerColor, "vhChangeLayerColor")) return false;
    // Red lies in the lowest byte, then green, then blue: 255 128 0 gives 255 + 128 * 256 = 33023.
    // The layer check in expectStep packs its colour the same way.
    const std::int32_t rgb = std::stoi(a[2]) | (std::stoi(a[3]) << 8) | (std::stoi(a[4]) << 16);
    api_.changeLayerColor(doc_, handle, rgb);
  } else {
    if (!requireExport(api_.switchOnOffLayer, "vhSwitchOnOffLayer")) return false;
    api_.switchOnOffLayer(doc_, handle, a[1] == "on" ? 1 : 0);
  }
  return true;
}

// --- input

bool ScenarioRunner::inputStep(const ScenarioStep& step) {
  // Posts messages and returns without waiting for their effect; a step succeeds once its input is
  // queued. The exceptions are "type" and "cancel" with no view attached, which call the engine
  // directly.
  const std::string& verb = step.verb;
  const auto& a = step.args;
  const int slot = inputSlot();
  if (verb == "type" || verb == "cancel") {
    if (!requireDocument()) return false;
    if (verb == "type" ? !requireExport(api_.setString, "vhSetString")
                       : !requireExport(api_.cancelCommand, "vhCancelCommand"))
      return false;
    if (slot < 0) {
      // Without a view no command can wait: the call goes straight to the engine.
      if (verb == "type") api_.setString(doc_, toUtf16(a[0]).c_str());
      else api_.cancelCommand(doc_);
      return true;
    }
    if (verb == "type") {
      // A message carries only two numbers, so the text is kept here and its index is sent: the
      // third typed text travels as 2. Entries must stay in place until their message is handled.
      // Snapshot paths work the same way.
      typedTexts_.push_back(toUtf16(a[0]));
      return post(slot, kMsgSetString, typedTexts_.size() - 1, 0);
    }
    return post(slot, kMsgCancel, 0, 0);
  }
  if (verb == "drag") return dragStep(step);
  // The picture is taken when its turn in the queue comes, so a snapshot between two clicks shows
  // a command halfway through.
  if (verb == "snapshot") {
    const int target = slotOf(a[0]);
    if (target < 0) return fail("no " + a[0] + " view is attached");
    snapshotPaths_.push_back(resolve(a[1]));
    return post(target, kMsgSnapshot, snapshotPaths_.size() - 1, 0);
  }
  if (slot < 0) return fail("no view is attached to take the input");
  if (verb == "key") {
    // Three keys have names; after any other word the key code is expected as a number in the
    // second argument.
    const int vk = a[0] == "escape" ? VK_ESCAPE : a[0] == "delete" ? VK_DELETE : a[0] == "enter" ? VK_RETURN : std::stoi(a[1]);
    return post(slot, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
  }
  // An optional view before the position and the modifiers mod1 (shift) and mod2 (control) after.
  std::vector<std::string> words = a;
  int target = slot;
  // A wheel step begins with its delta, which pushes the view and the position back by one. For
  // "wheel 120 3d px 10 20" the view is found at index 1 and removed, leaving "120 px 10 20", so
  // the position starts at index 1 again and words[0] is still the delta.
  const std::size_t viewAt = verb == "wheel" ? 1 : 0;
  if (words.size() > viewAt && (words[viewAt] == "plan" || words[viewAt] == "3d")) {
    target = slotOf(words[viewAt]);
    if (target < 0) return fail("no " + words[viewAt] + " view is attached");
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(viewAt));
  }
  WPARAM modifiers = 0;
  // Taken from the end, in either order, so that only the position is left after it.
  while (!words.empty() && (words.back() == "mod1" || words.back() == "mod2")) {
    modifiers |= words.back() == "mod1" ? MK_SHIFT : MK_CONTROL;
    words.pop_back();
  }
  const std::size_t at = viewAt;
  int x = 0, y = 0;
  if (!toPixel(target, words, at, x, y)) return false;
  const LPARAM position = MAKELPARAM(x, y);
  if (verb == "move") return post(target, WM_MOUSEMOVE, modifiers, position);
  // The delta goes into the high word and the modifiers into the low one. The position is in
  // pixels of the view, as for the other mouse messages here, and onWindowMessage passes it on
  // unchanged.
  if (verb == "wheel") return post(target, WM_MOUSEWHEEL, MAKEWPARAM(modifiers, std::stoi(words[0])), position);
  const bool left = verb == "click";
  // A click is a move, a press and a release at one point, so the view knows the cursor's position
  // before the button goes down. The chain stops at the first post that fails.
  return post(target, WM_MOUSEMOVE, modifiers, position) &&
         post(target, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, (left ? MK_LBUTTON : MK_RBUTTON) | modifiers, position) &&
         post(target, left ? WM_LBUTTONUP : WM_RBUTTONUP, modifiers, position);
}

bool ScenarioRunner::dragStep(const ScenarioStep& step) {
  // drag left|middle [plan|3d] px X0 Y0 px X1 Y1 [back]: press, a move on the way, the end (and
  // with "back" the press point again), release.
  std::vector<std::string> words(step.args.begin() + 1, step.args.end());
  const bool back = !words.empty() && words.back() == "back";
  if (back) words.pop_back();
  int target = inputSlot();
  if (!words.empty() && (words[0] == "plan" || words[0] == "3d")) {
    target = slotOf(words[0]);
    words.erase(words.begin());
  }
  if (target < 0) return fail("no view is attached to take the drag");
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The second point is read at index 3, which counts on the first one taking three words. "drag
  // left plan px 10 20 px 110 60" loses its first two words and then gives (10, 20) at index 0 and
  // (110, 60) at index 3.
  if (!toPixel(target, words, 0, x0, y0) || !toPixel(target, words, 3, x1, y1)) return false;
  const bool left = step.args[0] == "left";
  const WPARAM held = left ? MK_LBUTTON : MK_MBUTTON;
  // With those points the move on the way goes to (60, 40). It lets the view see motion with the
  // button held before the end is reached.
  const LPARAM from = MAKELPARAM(x0, y0), to = MAKELPARAM(x1, y1), half = MAKELPARAM((x0 + x1) / 2, (y0 + y1) / 2);
  const LPARAM end = back ? from : to;
  // With "back" the last move and the release both return to the press point; without it the
  // release is at the second point.
  return post(target, WM_MOUSEMOVE, 0, from) && post(target, left ? WM_LBUTTONDOWN : WM_MBUTTONDOWN, held, from) &&
         post(target, WM_MOUSEMOVE, held, half) && post(target, WM_MOUSEMOVE, held, to) &&
         (!back || post(target, WM_MOUSEMOVE, held, from)) && post(target, left ? WM_LBUTTONUP : WM_MBUTTONUP, 0, end);
}

// Every input message passes through here so that queuedInput_ stays right: it goes up with each
// post, and onWindowMessage takes it down on delivery. The slot must hold a view.
bool ScenarioRunner::post(int slot, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PostMessageW(views_[slot]->window, message, wParam, lParam)) return fail("the view's window is gone");
  ++queuedInput_;
  return true;
}

// Reads a position that begins at words[at]: either "px X Y", passed on as it is, or "X Y" in
// drawing coordinates, which only the plan view accepts and which must fall inside it.
bool ScenarioRunner::toPixel(int slot, const std::vector<std::string>& words, std::size_t at, int& px, int& py) {
  View& view = *views_[slot];
  if (words[at] == "px") {
    px = std::stoi(words[at + 1]);
    py = std::stoi(words[at + 2]);
    return true;
  }
  double wx = 0, wy = 0;
  parseNumber(words[at], wx);
  parseNumber(words[at + 1], wy);
  if (view.kind != "plan") return fail("drawing coordinates need the plan view; give the 3D view pixels (px X Y)");
  if (!requireExport(api_.viewOnMouseMove, "vhViewOnMouseMove")) return false;
  // The host knows the view's camera only through the cursor positions the view reports: three
  // probing moves give the affine map from pixels to the drawing, which is inverted here.
  const int probes[3][2] = {{0, 0}, {view.width, 0}, {0, view.height}};
  std::array<double, 3> seen[3];
  // The probes are not part of the scenario, so their cursorMoved callbacks must not show up in
  // the log that expectations search.
  log_.setMuted(true);
  for (int i = 0; i < 3; ++i) {
    // Emptied before each probe, so that an old position is not taken for the answer.
    // onCursorMoved fills it during the call; if it stays empty the loop ends and the test after
    // the unmuting reports it.
    view.cursor.reset();
    api_.viewOnMouseMove(view.handle, probes[i][0], probes[i][1]);
    if (!view.cursor) break;
    seen[i] = *view.cursor;
  }
  log_.setMuted(false);
  if (!view.cursor) return fail("the view reports no cursor position, so drawing coordinates cannot be placed; use px X Y");
  // (ax, ay) is the drawing distance covered by one pixel to the right, (bx, by) by one pixel
  // down. For an 800 x 600 view whose corner probes report (0, 300), (400, 300) and (0, 0), they
  // are (0.5, 0) and (0, -0.5).
  const double ax = (seen[1][0] - seen[0][0]) / view.width, ay = (seen[1][1] - seen[0][1]) / view.width;
  const double bx = (seen[2][0] - seen[0][0]) / view.height, by = (seen[2][1] - seen[0][1]) / view.height;
  const double det = ax * by - bx * ay;
  if (std::fabs(det) < kSingularMap) return fail("the view maps its pixels onto no drawing plane");
  const double dx = wx - seen[0][0], dy = wy - seen[0][1];
  // Solves the two equations by Cramer's rule. In that view det is -0.25, and for the point (100,
  // 200) the offsets are dx = 100 and dy = -100, so u = -50 / -0.25 = 200 and v = -50 / -0.25 =
  // 200: pixel (200, 200).
  const double u = (dx * by - bx * dy) / det, v = (ax * dy - dx * ay) / det;
  px = static_cast<int>(std::lround(u));
  py = static_cast<int>(std::lround(v));
  // Pixels run from 0 to width - 1 and height - 1, so a point exactly on the right or lower edge
  // is refused: x = 400 in the same example gives pixel 800.
  if (px < 0 || py < 0 || px >= view.width || py >= view.height)
    return fail("the point (" + words[at] + ", " + words[at + 1] + ") lies outside the plan view (pixel " +
                std::to_string(px) + ", " + std::to_string(py) + ")");
  log_.line("note: (" + words[at] + ", " + words[at + 1] + ") is pixel (" + std::to_string(px) + ", " +
            std::to_string(py) + ") of the plan view");
  return true;
}

// Empties the message queue as an idle host would. It returns false when a delivered message led
// to a wait that had to be cancelled, which run reports against the input before the current step.
bool ScenarioRunner::pumpMessages() {
  // A click delivered here may itself wait for input (a window dragged from empty space): the
  // watch cancels that wait when the scenario queued nothing more for it.
  const int slot = inputSlot();
  exhaustedCount_ = 0;
  exhaustedPending_ = false;
  {
    InputWatch watch(WinMessageQueue::current(), slot >= 0 ? views_[slot]->window : nullptr, exhaustedPending_);
    MSG message;
    // PeekMessageW returns when the queue is empty, where GetMessageW would block. Handlers can
    // post more messages, such as the paint after a redraw, and these are delivered in the same
    // loop up to the limit.
    for (int n = 0; n < kPumpLimit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return exhaustedCount_ == 0;
}

int ScenarioRunner::slotOf(const std::string& kind) const {
  for (int slot = 0; slot < kMaxViewSlots; ++slot)
    if (views_[slot] && views_[slot]->kind == kind) return slot;
  return -1;
}

// The view that takes input when a step names none: the one set by "edit-view" if it is attached,
// otherwise the plan, otherwise the lowest occupied slot, and -1 when there is no view.
int ScenarioRunner::inputSlot() const {
  if (!editView_.empty() && slotOf(editView_) >= 0) return slotOf(editView_);
  if (slotOf("plan") >= 0) return slotOf("plan");
  for (int slot = 0; slot < kMaxViewSlots; ++slot)
    if (views_[slot]) return slot;
  return -1;
}

// --- callbacks

void ScenarioRunner::translate(const vhChar* key, vhChar* text) {
  const std::u16string k = key ? std::u16string(key, std::char_traits<char16_t>::length(key)) : std::u16string();
  log_.callback("translate", {toUtf8(k)});
  // A key the table lacks shows as itself, so that a missing text is visible in the prompts.
  const char16_t* found = hostText(k);
  const std::u16string value = found ? std::u16string(found) : k;
  // The engine's buffer must hold kTextUnits units. A longer text is cut to 255, which leaves room
  // for the terminator.
  const std::size_t units = std::min(value.size(), kTextUnits - 1);
  std::memcpy(text, value.data(), units * sizeof(vhChar));
  text[units] = 0;
}

void ScenarioRunner::messageBox(HostMessageBoxRequest* request) {
  if (!request) return;
  // With no answer queued, a yes/no box gets No and any other box gets OK.
  std::uint8_t answer = request->buttons == VH_MB_YESNO ? kIdNo : kIdOk;
  if (!answers_.empty()) {
    // Queued answers are used in the order they were given and whatever buttons the box has, so
    // they must match the order in which the boxes appear.
    answer = answers_.front();
    answers_.pop_front();
  }
  request->result = answer;
  log_.callback("messageBox",
                {boundedUtf8(request->caption, kCallbackTextLimit), boundedUtf8(request->text, kCallbackTextLimit),
                 std::to_string(request->buttons), std::to_string(request->icon), std::to_string(answer)},
                {true, true});
}

void ScenarioRunner::documentCallback(const std::string& name, std::vector<std::string> args, std::vector<bool> texts) {
  log_.callback(name, std::move(args), std::move(texts));
}

// Each request is logged, but the paints are merged: three requests before the queue runs make
// three callbacks and one WM_PAINT.
void ScenarioRunner::onRedraw(int slot) {
  if (!views_[slot]) return;
  View& view = *views_[slot];
  log_.callback("redraw", {view.kind});
  // As a window asks for a repaint: one paint message until it is handled.
  if (!painting_ && !view.paintPending && PostMessageW(view.window, WM_PAINT, 0, 0)) view.paintPending = true;
}

void ScenarioRunner::onCursorMoved(int slot, double x, double y, double z) {
  if (!views_[slot]) return;
  // Kept apart from the log, so that toPixel can read it even while the log is muted.
  views_[slot]->cursor = std::array<double, 3>{x, y, z};
  log_.callback("cursorMoved", {views_[slot]->kind, number(x), number(y), number(z)});
}

void ScenarioRunner::onKeyNotify(int slot, std::int32_t x, std::int32_t y, std::uint8_t textInput, std::uint64_t key) {
  if (!views_[slot]) return;
  log_.callback("keyNotify", {views_[slot]->kind, std::to_string(x), std::to_string(y), std::to_string(textInput),
                              std::to_string(key)});
}

// Handles a message on its way to a view and passes it to the engine. It can be entered while
// another engine call is waiting, since a waiting command delivers messages too.
void ScenarioRunner::onWindowMessage(int slot, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!views_[slot]) return;
  View& view = *views_[slot];
  // These macros keep the sign, so a position left of or above the window arrives as a negative
  // number.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  // Leaves out what post does not send: paints come from onRedraw, the exhausted notice from the
  // watch, and WM_CHAR from TranslateMessage. Counting them would make the note about leftover
  // input wrong.
  const bool input = message != WM_PAINT && message != kMsgInputExhausted && message != WM_CHAR;
  if (input && queuedInput_ > 0) --queuedInput_;
  const auto shift = static_cast<std::uint8_t>((wParam & MK_SHIFT) != 0);
  const auto control = static_cast<std::uint8_t>((wParam & MK_CONTROL) != 0);
  switch (message) {
    case WM_PAINT:
      // Cleared once the paint is being handled, so that a redraw requested after this update can
      // post a new one.
      view.paintPending = false;
      if (api_.viewUpdate) {
        painting_ = true;
        api_.viewUpdate(view.handle);
        painting_ = false;
      }
      break;
    case WM_MOUSEMOVE:
      if (api_.viewOnMouseMove) api_.viewOnMouseMove(view.handle, x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A window captures the mouse while a button is held; the plan view takes a picked point
      // only while its window holds the capture.
      SetCapture(view.window);
      if (api_.viewOnMouseBtnDown) {
        // The engine is given 1 for left, 2 for middle and 3 for right; the release below must
        // number them alike.
        const std::int16_t button = message == WM_LBUTTONDOWN ? 1 : message == WM_MBUTTONDOWN ? 2 : 3;
        api_.viewOnMouseBtnDown(view.handle, button, x, y, shift, control);
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (api_.viewOnMouseBtnUp) {
        const std::int16_t button = message == WM_LBUTTONUP ? 1 : message == WM_MBUTTONUP ? 2 : 3;
        api_.viewOnMouseBtnUp(view.handle, button, x, y);
      }
      // Let go only after the engine has handled the release, and only if this window still holds
      // the capture, which the call may have changed.
      if (GetCapture() == view.window) ReleaseCapture();
      break;
    case WM_MOUSEWHEEL:
      if (api_.viewOnMouseWheel) api_.viewOnMouseWheel(view.handle, GET_WHEEL_DELTA_WPARAM(wParam), x, y);
      break;
    case WM_KEYDOWN:
      if (api_.viewOnKeyDown) {
        // Escape, Delete and Enter have codes of their own and every other key is 4; the key
        // itself is passed alongside.
        const std::int16_t code = wParam == VK_ESCAPE ? 1 : wParam == VK_DELETE ? 2 : wParam == VK_RETURN ? 3 : 4;
        api_.viewOnKeyDown(view.handle, code, wParam, wParam, 0);
      }
      break;
    case kMsgSetString:
      if (doc_ && api_.setString && wParam < typedTexts_.size()) api_.setString(doc_, typedTexts_[wParam].c_str());
      break;
    case kMsgCancel:
      if (doc_ && api_.cancelCommand) api_.cancelCommand(doc_);
      break;
    case kMsgSnapshot:
      if (wParam < snapshotPaths_.size()) savePng(view, snapshotPaths_[wParam]);
      break;
    case kMsgInputExhausted:
      // Counts the cancels of the current pump or command. Ten are tried; the eleventh notice ends
      // the process.
      if (++exhaustedCount_ > kExhaustedLimit) {
        log_.line("error the command keeps waiting after " + std::to_string(kExhaustedLimit) + " cancels");
        std::fprintf(stderr, "vhhost run: the command keeps waiting after it was cancelled\n");
        // The engine's wait is still on the stack below this handler, so there is no way back to
        // run while it goes on. _Exit leaves at once without running destructors.
        std::_Exit(3);
      }
      log_.line("note: the command waits and the scenario gave it nothing more: cancelling");
      if (doc_ && api_.cancelCommand) api_.cancelCommand(doc_);
      // Cleared after the cancel, so the watch sends one notice for each cancel and can send the
      // next if the command still waits.
      exhaustedPending_ = false;
      break;
    default:
      break;
  }
}

// --- expectations

std::string ScenarioRunner::recentCallbacks() const {
  std::string text;
  const auto& all = log_.callbacks();
  for (std::size_t i = windowStart_; i < all.size(); ++i) text += "\n    " + CallbackLog::format(all[i]);
  return text.empty() ? " (none)" : text;
}

bool ScenarioRunner::expectStep(const ScenarioStep& step) {
  // Changes nothing in the drawing. The failure texts name what was found as well as what was
  // wanted, because a failed expectation ends the scenario.
  const auto& a = step.args;
  const std::string& what = a[0];
  if (what == "callback" || what == "no") {
    const bool wanted = what == "callback";
    // The pattern starts after "callback" or after "no callback", hence index 1 or 2. The same
    // search serves both forms: its result only has to equal what was wanted.
    const std::vector<std::string> pattern(a.begin() + (wanted ? 1 : 2), a.end());
    std::string shown;
    for (const std::string& w : pattern) shown += " " + w;
    if (log_.contains(windowStart_, pattern) == wanted) return true;
    return fail(std::string(wanted ? "expected" : "did not expect") + " callback" + shown +
                "; the callbacks of the last step:" + recentCallbacks());
  }
  if (what == "error") {
    if (lastError_.find(a[1]) != std::string::npos) return true;
    return fail("expected the last error to contain \"" + a[1] + "\", it is \"" + lastError_ + "\"");
  }
  if (what == "pixel") return expectPixel(step);
  if (what == "import-status") {
    if (lastImportStatus_ == std::stoi(a[1])) return true;
    return fail("expected import status " + a[1] + ", the last import answered " + std::to_string(lastImportStatus_));
  }
  if (what == "file" || what == "png") {
    const std::filesystem::path path = resolve(a[1]);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file sets the error code and an empty one has size 0; both fail, so a file that
    // was created but not written does not pass.
    if (ec || size == 0) return fail("expected a non-empty file at \"" + path.string() + "\"");
    if (what == "png") {
      static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
      unsigned char head[8] = {};
      std::ifstream in(path, std::ios::binary);
      in.read(reinterpret_cast<char*>(head), sizeof head);
      // A file shorter than eight bytes puts the stream into a failed state, which is tested
      // before the comparison.
      if (!in || std::memcmp(head, signature, sizeof head) != 0) return fail("\"" + path.string() + "\" is no PNG");
    }
    return true;
  }
  // Each helper in turn is offered the step and sets the flag if the check is one of its own. Its
  // result then stands, even when it is false; otherwise the next one is asked.
  bool handled = false;
  const bool met = expectBuilding(step, handled);
  if (handled) return met;
  const bool ended = expectCommand(step, handled);
  if (handled) return ended;
  const bool storeysMet = expectStoreys(step, handled);
  if (handled) return storeysMet;
  const bool entityMet = expectEntity(step, handled);
  if (handled) return entityMet;
  const bool numbersMet = expectNumbers(step, handled);
  if (handled) return numbersMet;
  // The checks from here on ask the engine about the open document; those tested earlier in this
  // function do so without requiring one here.
  if (!requireDocument()) return false;
  if (what == "prompt") {
    if (!requireExport(api_.getCurrPrompt, "vhGetCurrPrompt")) return false;
    vhChar buffer[kTextUnits] = {};
    api_.getCurrPrompt(doc_, buffer);
    const std::string prompt = boundedUtf8(buffer, kTextUnits);
    return prompt == a[1] ? true : fail("expected the prompt " + quoted(a[1]) + ", it is " + quoted(prompt));
  }
  if (what == "modified") {
    if (!requireExport(api_.isDBmodified, "vhIsDBmodified")) return false;
    const bool modified = api_.isDBmodified(doc_);
    return modified == (a[1] == "yes") ? true : fail(std::string("expected the drawing ") +
                                                      (modified ? "unmodified" : "modified"));
  }
  if (what == "request") {
    if (!requireExport(api_.requestIsActive, "vhRequestIsActive")) return false;
    const bool active = api_.requestIsActive(doc_);
    return active == (a[1] == "active") ? true : fail("expected the input request " + a[1]);
  }
  if (!requireExport(api_.getLayersList, "vhGetLayersList")) return false;
  const std::vector<HostLayerRecord> list = layers();
  if (what == "layers") {
    if (list.size() == std::stoul(a[1])) return true;
    return fail("expected " + a[1] + " layers, the drawing has " + std::to_string(list.size()));
  }
  // expect layer NAME [on|off] [color R G B]
  for (const HostLayerRecord& layer : list) {
    if (boundedUtf8(layer.name, std::size(layer.name)) != a[1]) continue;
    // "on" and "off" take one word, a colour takes four. For "layer A on color 255 0 0" the loop
    // reads "on" at 2 and the colour at 3 with its numbers at 4 to 6, then moves on to 7 and ends.
    for (std::size_t i = 2; i < a.size(); ++i) {
      if (a[i] == "on" || a[i] == "off") {
        if ((layer.on != 0) != (a[i] == "on")) return fail("expected layer \"" + a[1] + "\" " + a[i]);
      } else {
        const std::uint32_t want = std::stoul(a[i + 1]) | (std::stoul(a[i + 2]) << 8) | (std::stoul(a[i + 3]) << 16);
        // Only the three colour bytes are compared; whatever the engine keeps in the top byte is
        // masked out.
        if ((layer.color & 0xFFFFFF) != want) {
          return fail("expected layer \"" + a[1] + "\" in colour " + a[i + 1] + " " + a[i + 2] + " " + a[i + 3] +
                      ", it is " + std::to_string(layer.color & 0xFF) + " " + std::to_string((layer.color >> 8) & 0xFF) +
                      " " + std::to_string((layer.color >> 16) & 0xFF));
        }
        i += 3;
      }
    }
    return true;
  }
  std::string names;
  for (const HostLayerRecord& layer : list) names += " " + quoted(boundedUtf8(layer.name, std::size(layer.name)));
  return fail("expected a layer \"" + a[1] + "\"; the drawing has" + (names.empty() ? " none" : names));
}

}  // namespace vhhost
