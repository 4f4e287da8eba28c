/*
 * Plays the part of a host program for the engine's tests: it loads the engine library at run
 * time, opens windows for its views and answers its callbacks. The callbacks are plain functions
 * without a context argument, so they reach the driver through one global pointer and record what
 * they hear in its events. Test actions are queued beside a posted message and run when that
 * message is dispatched, by pump() or by a message loop running inside an engine call. A watcher
 * thread reports when the engine waits for input, and a separate watchdog ends the process when a
 * call hangs.
 */
#include "host_driver.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "win/WinMessagePump.h"
#include "win/WinMessageQueue.h"
#include "win/WinMessages.h"
#include "win/WinWindow.h"

namespace vhhosttest {
namespace {

constexpr UINT kMsgAction = 0x8000 + 40;
constexpr UINT kMsgIdleWait = 0x8000 + 41;
constexpr auto kWatchInterval = std::chrono::milliseconds(2);
constexpr int kWindowWidth = 200;
constexpr int kWindowHeight = 150;
constexpr int kMaxViewSlots = 4;

// Set by the constructor and cleared by the destructor of the driver it names. The callbacks test
// it first, so one that arrives with no driver alive does nothing.
HostDriver* gCurrent = nullptr;

extern "C" void onPromptChanged(const vhChar* text) {
  if (!gCurrent) return;
  DocumentEvents& e = gCurrent->events;
  e.prompts.emplace_back(text ? text : u"");
  // A one-shot handler: it is moved out and the slot cleared before it runs, so the handler can
  // install a successor, and a prompt raised while it runs does not start it again.
  if (auto run = std::move(e.onPrompt)) {
    e.onPrompt = nullptr;
    run();
  }
}
extern "C" void onCommandEnded(int32_t status) {
  if (gCurrent) gCurrent->events.commandEnded.push_back(status);
}
extern "C" void onDocumentChanged() {
  if (gCurrent) ++gCurrent->events.documentChanged;
}
extern "C" void onUndoRedoState(bool, bool) {
  if (!gCurrent) return;
  DocumentEvents& e = gCurrent->events;
  ++e.undoRedoState;
  if (auto run = std::move(e.onUndoRedoState)) {
    e.onUndoRedoState = nullptr;
    run();
  }
}
extern "C" void onLayerModified() {
  if (!gCurrent) return;
  DocumentEvents& e = gCurrent->events;
  ++e.layerModified;
  if (auto run = std::move(e.onLayerModified)) {
    e.onLayerModified = nullptr;
    run();
  }
}
extern "C" void onMessageBox(HostMessageBoxRequest* request) {
  if (!gCurrent || !request) return;
  gCurrent->events.messageBoxes.push_back(
      {request->caption ? request->caption : u"", request->text ? request->text : u"", request->icon});
  // The engine gets its answer through the request itself, so a test sets messageBoxAnswer before
  // the box comes up.
  request->result = gCurrent->events.messageBoxAnswer;
}
// Unlike the one-shot handlers above, this one stays installed and runs for each record.
extern "C" void onElementData(vhEntityData* record) {
  if (gCurrent && gCurrent->events.onElementData) gCurrent->events.onElementData(record);
}
extern "C" void onElementDataUpdated(vhEntityData*) {}
extern "C" void onOptionsRequest(vhEntityOptions* options) {
  if (gCurrent && gCurrent->events.onOptionsRequest) gCurrent->events.onOptionsRequest(options);
}
extern "C" void onOptionsNotice(vhEntityOptions* options) {
  if (!gCurrent) return;
  DocumentEvents& e = gCurrent->events;
  ++e.optionsNotices;
  if (options != nullptr && options->options != nullptr) e.noticedOptions.push_back(options->options[0]);
  if (auto run = std::move(e.onOptionsNotice)) {
    e.onOptionsNotice = nullptr;
    run();
  }
}
extern "C" void onProgressRecord(void* record) {
  if (gCurrent && gCurrent->events.onProgress) gCurrent->events.onProgress(record);
}
extern "C" void onUnitNoticeRecord(void* record) {
  if (gCurrent && gCurrent->events.onUnitNotice) gCurrent->events.onUnitNotice(record);
}
extern "C" void hostTranslate(const vhChar* key, vhChar* text) {
  // The key itself is the host's text: tests read which text the engine chose.
  std::size_t n = 0;
  while (key[n] && n + 1 < VH_TRANSLATION_UNITS) ++n;
  // The count stops one unit short of the buffer, so a key that is too long is cut and the
  // terminator still fits.
  std::memcpy(text, key, n * sizeof(vhChar));
  text[n] = 0;
}

// The redraw callback takes no arguments, so the slot number is compiled into the function: each
// slot has its own address to hand to a view.
template <int Slot>
void redrawThunk() {
  if (gCurrent && gCurrent->onRedraw) gCurrent->onRedraw(Slot);
}
constexpr void (*kRedraws[kMaxViewSlots])() = {redrawThunk<0>, redrawThunk<1>, redrawThunk<2>, redrawThunk<3>};

void cursorThunk(double x, double y, double z) {
  if (!gCurrent) return;
  gCurrent->cursorSeen = true;
  gCurrent->cursor[0] = x;
  gCurrent->cursor[1] = y;
  gCurrent->cursor[2] = z;
}

}  // namespace

Watchdog::Watchdog() {
  thread_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      if (!armed_) {
        changed_.wait(lock);
        continue;
      }
      // A timeout alone proves nothing, because arm() may have set a later deadline while this
      // thread was waking. The state and the clock are therefore checked again under the lock.
      if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
          std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(stderr, "watchdog: %s did not return\n", what_.c_str());
        std::fflush(stderr);
        // Leaves without running destructors or exit handlers, which could block on the very call
        // that hangs.
        std::_Exit(3);
      }
    }
  });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // Notified after the lock is released; the thread needs the mutex to wake, see stop_ and finish
  // before the join.
  changed_.notify_all();
  thread_.join();
}

