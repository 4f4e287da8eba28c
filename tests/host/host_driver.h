// A host of the engine as a new host application would be: the library loaded with dlopen, its
// functions taken by name, off-screen windows from the window layer (the operating system's
// stand-in) for the views and one main window whose procedure runs the host's own actions, so
// that they happen inside the engine's input wait as a real host's window procedures do. A
// watchdog ends the process when a call never returns.
#pragma once

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vhcad/vh_ac_lists.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_building_data.h"
#include "vhcad/vh_legends.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "win/WinTypes.h"

namespace vhhosttest {

// The engine's functions, bound by name; a missing one stays null.
struct EngineApi {
#define VH_API(name) decltype(&::name) name = nullptr;
#include "host_api_list.h"
#undef VH_API
};

// Ends the process with the case's name when an armed stretch lasts longer than its limit.
class Watchdog {
public:
  Watchdog();
  ~Watchdog();
  void arm(const std::string& what, std::chrono::seconds limit);
  void disarm();

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string what_;
  std::chrono::steady_clock::time_point deadline_{};
  bool armed_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// The document callbacks a test observes, and what it wants them to do.
struct DocumentEvents {
  std::vector<std::u16string> prompts;
  std::vector<int> commandEnded;
  int documentChanged = 0;
  int undoRedoState = 0;
  int layerModified = 0;
  // Run by the callback of that name (once, then cleared), if set.
  std::function<void()> onPrompt, onLayerModified, onUndoRedoState;
  // The message boxes the engine showed: caption, text and icon.
  struct Box {
    std::u16string caption, text;
    int icon;
  };
  std::vector<Box> messageBoxes;
  // The button the host presses in every message box.
  std::uint8_t messageBoxAnswer = VH_MB_OK;
  // The entity command's records: the host writes its panel's values into them.
  std::function<void(vhEntityData*)> onElementData;
  std::function<void(vhEntityOptions*)> onOptionsRequest;
  int optionsNotices = 0;
  // The first option byte of every options notice (an entity operation's input mode).
  std::vector<int> noticedOptions;
  // Run by the options notice (once, then cleared), if set.
  std::function<void()> onOptionsNotice;
  // The progress record of a computation and the building data's unit notices, as the callbacks
  // hand them over (from whatever thread calls them), if set.
  std::function<void(void*)> onProgress, onUnitNotice;
};

class HostDriver {
public:
  HostDriver();
  ~HostDriver();
  HostDriver(const HostDriver&) = delete;
  HostDriver& operator=(const HostDriver&) = delete;

  bool loaded() const { return loaded_; }
  const EngineApi& api() const { return api_; }

  bool start();
  // A document with the driver's callbacks (empty path: a new drawing).
  vhDocHandle createDocument(const std::u16string& path = u"");
  // A building document over the drawing at path (a template) with every callback the entity
  // command needs; null when refused.
  vhDocHandle createBuilding(const std::u16string& path, vhThermStructureData* thermal = nullptr,
                             const vhDocOptions* options = nullptr);
  // A plan ("[VhMainWindow]") or 3D ("[Vh3D]") view on a new window; null when refused.
  vhViewHandle addView(vhDocHandle doc, const std::u16string& name);
  HWND windowOf(vhViewHandle view) const;
  // Closes every view window (after the views are gone).
  void closeViewWindows();
  // Queues an action for the main window: it runs when the engine's wait (or pump()) dispatches.
  void post(std::function<void()> action);
  // Runs the queued actions as the host's message loop does between calls.
  void pump();
  std::size_t queuedActions() const { return actions_.size(); }

  // While on, a wait of the engine that finds nothing left to answer it (the host thread blocks
  // in the engine's input wait) gets onIdleWait run through the main window.
  void watchIdleWaits(bool on);
  std::function<void()> onIdleWait;

  DocumentEvents events;
  // Called from each view's redraw callback with the view's window slot.
  std::function<void(int slot)> onRedraw;
  // The drawing point the last mouse move over a view reported (its cursor callback).
  bool cursorSeen = false;
  double cursor[3] = {};
  // The pixel of a plan view under the drawing point (x, y), found as a host finds it: from the
  // cursor positions three probing moves report. False when the view reports none or the point
  // lies outside it.
  bool pixelOf(vhViewHandle view, double x, double y, int& px, int& py);
  vhChar errorText[VH_ERROR_BUFFER_UNITS] = {};
  std::u16string error() const { return std::u16string(errorText); }

  static HostDriver* current();

private:
  static LRESULT mainProc(HWND, UINT, WPARAM, LPARAM);
  void* library_ = nullptr;
  bool loaded_ = false;
  EngineApi api_;
  HWND main_ = nullptr;
  std::deque<std::function<void()>> actions_;
  struct ViewWindow {
    vhViewHandle view;
    HWND window;
  };
  std::vector<ViewWindow> windows_;
  std::shared_ptr<void> queue_;  // the host thread's message queue
  std::atomic<bool> idlePosted_{false};
  std::atomic<bool> watching_{false};
  std::atomic<bool> quit_{false};
  std::thread watcher_;
};

std::u16string promptOf(const EngineApi& api, vhDocHandle doc);

}  // namespace vhhosttest
