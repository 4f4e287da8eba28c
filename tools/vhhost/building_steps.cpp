// The building steps of a scenario: a building document with options and a catalogue, the
// architecture settings functions, view modes, recolouring structures, the preview document,
// and their expectations.
#include <cmath>
#include <cstdio>

#include "host_view.h"
#include "scenario_runner.h"
#include "utf16_text.h"
#include "win/WinWindow.h"

namespace vhhost {
namespace {

// Size of every error buffer handed to the engine here, and the limit errorText reads up to; the
// two must stay equal.
constexpr std::size_t kTextUnits = 256;
constexpr std::size_t kOptionBytes = sizeof(vhDocOptions);
constexpr int kPreviewWidth = 320, kPreviewHeight = 240;
constexpr std::uint8_t kSaveDwg = 0, kSaveDxf = 1;
constexpr std::int16_t kFileVersion2010 = 33;
constexpr double kFloatTolerance = 1e-6;  // the colour map keeps single precision

std::string errorText(const vhChar* buffer) { return boundedUtf8(buffer, kTextUnits); }

// Packs three words from index at on, the first into the lowest byte, as a Windows COLORREF does:
// "255 128 0" gives 255 + 128 * 256 = 33023, or 0x0080FF.
std::uint32_t rgbWord(const std::vector<std::string>& w, std::size_t at) {
  return static_cast<std::uint32_t>(std::stoi(w[at]) | (std::stoi(w[at + 1]) << 8) | (std::stoi(w[at + 2]) << 16));
}

// The reverse of rgbWord. The masks drop the top byte, so 0xC80080FF also reads "255 128 0".
std::string rgbText(std::uint32_t word) {
  return std::to_string(word & 0xFF) + " " + std::to_string((word >> 8) & 0xFF) + " " +
         std::to_string((word >> 16) & 0xFF);
}

// Up to 32 bytes as hexadecimal digits, two per byte, byte 0 first; false for anything else.
bool parseOptions(const std::string& hex, vhDocOptions& options) {
  // An empty text passes and changes nothing. The upper limit keeps the writes below inside the
  // struct.
  if (hex.size() % 2 != 0 || hex.size() > 2 * kOptionBytes) return false;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&options);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &value) != 1) return false;
    // Two digits make one byte, so "01ff" sets byte 0 to 1 and byte 1 to 255, and the bytes after
    // them keep what the caller put there. Bytes ahead of a bad pair are already written when the
    // function gives up.
    bytes[i / 2] = static_cast<std::uint8_t>(value);
  }
  return true;
}

// Does nothing; it gives the preview's view record a redraw function to point at.
extern "C" void previewRedraw() {}

}  // namespace

// Building and preview come before the document check: the first opens the document, and the
// second works on a preview document of its own. The other verbs act on the open one. Each verb
// checks just the engine function it calls, so a scenario can run on an engine that lacks the
// rest.
bool ScenarioRunner::buildingStep(const ScenarioStep& step) {
  const std::string& verb = step.verb;
  const auto& a = step.args;
  if (verb == "building") return createBuilding(step);
  // Four words mean the legend preview; with any other count the first word is the path of the
  // drawing to show.
  if (verb == "preview") return a.size() == 4 ? legendPreviewStep(step) : showPreview(resolve(a[0]));
  if (!requireDocument()) return false;
  if (verb == "color-map") {
    if (!requireExport(api_.setThermalColorMap, "vhSetThermalColorMap")) return false;
    double lower = 0, upper = 0;
    parseNumber(a[0], lower);
    parseNumber(a[1], upper);
    const vhThermalColorMapData scale{lower, upper, std::stoi(a[2]), {}};
    api_.setThermalColorMap(doc_, &scale);
    return true;
  }
  if (verb == "ac-color") {
    if (!requireExport(api_.setAcColor, "vhSetAcColor")) return false;
    api_.setAcColor(doc_, std::stoi(a[0]), static_cast<std::int32_t>(rgbWord(a, 1)));
    return true;
  }
  if (verb == "width-method") {
    if (!requireExport(api_.setRoofSlopeWidthMethod, "vhSetRoofSlopeWidthMethod")) return false;
    api_.setRoofSlopeWidthMethod(doc_, std::stoi(a[0]));
    return true;
  }
  if (verb == "room-view-mode") {
    if (!requireExport(api_.setRoomViewMode, "vhSetRoomViewMode")) return false;
    api_.setRoomViewMode(doc_, std::stoi(a[0]));
    return true;
  }
  if (verb == "view-mode") {
    if (!requireExport(api_.setViewMode, "vhSetViewMode")) return false;
    const int slot = slotOf(a[0]);
    // A negative slot means no such view, and it has to be caught before it is used as an index
    // into views_.
    if (slot < 0) return fail("no " + a[0] + " view is attached");
    api_.setViewMode(views_[slot]->handle, std::stoi(a[1]));
    return true;
  }
  if (verb == "structure-color") {
    if (!requireExport(api_.updateThermStructures, "vhUpdateThermStructures")) return false;
    // Zeroed first, so its next pointer is null and the engine gets a chain of one record.
    vhThermStructureData record{};
    record.kind = static_cast<std::uint8_t>(HostCatalogue::kindCode(a[0]));
    record.number = std::stoi(a[1]);
    // The top byte is fixed and the words fill the lower three: "255 128 0" gives 0xC80080FF. The
    // same word goes into the second colour.
    record.color = 0xC8000000u | rgbWord(a, 2);
    record.secondColor = static_cast<std::int32_t>(record.color);
    // The scheme is an optional sixth word; -1 is passed when it is left out.
    const int scheme = a.size() > 5 ? std::stoi(a[5]) : -1;
    vhChar error[kTextUnits] = {};
    if (!api_.updateThermStructures(doc_, &record, scheme, error))
      return fail("structure-color: " + errorText(error));
    return true;
  }
  return fail("the step \"" + verb + "\" is not handled");
}

