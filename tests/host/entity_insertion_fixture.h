#pragma once
// A building with one storey and a plan view on a window of the window layer, driven as a host
// drives it: the entity command run through the loaded library, its answers typed or clicked by
// the host from inside the engine's input wait, its records filled by the host's panel (centred
// walls 0.3 thick of one outer structure, chained on request; windows 1.2 by 1.4).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "host_driver.h"
#include "in_child.h"
#include "vhcad/vh_entity_records.h"
#include "win/WinCapture.h"

namespace fs = std::filesystem;
using vhhosttest::HostDriver;

inline constexpr double kThickness = 0.3;
inline constexpr std::int16_t kLeftButton = 1;

class EntityInsertion : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded());
    ASSERT_TRUE(host.start()) << std::string(host.error().begin(), host.error().end());
    char pattern[] = "/tmp/vhinsertXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    removeInTheChild(dir);
    const std::string p = (dir / "b.dwg").string();
    const std::u16string path(p.begin(), p.end());
    ASSERT_TRUE(api().vhMakeVhCADTemplate(path.c_str(), host.errorText));
    // One outer wall structure, 0.3 thick: walls of it may bound conditioned rooms.
    catalogue.add(1, 1, 1).opaque(kThickness);
    addStructures();
    doc = host.createBuilding(path, catalogue.first(), docOptions);
    ASSERT_NE(doc, nullptr);
    vhEntityData* levels = api().vhGetLevelsList(doc);
    ASSERT_NE(levels, nullptr);
    api().vhSetCurrLevel(doc, levels->handle);
    for (vhEntityData* r = levels; r;) {
      vhEntityData* next = r->next;
      api().FreeUnmanagedItemMemory(r);
      r = next;
    }
    view = host.addView(doc, u"[VhMainWindow]");
    ASSERT_NE(view, nullptr);
    api().vhSetEditView(view);
    // The panel: centred walls 0.3 thick, chained; unconditioned rooms, one at a time.
    host.events.onElementData = [this](vhEntityData* r) {
      if (r->kind == VH_KIND_WALL) {
        auto* w = static_cast<vhWallData*>(r->payload);
        w->locationLine = 1;
        w->structure = 1;
        w->width = kThickness;
        w->startHeight = w->endHeight = w->height = 2.7;
      } else if (r->kind == VH_KIND_WINDOW) {
        auto* g = static_cast<vhWindowData*>(r->payload);
        g->width = windowWidth;
        g->height = 1.4;
        g->bottomHeight = 0.9;
      } else if (r->kind == VH_KIND_ROOM_PARAMS) {
        const auto* room = static_cast<const RoomParams*>(r->payload);
        roomHandle = r->handle;
        shownNetArea = room->netArea;
      }
    };
    host.events.onOptionsRequest = [this](vhEntityOptions* o) {
      if (o->kind == 1) o->options[0] = chain ? 1 : 0;
      if (o->kind == 8) {
        o->options[1] = conditioned ? 1 : 0;
        o->options[4] = 0;
      }
    };
  }
  void TearDown() override {
    if (view) api().vhDestroyView(view);
    if (doc) api().vhDestroyDocument(doc);
    host.closeViewWindows();
    fs::remove_all(dir);
  }
  // More structures of the catalogue, before the building is made.
  virtual void addStructures() {}
  const vhhosttest::EngineApi& api() const { return host.api(); }
  // Queues text the host types into the waiting prompt, one answer per wait.
  void type(const char16_t* text) {
    host.post([this, t = std::u16string(text)] { api().vhSetString(doc, t.c_str()); });
  }
  void escape() {
    host.post([this] { api().vhCancelCommand(doc); });
  }
  // The plan view's pixels under drawing points: the map is read from the cursor reports before
  // the command, with the snap off (snapped reports would blur it); a wheel turn scales it about
  // the wheel's pixel, where the view keeps the drawing point it shows.
  struct PixelMap {
    double x0 = 0, y0 = 0, ax = 0, ay = 0;  // pixel of the origin, pixels per unit along x and y
    double cx = 0, cy = 0, scale = 1;       // the wheel's pixel and the scale turns gave
  };
  bool readPixelMap() {
    int ox = 0, oy = 0, ux = 0, uy = 0;
    if (!host.pixelOf(view, 0.0, 0.0, ox, oy)) return false;
    // A long base gives the scale to a small fraction of a pixel.
    double reach = 1.0;
    while (host.pixelOf(view, 2.0 * reach, 2.0 * reach, ux, uy) && reach < 1e4) reach *= 2.0;
    if (!host.pixelOf(view, reach, reach, ux, uy)) return false;
    pixels = PixelMap{double(ox), double(oy), (ux - ox) / reach, (uy - oy) / reach};
    return pixels.ax != 0.0 && pixels.ay != 0.0;
  }
  void wheel(std::int32_t delta, int px, int py) {
    api().vhViewOnMouseWheel(view, delta, px, py);
    const double factor = delta > 0 ? 1.0 / 0.9 : 0.9;
    // Compose the scale about the new pixel with the one before.
    pixels.x0 = px + (pixels.x0 - px) * factor;
    pixels.y0 = py + (pixels.y0 - py) * factor;
    pixels.ax *= factor;
    pixels.ay *= factor;
  }
  // Queues a left click of the plan view at the drawing point, placed when the wait runs it.
  void click(double x, double y) {
    host.post([this, x, y] {
      const int px = static_cast<int>(std::lround(pixels.x0 + pixels.ax * x));
      const int py = static_cast<int>(std::lround(pixels.y0 + pixels.ay * y));
      SetCapture(host.windowOf(view));
      api().vhViewOnMouseBtnDown(view, kLeftButton, px, py, 0, 0);
      api().vhViewOnMouseBtnUp(view, kLeftButton, px, py);
    });
  }
  int run(int code) {
    host.events.commandEnded.clear();
    EXPECT_TRUE(api().vhExeEntityCommand(doc, code, 0));
    EXPECT_EQ(host.queuedActions(), 0u) << "answers left over";
    host.pump();
    return host.events.commandEnded.empty() ? -1 : host.events.commandEnded.back();
  }
  int prompts(const char16_t* key) const {
    int n = 0;
    for (const std::u16string& p : host.events.prompts) n += p == key;
    return n;
  }
  void drawRectangle() {
    chain = true;
    for (const char16_t* p : {u"0,0", u"10,0", u"10,8", u"0,8", u"0,0"}) type(p);
    type(u"VHENTER");
    EXPECT_EQ(run(1), 0);
  }
  double netAreaOf(std::uint64_t handle) {
    vhEntityData* r = api().vhGetEntityData(doc, handle);
    if (r == nullptr) return -1.0;
    EXPECT_EQ(r->kind, VH_KIND_ROOM);
    const double area = static_cast<const vhRoomData*>(r->payload)->params.netArea;
    api().FreeUnmanagedItemMemory(r);
    return area;
  }

  // The handles of the document's records of the kind, in handle order.
  std::vector<std::uint64_t> handlesOf(std::uint8_t kind) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t h = 1; h < 4096; ++h)
      if (vhEntityData* r = api().vhGetEntityData(doc, h)) {
        if (r->kind == kind) out.push_back(h);
        api().FreeUnmanagedItemMemory(r);
      }
    return out;
  }
  // The lengths of the walls of a document.
  std::vector<double> wallLengths(vhDocHandle d) {
    std::vector<double> out;
    for (std::uint64_t h = 1; h < 4096; ++h)
      if (vhEntityData* r = api().vhGetEntityData(d, h)) {
        if (r->kind == VH_KIND_WALL) out.push_back(static_cast<const vhWallData*>(r->payload)->length);
        api().FreeUnmanagedItemMemory(r);
      }
    return out;
  }
  std::uint64_t levelHandle() {
    vhEntityData* current = api().vhGetCurrLevel(doc);
    const std::uint64_t h = current ? current->handle : 0;
    if (current) api().FreeUnmanagedItemMemory(current);
    return h;
  }

  HostDriver host;
  HostCatalogue catalogue;
  // The building document's options (the engine's defaults when null).
  const vhDocOptions* docOptions = nullptr;
  fs::path dir;
  vhDocHandle doc = nullptr;
  vhViewHandle view = nullptr;
  bool chain = false;
  bool conditioned = true;
  double windowWidth = 1.2;
  PixelMap pixels;
  std::uint64_t roomHandle = 0;
  double shownNetArea = -1.0;
};