void Watchdog::arm(const std::string& what, std::chrono::seconds limit) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    what_ = what;
    deadline_ = std::chrono::steady_clock::now() + limit;
    armed_ = true;
  }
  // Wakes the thread from its open-ended wait, or from a wait for an earlier deadline, so that it
  // takes up the new one.
  changed_.notify_all();
}

void Watchdog::disarm() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
  }
  changed_.notify_all();
}

HostDriver* HostDriver::current() { return gCurrent; }

HostDriver::HostDriver() {
  gCurrent = this;
  // Kept mapped until the process ends, as a host keeps it.
  library_ = dlopen(VHCAD_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library_) return;
  bool all = true;
// The list header expands this once per entry point. A single name that does not resolve leaves
// loaded_ false.
#define VH_API(name)                                                          \
  api_.name = reinterpret_cast<decltype(api_.name)>(dlsym(library_, #name)); \
  all = all && api_.name != nullptr;
#include "host_api_list.h"
#undef VH_API
  main_ = vhwinCreateSurface(kWindowWidth, kWindowHeight, &HostDriver::mainProc, this);
  loaded_ = all && main_ != nullptr;
  auto queue = WinMessageQueue::current();
  queue_ = queue;
  watcher_ = std::thread([this, queue] {
    while (!quit_) {
      if (watching_ && !idlePosted_ && queue->waitingThreads() > 0) {
        // Set before the message is posted: mainProc clears it, and if it were set afterwards a
        // quick dispatch could clear it first and leave it true, ending all later notices. It also
        // keeps one idle message outstanding at a time.
        idlePosted_ = true;
        PostMessageW(main_, kMsgIdleWait, 0, 0);
      }
      std::this_thread::sleep_for(kWatchInterval);
    }
  });
}

void HostDriver::watchIdleWaits(bool on) { watching_ = on; }

HostDriver::~HostDriver() {
  // The watcher is joined first because it posts to main_, and the engine is shut down before the
  // windows its views draw in are destroyed.
  quit_ = true;
  if (watcher_.joinable()) watcher_.join();
  if (loaded_) {
    // What the host leaves open goes with the last shut-down.
    for (int i = 0; i < 8; ++i) api_.vhTerminateCAD();
  }
  for (const ViewWindow& w : windows_) DestroyWindow(w.window);
  if (main_) DestroyWindow(main_);
  if (library_) dlclose(library_);
  if (gCurrent == this) gCurrent = nullptr;
}

bool HostDriver::start() {
  const EngineCallbacks callbacks{&hostTranslate, &onMessageBox, nullptr};
  return api_.vhInitializeCAD(nullptr, callbacks, errorText);
}

namespace {
// The callbacks every document of the driver gets; the entity command's records only where asked.
void setDriverCallbacks(const EngineApi& api, vhDocHandle doc, bool entityRecords) {
  DocumentCallbacks callbacks{};
  callbacks.promptChanged = &onPromptChanged;
  callbacks.commandEnded = &onCommandEnded;
  callbacks.documentChanged = &onDocumentChanged;
  callbacks.undoRedoState = &onUndoRedoState;
  callbacks.layerModified = &onLayerModified;
  if (entityRecords) {
    callbacks.elementData = &onElementData;
    callbacks.elementDataUpdated = &onElementDataUpdated;
    callbacks.auxiliaryRequest = &onOptionsRequest;
    callbacks.auxiliaryNotice = &onOptionsNotice;
    callbacks.progress = &onProgressRecord;
    callbacks.unitNotice = &onUnitNoticeRecord;
  }
  api.vhSetDocumentCallbacks(doc, &callbacks);
}
}  // namespace

vhDocHandle HostDriver::createDocument(const std::u16string& path) {
  vhDocHandle doc = api_.vhCreateDocBase(path.c_str(), errorText);
  if (doc) setDriverCallbacks(api_, doc, false);
  return doc;
}

vhDocHandle HostDriver::createBuilding(const std::u16string& path, vhThermStructureData* thermal,
                                       const vhDocOptions* options) {
  vhDocHandle doc = api_.vhCreateDoc(path.c_str(), thermal, nullptr, options, errorText);
  if (doc) setDriverCallbacks(api_, doc, true);
  return doc;
}

vhViewHandle HostDriver::addView(vhDocHandle doc, const std::u16string& name) {
  // Slots repeat after four windows, so a fifth view reports its redraws as slot 0.
  const int slot = static_cast<int>(windows_.size() % kMaxViewSlots);
  HWND window = vhwinCreateSurface(kWindowWidth, kWindowHeight, nullptr, nullptr);
  if (!window) return nullptr;
  vhViewData record{};
  record.hwnd = window;
  record.hdc = GetDC(window);
  // The copy leaves out the last unit, which the zeroed record keeps as the terminator.
  std::memcpy(record.name, name.data(), std::min(name.size(), std::size(record.name) - 1) * sizeof(vhChar));
  record.redraw = kRedraws[slot];
  record.cursorMoved = cursorThunk;
  vhViewHandle view = api_.vhAddView(doc, record, 0, errorText);
  if (!view) {
    DestroyWindow(window);
    return nullptr;
  }
  windows_.push_back({view, window});
  return view;
}

// Finds the pixel by probing three corners and inverting the linear map they give. If they read
// (0,10), (20,10) and (0,-5), a pixel step is 0.1 across and -0.1 down, so point (5,4) lies at
// pixel (50,60). The probes are real mouse moves, and the engine's cursor stays at the last one. A
// point outside the window returns false with px and py still set.
bool HostDriver::pixelOf(vhViewHandle view, double x, double y, int& px, int& py) {
  const int probes[3][2] = {{0, 0}, {kWindowWidth, 0}, {0, kWindowHeight}};
  double seen[3][2];
  for (int i = 0; i < 3; ++i) {
    // Cleared for each probe, so a move that reports no cursor fails instead of reusing the
    // previous position.
    cursorSeen = false;
    api_.vhViewOnMouseMove(view, probes[i][0], probes[i][1]);
    if (!cursorSeen) return false;
    seen[i][0] = cursor[0];
    seen[i][1] = cursor[1];
  }
  const double ax = (seen[1][0] - seen[0][0]) / kWindowWidth, ay = (seen[1][1] - seen[0][1]) / kWindowWidth;
  const double bx = (seen[2][0] - seen[0][0]) / kWindowHeight, by = (seen[2][1] - seen[0][1]) / kWindowHeight;
  const double det = ax * by - bx * ay;
  if (std::fabs(det) < 1e-12) return false;
  const double dx = x - seen[0][0], dy = y - seen[0][1];
  px = static_cast<int>(std::lround((dx * by - bx * dy) / det));
  py = static_cast<int>(std::lround((ax * dy - dx * ay) / det));
  return px >= 0 && py >= 0 && px < kWindowWidth && py < kWindowHeight;
}

HWND HostDriver::windowOf(vhViewHandle view) const {
  for (const ViewWindow& w : windows_)
    if (w.view == view) return w.window;
  return nullptr;
}

// Destroys the windows but does not close the views in the engine; windowOf() then returns null
// for them and slot numbering restarts at 0.
void HostDriver::closeViewWindows() {
  for (const ViewWindow& w : windows_) DestroyWindow(w.window);
  windows_.clear();
}

void HostDriver::post(std::function<void()> action) {
  // One message goes with each action, so each dispatch runs one action, in the order posted.
  actions_.push_back(std::move(action));
  PostMessageW(main_, kMsgAction, 0, 0);
}

void HostDriver::pump() {
  MSG message{};
  // Does not wait: it returns once the queue is empty, having also handled messages posted during
  // the dispatches.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

LRESULT HostDriver::mainProc(HWND, UINT message, WPARAM, LPARAM) {
  if (!gCurrent) return 0;
  if (message == kMsgIdleWait) {
    // Cleared before the handler runs, so a wait that begins inside the handler can be reported
    // too.
    gCurrent->idlePosted_ = false;
    if (gCurrent->onIdleWait) gCurrent->onIdleWait();
    return 0;
  }
  if (message != kMsgAction || gCurrent->actions_.empty()) return 0;
  // Taken off the queue before it runs, since the action may post others or enter an engine wait
  // that dispatches messages and comes back here; left in front, it would run twice.
  std::function<void()> action = std::move(gCurrent->actions_.front());
  gCurrent->actions_.pop_front();
  action();
  return 0;
}

std::u16string promptOf(const EngineApi& api, vhDocHandle doc) {
  vhChar buffer[VH_TRANSLATION_UNITS] = {};
  api.vhGetCurrPrompt(doc, buffer);
  return std::u16string(buffer);
}

}  // namespace vhhosttest
