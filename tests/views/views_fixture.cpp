/*
 * Runs each view test against a started engine that draws with the real graphics device, and gives
 * it documents, off-screen windows, commands and a temporary directory. Setup starts the engine;
 * the helpers record the documents, windows and commands they create in the fixture's lists, and
 * teardown releases them from there. Queued actions travel through a static deque: posting stores
 * one and sends a message, and the window procedure runs it when that message is dispatched. The
 * free functions at the end read back record names and pixels for the assertions.
 */
#include "views_fixture.h"

#include <cstdlib>

#include "document/vh_arch_doc.h"
#include "root/engine_composition.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbViewportTable.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ed/OdEdCommandStack.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gs/OdGsModule.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_levels.h"
#include "win/WinMessagePump.h"
#include "win/WinMessages.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

ViewsTest::ViewsTest()
    : host{{{u"strVhCadErrUndefinedError", u"Undefined error"},
            {u"strVhCadErrNoViewActive", u"No view active"},
            {u"strVhCadErrDeviceNotCreated", u"No device"},
            {u"strVhCadCommandCancelled", u"Cancelled"}}} {}

void ViewsTest::SetUp() {
  // The real device, not the engine tests' stand-in: these tests look at what it draws.
  ASSERT_TRUE(odgsRegisterDeviceModules());
  composeEngine();
  VhCadEngine& engine = VhCadEngine::instance();
  ASSERT_TRUE(engine.initialize(nullptr, ScopedTestHost::callbacks(), buffer)) << text(buffer);
  odEntsInitialize();
  // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/vhviewsXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir = pattern;
  // The deque is static and outlives each fixture, so an action left over from an earlier test
  // would otherwise run in this one.
  actions.clear();
}

void ViewsTest::TearDown() {
  for (VhDocBase* doc : documents) vhDestroyDocument(doc);
  VhCadEngine& engine = VhCadEngine::instance();
  while (engine.isInitialized()) engine.terminate();
  // The command stack was given raw pointers to objects that the commands list owns, so they are
  // unregistered before the fixture's members are destroyed. A throw is swallowed so that the
  // remaining cleanup still runs.
  for (const auto& command : commands) {
    try {
      odedRegCmds()->removeCmd(command->groupName(), command->globalName());
    } catch (...) {
    }
  }
  for (HWND w : windows) DestroyWindow(w);
  std::filesystem::remove_all(dir);
}

VhDocBase* ViewsTest::createDocument() {
  auto* doc = static_cast<VhDocBase*>(vhCreateDocBase(u"", buffer));
  EXPECT_NE(doc, nullptr) << text(buffer);
  if (doc) documents.push_back(doc);
  return doc;
}

HWND ViewsTest::newWindow() {
  HWND w = vhwinCreateSurface(kWindowSide, kWindowSide, &ViewsTest::windowProc, nullptr);
  windows.push_back(w);
  return w;
}

vhViewData ViewsTest::viewData(const char16_t* name, HWND window) const {
  vhViewData data{};
  data.hwnd = window;
  data.hdc = GetDC(window);
  OdString(name).copyTo(data.name, std::size(data.name));
  return data;
}

vhViewHandle ViewsTest::addView(VhDocBase* doc, const char16_t* name) {
  vhViewHandle view = vhAddView(doc, viewData(name, newWindow()), 0, buffer);
  const vhRect whole{0, 0, kWindowSide, kWindowSide};
  vhViewResize(view, &whole);
  return view;
}

// With the default side of 100 on a 200 pixel window, one drawing unit covers 2 pixels: x = -40
// lands on column 100 - 80 = 20, and y = 20 on row 100 - 40 = 60, as rows count downwards.
void ViewsTest::frameActiveViewport(VhDocBase* doc, double side, const OdGePoint3d& target) {
  OdDbViewportTableRecordPtr vp =
      OdDbViewportTableRecord::cast(doc->database()->activeViewportId().openObject(OdDb::kForWrite));
  vp->setWidth(side);
  vp->setHeight(side);
  vp->setCenterPoint(OdGePoint2d(0, 0));
  vp->setTarget(target);
  vp->setViewDirection(OdGeVector3d(0, 0, 1));
}

VhArchDoc* ViewsTest::createBuildingWithPlan(OdDbObjectId& level, vhViewHandle& view) {
  const OdString file = path("b.dwg");
  if (!vhMakeVhCADTemplate(file.c_str(), buffer)) {
    ADD_FAILURE() << text(buffer);
    return nullptr;
  }
  auto* doc = dynamic_cast<VhArchDoc*>(static_cast<VhDocBase*>(vhCreateDoc(file.c_str(), nullptr, nullptr, nullptr, buffer)));
  if (doc == nullptr) {
    ADD_FAILURE() << text(buffer);
    return nullptr;
  }
  // Recorded before the view is made, so teardown destroys the document even when a later step
  // fails and null is returned.
  documents.push_back(doc);
  level = doc->levelsManager().levels().at(0);
  vhSetCurrLevel(doc, level.getHandle().value());
  view = addView(doc, kPlanName);
  if (view == nullptr) {
    ADD_FAILURE() << text(buffer);
    return nullptr;
  }
  vhSetEditView(view);
  return doc;
}

void ViewsTest::addCommand(const char16_t* name, std::function<void(OdEdCommandContext*)> body) {
  commands.push_back(std::make_unique<ViewTestCommand>(name, std::move(body)));
  odedRegCmds()->addCommand(commands.back().get());
}

void ViewsTest::post(std::function<void()> action) {
  actions.push_back(std::move(action));
  // Needs at least one window to exist already. The message goes to the first one, whichever view
  // the action concerns.
  PostMessageW(windows.front(), WM_APP, 0, 0);
}

OdString ViewsTest::path(const std::string& name) const { return OdString((dir / name).string().c_str()); }

std::string ViewsTest::text(const vhChar* b) { return OdString(b).toUtf8(); }

LRESULT ViewsTest::windowProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_APP && !actions.empty()) {
    // Taken off the queue before it runs, so an action that posts another or pumps messages itself
    // cannot start itself again. Each message runs one action, oldest first.
    std::function<void()> action = std::move(actions.front());
    actions.pop_front();
    action();
  }
  return 0;
}

std::vector<std::u16string> viewportNames(VhDocBase* doc) {
  std::vector<std::u16string> names;
  OdDbViewportTablePtr table = OdDbViewportTable::cast(doc->database()->getViewportTableId().openObject());
  for (const OdDbObjectId& id : table->recordIds()) {
    OdDbViewportTableRecordPtr rec = OdDbViewportTableRecord::cast(id.openObject());
    // Duplicates are kept, because several records can share the active name at once.
    names.push_back(rec->getName().str());
  }
  return names;
}

Rgb windowPixel(HWND window, int x, int y) {
  std::shared_ptr<WinSurface> s = vhwinGetSurface(window);
  // Coordinates are not range checked: x and y must lie within 0 to 199 for a fixture window.
  const std::uint8_t* p = s->pixels() + static_cast<std::size_t>(y) * s->stride() + x * WinSurface::kBytesPerPixel;
  return {p[0], p[1], p[2]};
}