// Reads an optional path followed by pairs of keyword and value. The catalogue has to be filled
// before the engine is called, because its two chains are arguments of vhCreateDoc.
bool ScenarioRunner::createBuilding(const ScenarioStep& step) {
  if (doc_) return fail("a document is open already (close it first)");
  if (!requireExport(api_.createDoc, "vhCreateDoc")) return false;
  const auto& a = step.args;
  std::filesystem::path path;
  vhDocOptions options{};
  std::size_t i = 0;
  // The first word is the path unless it is one of the two keywords; without a path the engine
  // gets an empty text.
  if (i < a.size() && a[i] != "options" && a[i] != "catalogue") path = resolve(a[i++]);
  // Made even when no catalogue is named, since its chains are asked for below regardless. It is a
  // member because expectBuilding looks up colours in it after this step has ended.
  catalogue_ = std::make_unique<HostCatalogue>();
  for (; i + 1 < a.size(); i += 2) {
    if (a[i] == "options" && !parseOptions(a[i + 1], options))
      return fail("building: the options are up to 32 bytes in hexadecimal");
    if (a[i] == "catalogue") {
      std::string error;
      if (!catalogue_->read(resolveInput(a[i + 1]).string(), error)) return fail("building: " + error);
    }
  }
  vhChar error[kTextUnits] = {};
  doc_ = api_.createDoc(toUtf16(path.string()).c_str(), catalogue_->thermal(), catalogue_->shadows(), &options, error);
  if (!doc_) return fail("building: " + errorText(error));
  docPath_ = path;
  // An optional export: without it the document still opens, only without callbacks. The call
  // needs the handle, so it can't come earlier.
  if (api_.setDocumentCallbacks) api_.setDocumentCallbacks(doc_, &documentCallbackTable());
  // The colours the engine gave the catalogue's structures.
  for (const vhThermStructureData* r = catalogue_->thermal(); r; r = r->next)
    log_.line("structure " + std::to_string(r->kind) + " " + std::to_string(r->number) + " colour " + rgbText(r->color));
  return true;
}

// Opens the drawing as a preview, shows it in a window and saves it as DWG and DXF. The scenario's
// own document is not touched. All four required functions are checked first, including the one
// that destroys the preview, so nothing is created that could not be released.
bool ScenarioRunner::showPreview(const std::filesystem::path& path) {
  if (!requireExport(api_.simpleDocumentCreate, "vhSimpleDocument_Create") ||
      !requireExport(api_.simpleViewCreate, "vhSimpleView_Create") ||
      !requireExport(api_.simpleDocumentSave, "vhSimpleDocument_Save") ||
      !requireExport(api_.simpleDocumentDestroy, "vhSimpleDocument_Destroy"))
    return false;
  vhChar error[kTextUnits] = {};
  void* preview = api_.simpleDocumentCreate(toUtf16(path.string()).c_str(), error);
  if (!preview) return fail("preview: " + errorText(error));
  const HWND window = vhwinCreateSurface(kPreviewWidth, kPreviewHeight, nullptr, nullptr);
  vhPreviewViewData record{};
  record.hwnd = window;
  record.hdc = GetDC(window);
  record.backgroundColor = 0x00FFFFFF;
  record.redraw = &previewRedraw;
  const vhPreviewRect rect{0, 0, kPreviewWidth, kPreviewHeight};
  void* view = api_.simpleViewCreate(preview, &record, &rect, error);
  // From here on a failure is carried in this flag instead of returned, so that the preview
  // document and the window are destroyed on every path.
  bool done = view != nullptr;
  if (!done) lastError_ = "preview: " + errorText(error);
  if (done && api_.simpleViewZoomExtents) api_.simpleViewZoomExtents(view);
  std::filesystem::path dwg = path, dxf = path;
  // The new ending keeps the copies apart from the source: plan.dwg is saved as plan.preview.dwg
  // and plan.preview.dxf in the same folder.
  dwg.replace_extension(".preview.dwg");
  dxf.replace_extension(".preview.dxf");
  for (const auto& [target, type] : {std::pair{dwg, kSaveDwg}, std::pair{dxf, kSaveDxf}}) {
    // Once the view or the DWG has failed, the remaining saves are skipped and the first error
    // stays in lastError_.
    if (!done) break;
    done = api_.simpleDocumentSave(preview, type, kFileVersion2010, toUtf16(target.string()).c_str(), error);
    if (done) log_.line("preview saved " + target.string());
    else lastError_ = "preview: " + errorText(error);
  }
  // The document takes its view with it.
  api_.simpleDocumentDestroy(preview);
  // The window goes after the document, because the view was created on its handle and device
  // context.
  DestroyWindow(window);
  return done;
}

