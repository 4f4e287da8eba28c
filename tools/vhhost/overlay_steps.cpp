// The view overlay steps of a scenario: the north arrow, view cube and orbit control toggles and
// colours, the 3D view's preset directions, render modes, zoom factors, grids and background
// colours, and the pixel expectation that probes what a view shows.
#include <cstdlib>
#include <memory>

#include "scenario_runner.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace vhhost {
namespace {

// Packs three words from index at on with red in the low byte: 255 128 0 gives 255 + 32768 =
// 33023, or 0x0080FF. Nothing is masked, so the parts must already be 0 to 255, which the step
// checks ensure.
std::int32_t rgbWord(const std::vector<std::string>& w, std::size_t at) {
  return static_cast<std::int32_t>(std::stoi(w[at]) | (std::stoi(w[at + 1]) << 8) | (std::stoi(w[at + 2]) << 16));
}

}  // namespace

// Relies on the argument checks made when the scenario was read, so words are indexed without
// looking at their count. The verbs are tried in turn, and what matches none of them is handled as
// a grid step.
bool ScenarioRunner::overlayStep(const ScenarioStep& step) {
  const std::string& verb = step.verb;
  const auto& a = step.args;
  if (verb == "overlay" || verb == "view-dir") {
    // The arrow is the plan view's; the cube, the orbit and the preset directions the 3D view's.
    const std::string kind = verb == "overlay" && a[0] == "north" ? "plan" : "3d";
    // A negative slot means that no such view is attached; it has to be ruled out before views_ is
    // indexed.
    const int slot = slotOf(kind);
    if (slot < 0) return fail("no " + kind + " view is attached");
    const vhViewHandle view = views_[slot]->handle;
    if (verb == "view-dir") {
      if (!requireExport(api_.set3DView, "vhSet3DView")) return false;
      api_.set3DView(view, std::stoi(a[0]));
      return true;
    }
    // Reached only by overlay steps: view-dir has a single argument and has returned above.
    if (a[1] == "color") {
      const bool north = a[0] == "north";
      // The argument check allows a colour for north and orbit only, so what is not north here is
      // the orbit control.
      auto fn = north ? api_.setAzimuthCtrlColor : api_.set3DOrbitCtrlColor;
      if (!requireExport(fn, north ? "vhSetAzimuthCtrlColor" : "vhSet3DOrbitCtrlColor")) return false;
      fn(view, rgbWord(a, 2));
      return true;
    }
    const std::int32_t on = a[1] == "on" ? 1 : 0;
    if (a[0] == "north") {
      if (!requireExport(api_.toggleAzimuthCtrl, "vhToggleAzimuthCtrl")) return false;
      api_.toggleAzimuthCtrl(view, on);
    } else if (a[0] == "cube") {
      if (!requireExport(api_.toggle3DViewCubeCtrl, "vhToggle3DViewCubeCtrl")) return false;
      api_.toggle3DViewCubeCtrl(view, on);
    } else {
      if (!requireExport(api_.toggle3DOrbitCtrl, "vhToggle3DOrbitCtrl")) return false;
      api_.toggle3DOrbitCtrl(view, on);
    }
    return true;
  }
  // The remaining verbs name their view in the first word.
  const int slot = slotOf(a[0]);
  if (slot < 0) return fail("no " + a[0] + " view is attached");
  const vhViewHandle view = views_[slot]->handle;
  if (verb == "render-mode") {
    if (!requireExport(api_.setRenderMode, "vhSetRenderMode")) return false;
    api_.setRenderMode(view, std::stoi(a[1]));
    return true;
  }
  if (verb == "zoom") {
    if (!requireExport(api_.zoom, "vhZoom")) return false;
    double factor = 1.0;
    parseNumber(a[1], factor);
    api_.zoom(view, factor);
    return true;
  }
  if (verb == "backcolor") {
    if (!requireExport(api_.viewSetBackColor, "vhViewSetBackColor")) return false;
    // The top byte is set to 0xFF over the packed colour, so 255 0 0 becomes 0xFF0000FF. The bits
    // are joined unsigned and converted to the signed parameter last.
    api_.viewSetBackColor(view, static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(rgbWord(a, 1))));
    return true;
  }
  if (verb == "snap") {
    if (!requireExport(api_.viewSetSnapMode, "vhViewSetSnapMode")) return false;
    if (a.size() == 3) {
      // The unit is set before the mode, so snapping never switches on with the previous unit.
      if (!requireExport(api_.viewSetSnapUnit, "vhViewSetSnapUnit")) return false;
      double unit = 1.0;
      parseNumber(a[2], unit);
      api_.viewSetSnapUnit(view, static_cast<float>(unit), static_cast<float>(unit));
    }
    api_.viewSetSnapMode(view, a[1] == "on" ? 1 : 0);
    return true;
  }
  // grid VIEW on|off [UNIT MAJOR]
  if (!requireExport(api_.viewSetGridMode, "vhViewSetGridMode")) return false;
  if (a.size() == 4) {
    // Both exports are checked before either is called, so a lacking one leaves the grid's unit as
    // it was.
    if (!requireExport(api_.viewSetGridUnit, "vhViewSetGridUnit") ||
        !requireExport(api_.viewSetGridMajorFrequency, "vhViewSetGridMajorFrequency"))
      return false;
    double unit = 1.0;
    parseNumber(a[2], unit);
    api_.viewSetGridUnit(view, static_cast<float>(unit), static_cast<float>(unit));
    api_.viewSetGridMajorFrequency(view, std::stoi(a[3]));
  }
  api_.viewSetGridMode(view, a[1] == "on" ? 1 : 0);
  return true;
}

// Redraws the view and compares one pixel of its window's surface. The first argument is the word
// pixel, so the view's name is at index 1.
bool ScenarioRunner::expectPixel(const ScenarioStep& step) {
  const auto& a = step.args;
  const int slot = slotOf(a[1]);
  if (slot < 0) return fail("no " + a[1] + " view is attached");
  View& view = *views_[slot];
  if (!requireExport(api_.viewUpdate, "vhViewUpdate")) return false;
  // The pending mark is cleared before the draw, not after it, so a paint asked for during the
  // draw is not lost.
  painting_ = true;
  view.paintPending = false;
  api_.viewUpdate(view.handle);
  painting_ = false;
  const int x = std::stoi(a[2]), y = std::stoi(a[3]);
  const int want[3] = {std::stoi(a[4]), std::stoi(a[5]), std::stoi(a[6])};
  const int tolerance = a.size() == 8 ? std::stoi(a[7]) : 0;
  std::shared_ptr<const WinSurface> surface = vhwinGetSurface(view.window);
  // Tested before the address is worked out: in a surface 800 wide, x may be 0 to 799.
  if (!surface || x < 0 || y < 0 || x >= surface->width() || y >= surface->height())
    return fail("the pixel " + a[2] + " " + a[3] + " lies outside the " + a[1] + " view");
  const std::uint8_t* p =
      surface->pixels() + static_cast<std::size_t>(y) * surface->stride() + x * WinSurface::kBytesPerPixel;
  // The tolerance holds for each colour part by itself: 200 with tolerance 3 accepts 197 to 203.
  for (int i = 0; i < 3; ++i)
    if (std::abs(int(p[i]) - want[i]) > tolerance)
      return fail("expected the pixel " + a[2] + " " + a[3] + " of the " + a[1] + " view to be " + a[4] + " " + a[5] +
                  " " + a[6] + ", it is " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                  std::to_string(p[2]));
  return true;
}

}  // namespace vhhost
