// ScenarioRunner: plays a parsed scenario against the engine as the host application would:
// starts it with the host callbacks, keeps one document with its views on off-screen windows,
// turns input steps into window messages and runs command lines while the engine's input wait
// delivers them, and checks the expectations against what the engine reported.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "callback_log.h"
#include "host_catalogue.h"
#include "engine_api.h"
#include "host_view.h"
#include "scenario.h"

namespace vhhost {

// The document callbacks every document of a scenario gets.
const DocumentCallbacks& documentCallbackTable();

class ScenarioRunner : public ViewHostSink {
public:
  // Relative paths of the scenario are taken from `outputFolder`.
  ScenarioRunner(CallbackLog& log, std::filesystem::path outputFolder);
  ~ScenarioRunner() override;
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Runs every step, stopping at the first that fails; then closes what is open and stops the
  // engine. 0 when every step passed, 1 otherwise. `where` names the scenario in messages.
  int run(const std::vector<ScenarioStep>& steps, const std::string& where);

  // --- callbacks of the engine and of the document (through static thunks)
  void translate(const vhChar* key, vhChar* text);
  void messageBox(HostMessageBoxRequest* request);
  void documentCallback(const std::string& name, std::vector<std::string> args = {}, std::vector<bool> texts = {});

  // --- ViewHostSink
  void onRedraw(int slot) override;
  void onCursorMoved(int slot, double x, double y, double z) override;
  void onKeyNotify(int slot, std::int32_t x, std::int32_t y, std::uint8_t textInput, std::uint64_t key) override;
  void onWindowMessage(int slot, UINT message, WPARAM wParam, LPARAM lParam) override;

  // --- the host's panel (command_steps.cpp): what it writes into the entity command's records
  struct PanelField {
    std::uint8_t kind;
    std::size_t offset;
    std::string type;
    double value;
    std::string text;  // the value of a text field
  };
  void fillElementRecord(vhEntityData* record);
  void fillOptionsRecord(vhEntityOptions* options);
  // What the host writes into a unit notice of the building data (building_data_steps.cpp);
  // called from the export's worker threads.
  void answerUnitNotice(void* record) const;

private:
  struct View {
    std::string kind;  // "plan" or "3d"
    HWND window = nullptr;
    vhViewHandle handle = nullptr;
    int width = 0;
    int height = 0;
    bool paintPending = false;
    std::optional<std::array<double, 3>> cursor;  // last position the view reported
  };

  // Each step answers true when it did what it says; false with lastError_ set.
  bool runStep(const ScenarioStep& step);
  bool actionStep(const ScenarioStep& step);
  bool inputStep(const ScenarioStep& step);
  bool dragStep(const ScenarioStep& step);
  bool expectStep(const ScenarioStep& step);

  bool fail(std::string why);
  bool requireDocument();
  template <typename F>
  bool requireExport(F function, const char* name) {
    return function ? true : fail(std::string("the engine does not export ") + name);
  }

