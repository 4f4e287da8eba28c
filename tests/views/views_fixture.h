#pragma once
// What the view tests share: a started engine with the real graphics device, a document, host
// windows (off-screen surfaces) whose procedure runs queued actions, so that a waiting command is
// answered from inside its own message pump as the host's window procedures answer it, and test
// commands on the command stack.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/vh_doc_base.h"
#include "engine_test_support.h"
#include "od/ed/OdEdCommand.h"
#include "vhcad/vh_view.h"
#include "views/vh_view_base.h"
#include "win/WinTypes.h"

class VhArchDoc;

inline constexpr char16_t kPlanName[] = u"[VhMainWindow]";
inline constexpr char16_t k3dName[] = u"[Vh3D]";
// The side of the test windows, in pixels.
inline constexpr int kWindowSide = 200;

// A command whose body is the test's.
class ViewTestCommand : public OdEdCommand {
public:
  ViewTestCommand(const char16_t* name, std::function<void(OdEdCommandContext*)> body)
      : name_(name), body_(std::move(body)) {}
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  const OdString groupName() const override { return OdString(u"View Tests"); }
  const OdString globalName() const override { return name_; }
  void execute(OdEdCommandContext* pCmdCtx) override { body_(pCmdCtx); }

private:
  OdString name_;
  std::function<void(OdEdCommandContext*)> body_;
};

class ViewsTest : public ::testing::Test {
protected:
  ViewsTest();
  void SetUp() override;
  void TearDown() override;

  // A new document without a path (destroyed at the end unless the test does it).
  VhDocBase* createDocument();
  // A host window of kWindowSide pixels whose procedure runs the queued actions.
  HWND newWindow();
  vhViewData viewData(const char16_t* name, HWND window) const;
  // A view of that name on a new window, resized to the window; null when vhAddView refuses.
  vhViewHandle addView(VhDocBase* doc, const char16_t* name);
  // The active viewport record shows the square of the side about the target (by default
  // (-50, -50)-(50, 50)) in the plan view.
  static void frameActiveViewport(VhDocBase* doc, double side = 100.0, const OdGePoint3d& target = OdGePoint3d());
  // A building from the template with its first storey current and a plan view on it that is
  // the edit view (destroyed at the end); null after a failure.
  VhArchDoc* createBuildingWithPlan(OdDbObjectId& level, vhViewHandle& view);
  void addCommand(const char16_t* name, std::function<void(OdEdCommandContext*)> body);
  // Runs the action when the window's next message is dispatched (inside a waiting request).
  void post(std::function<void()> action);
  OdString path(const std::string& name) const;
  static std::string text(const vhChar* buffer);

  ScopedTestHost host;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  std::filesystem::path dir;
  std::vector<HWND> windows;
  std::vector<VhDocBase*> documents;
  std::vector<std::unique_ptr<ViewTestCommand>> commands;

  static inline std::deque<std::function<void()>> actions;
  static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// One pixel of a host window's surface (x right, y down from the top-left).
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
Rgb windowPixel(HWND window, int x, int y);

// The viewport record names of the drawing, in table order.
std::vector<std::u16string> viewportNames(VhDocBase* doc);