// The result counts only while handled is true, where false means a failed expectation. The colour
// of a structure is read from the catalogue, so that check comes before the document is required.
bool ScenarioRunner::expectBuilding(const ScenarioStep& step, bool& handled) {
  const auto& a = step.args;
  const std::string& what = a[0];
  handled = true;
  if (what == "structure-color") {
    if (!catalogue_) return fail("no building catalogue was loaded");
    const vhThermStructureData* r = catalogue_->find(HostCatalogue::kindCode(a[1]), std::stoi(a[2]));
    if (!r) return fail("the catalogue has no " + a[1] + " " + a[2]);
    // Only the three colour bytes are compared; the top byte is not something a scenario can
    // state.
    if ((r->color & 0xFFFFFF) == rgbWord(a, 3)) return true;
    return fail("expected the colour " + rgbText(rgbWord(a, 3)) + ", the engine gave " + rgbText(r->color));
  }
  if (!requireDocument()) return false;
  if (what == "color-map") {
    if (!requireExport(api_.getThermalColorMap, "vhGetThermalColorMap")) return false;
    const vhThermalColorMapData got = api_.getThermalColorMap(doc_);
    double lower = 0, upper = 0;
    parseNumber(a[1], lower);
    parseNumber(a[2], upper);
    // A bound such as 0.1 comes back from single precision as about 0.1000000015, so an exact
    // comparison would fail. The step count is whole and must be equal.
    if (std::fabs(got.lowerBound - lower) < kFloatTolerance && std::fabs(got.upperBound - upper) < kFloatTolerance &&
        got.stepCount == std::stoi(a[3]))
      return true;
    char seen[128];
    std::snprintf(seen, sizeof seen, "%.7g %.7g %d", got.lowerBound, got.upperBound, got.stepCount);
    return fail(std::string("expected the colour map ") + a[1] + " " + a[2] + " " + a[3] + ", it is " + seen);
  }
  if (what == "ac-color") {
    if (!requireExport(api_.getAcColor, "vhGetAcColor")) return false;
    std::int32_t colour = 0;
    const bool found = api_.getAcColor(doc_, std::stoi(a[1]), &colour);
    // This has to come before rgbWord, because std::stoi throws on the word "none".
    if (a[2] == "none") return found ? fail("expected no colour for AC class " + a[1]) : true;
    if (found && (static_cast<std::uint32_t>(colour) & 0xFFFFFF) == rgbWord(a, 2)) return true;
    return fail("expected AC class " + a[1] + " in " + rgbText(rgbWord(a, 2)) +
                (found ? ", it is " + rgbText(static_cast<std::uint32_t>(colour)) : ", it has none"));
  }
  if (what == "width-method") {
    if (!requireExport(api_.getRoofSlopeWidthMethod, "vhGetRoofSlopeWidthMethod")) return false;
    const int got = api_.getRoofSlopeWidthMethod(doc_);
    return got == std::stoi(a[1]) ? true : fail("expected width method " + a[1] + ", it is " + std::to_string(got));
  }
  if (what == "view-mode") {
    if (!requireExport(api_.getViewMode, "vhGetViewMode")) return false;
    const int slot = slotOf(a[1]);
    if (slot < 0) return fail("no " + a[1] + " view is attached");
    const int got = api_.getViewMode(views_[slot]->handle);
    return got == std::stoi(a[2]) ? true : fail("expected view mode " + a[2] + ", it is " + std::to_string(got));
  }
  // Reached only by a word that none of the branches above knows; the caller learns that it was
  // not judged here.
  handled = false;
  return false;
}

}  // namespace vhhost