  bool start(const ScenarioStep& step);
  void stop();
  bool createDocument(const std::filesystem::path& path, bool mustExist);
  void closeDocument();
  // Closes the host windows of the views (the engine has destroyed the views themselves).
  void closeViewWindows();
  bool addView(const std::string& kind, int width, int height);
  void destroyView(int slot);
  bool runCommandLine(const ScenarioStep& step);
  bool savePng(View& view, const std::filesystem::path& path);
  bool setLayer(const ScenarioStep& step);
  // The building steps (building_steps.cpp).
  bool buildingStep(const ScenarioStep& step);
  // overlay_steps.cpp: overlays, preset directions, render modes, zoom, grids, background colours.
  bool overlayStep(const ScenarioStep& step);
  bool expectPixel(const ScenarioStep& step);
  bool createBuilding(const ScenarioStep& step);
  bool showPreview(const std::filesystem::path& path);
  // handled: whether the expectation is one of the building's.
  bool expectBuilding(const ScenarioStep& step, bool& handled);
  // The storey steps (storey_steps.cpp).
  bool storeyStep(const ScenarioStep& step);
  // The records of the drawing's rooms (vhGetRoomsZonesIds, vhGetEntityData) as JSON.
  bool writeRoomsJson(const std::string& file);
  // The AC divider or facade list (vhGetAcVerDivList, vhGetAcVerFacadeList) as JSON; the counts
  // of records to stdout.
  bool writeAcListJson(bool dividers, const std::string& file);
  // The zones with their rooms' sums (vhGetZonesList) as JSON.
  bool writeZonesJson(const std::string& file);
  bool expectStoreys(const ScenarioStep& step, bool& handled);
  // The entity command steps (command_steps.cpp): entity, panel, option and the ended and
  // record expectations.
  bool commandStep(const ScenarioStep& step);
  bool expectCommand(const ScenarioStep& step, bool& handled);
  static std::size_t payloadBytes(std::uint8_t kind);
  // Runs a call that may wait for input, with the idle watch that cancels a starved wait.
  bool gripStep(const ScenarioStep& step);
  bool runWatched(const char* what, const std::function<bool()>& call);
  std::vector<PanelField> panel_;
  // Kinds whose panel starts from a named element's own record.
  std::map<std::uint8_t, std::string> panelFrom_;
  // The handle of a named element or level; false when nothing has the name.
  bool handleNamed(const std::string& name, std::uint64_t& handle);
  // Copies the named element's record into the record the engine asks for, all but its chains.
  void copyOwnRecord(vhEntityData* record, const std::string& name);
  std::vector<PanelField> options_;
  // The daylight step's answer to the unit notices; none until the step runs.
  struct DaylightAnswer {
    bool set = false;
    double referenceHeight = 0.0;
    double roomCoefficient = 0.0;
    bool glazing = false;
  } daylight_;
  std::map<std::uint8_t, std::vector<unsigned char>> seenRecords_;
  std::map<std::uint8_t, std::uint64_t> seenHandles_;
  // The entity steps (entity_steps.cpp): names, modify and the entity expectation.
  bool entityStep(const ScenarioStep& step);
  bool expectEntity(const ScenarioStep& step, bool& handled);
  bool expectSelected(const ScenarioStep& step);
  // ifc_steps.cpp: an IFC file imported with the host's callbacks logging and answering.
public:
  void ifcProgress(IfcProgressRecord* record);
  vhEntityData* ifcZonesAndSpaces(vhEntityData* zones, vhEntityData* spaces, std::uint8_t* cancel);
  void ifcPackages(const char* which, vhEntityData* first);
  // The room or room group made for a space (its record, the zone's or null): logged, then freed.
  void ifcSpaceEntity(vhEntityData* space, vhEntityData* zone);
  // A structure question: logged and answered with the next number of the host's own, from 1.
  void ifcStructure(vhEntityData* package, vhEntityData* structure);
  // Frees a chain the host made for the engine (nothing for another one).
  void releaseIfcZones(vhEntityData* first);

private:
  bool ifcImportStep(const ScenarioStep& step);
  static EngineCallbacks hostEngineCallbacks();
  std::string ifcCancelAt_;
  bool ifcZonesBack_ = true;
  std::vector<vhEntityData*> ifcHandedOut_;
  std::int32_t ifcNextStructure_ = 1;
  int lastImportStatus_ = -1;
  // zone_steps.cpp: a zone added by name, the numbering questions.
  bool zoneStep(const ScenarioStep& step);
  // log, db-keys, geomap, json selected|errors (element_service_steps.cpp)
  bool elementServiceStep(const ScenarioStep& step);
  bool writeRecordsJson(vhEntityData* first, const std::string& file);
  // Every standard roof of the drawing (found in its log) with its host record and slope records.
  bool writeRoofsJson(const std::string& file);
  // export_steps.cpp: a layer erased on a storey, the storeys as DXF files.
  bool exportStep(const ScenarioStep& step);
  // legend_steps.cpp: a legend layout from a file installed or applied, the legends erased, and a
  // label or table of a layout previewed.
  bool legendStep(const ScenarioStep& step);
  bool legendPreviewStep(const ScenarioStep& step);
  // json building PATH [BYTES]: the building data as JSON (building_data_steps.cpp).
  bool buildingDataStep(const ScenarioStep& step);
  bool expectNumbers(const ScenarioStep& step, bool& handled);
  // The document's levels from the lowest up, as the engine lists them.
  struct HostLevel {
    std::uint64_t handle;
    std::string name;
    vhLevelData data;
  };
  std::vector<HostLevel> levels();
  // The level of that name; false with the names there are.
  bool findLevel(const std::string& name, HostLevel& level);
  // An input file of the scenario (a catalogue): relative paths start at the scenario's folder.
  std::filesystem::path resolveInput(const std::string& path) const;

  // Delivers the queued messages as the host's message loop does between actions.
  // False when what it delivered waited for input nothing answered (the wait was cancelled).
  bool pumpMessages();
  // The view that input goes to: the edit view, else the plan view, else any.
  int inputSlot() const;
  int slotOf(const std::string& kind) const;
  // The window pixel of a scenario position ("px X Y" or drawing "X Y") in the view.
  bool toPixel(int slot, const std::vector<std::string>& words, std::size_t at, int& px, int& py);
  bool post(int slot, UINT message, WPARAM wParam, LPARAM lParam);

  std::filesystem::path resolve(const std::string& path) const;
  std::vector<HostLayerRecord> layers();
  std::string recentCallbacks() const;

  CallbackLog& log_;
  const std::filesystem::path outputFolder_;
  EngineApi api_;
  int startCount_ = 0;
  vhDocHandle doc_ = nullptr;
  std::unique_ptr<HostCatalogue> catalogue_;  // the records of the building's catalogue
  std::filesystem::path scenarioFolder_;
  std::filesystem::path docPath_;
  std::map<std::string, std::uint64_t> entityNames_;  // from the names step
  std::array<std::optional<View>, kMaxViewSlots> views_;
  std::string editView_;
  std::deque<std::uint8_t> answers_;
  std::vector<std::u16string> typedTexts_;
  std::vector<std::filesystem::path> snapshotPaths_;
  std::string lastError_;
  std::size_t windowStart_ = 0;  // first callback of the latest step that is not an expectation
  bool painting_ = false;
  int queuedInput_ = 0;          // input messages posted and not yet delivered
  std::atomic<bool> exhaustedPending_{false};
  int exhaustedCount_ = 0;       // times the running command waited with nothing left to give
};

}  // namespace vhhost
