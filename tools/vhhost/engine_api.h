// The engine's exported functions as the host calls them, bound by name at start-up. A function
// the engine does not export stays null, and the step that needs it reports which one is missing,
// so the host runs the steps the engine already supports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vhcad/vh_ac_lists.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_preview.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"

namespace vhhost {

// One layer as the engine lists it, chained through `next`.
using HostLayerRecord = vhLayerData;

// A window rectangle as the view's resize takes it.
struct HostRect {
  // Passed to the engine by address through viewResize, so the order and width of the members are
  // part of the call's contract: four 32-bit integers, 16 bytes in a row.
  std::int32_t left, top, right, bottom;
};

// A table of plain function pointers that are null until bind has run. Calling through a null slot
// is undefined behaviour, so a step checks the slot first. Copying the table copies the addresses,
// and a copy made before bind stays unbound.
struct EngineApi {
  // Binds every function the executable's engine exports; the missing ones stay null.
  void bind();
  // The names of the functions that are still null after bind.
  const std::vector<std::string>& missing() const { return missing_; }

  // Taking the type from the engine's own declaration keeps the slot's signature in step with it:
  // after a change there, calls that no longer fit fail to compile. decltype does not evaluate its
  // operand, so naming the function here creates no link-time reference to it.
  decltype(&::vhInitializeCAD) initializeCAD = nullptr;
  decltype(&::vhTerminateCAD) terminateCAD = nullptr;
  decltype(&::vhCreateDocBase) createDocBase = nullptr;
  decltype(&::vhDestroyDocument) destroyDocument = nullptr;
  decltype(&::vhSetDocumentCallbacks) setDocumentCallbacks = nullptr;
  decltype(&::vhOpenDB) openDB = nullptr;
  decltype(&::vhSaveDB) saveDB = nullptr;
  decltype(&::vhExportSTL) exportSTL = nullptr;
  decltype(&::vhIsDBmodified) isDBmodified = nullptr;
  // Separate from freeUnmanagedItemMemory below, which is the one the entity steps use for
  // records. The two slots must not be mixed up.
  decltype(&::FreeUnmanagedMemory) freeUnmanagedMemory = nullptr;

  decltype(&::vhCreateDoc) createDoc = nullptr;
  decltype(&::vhImportIFC) importIFC = nullptr;
  decltype(&::vhUpdateThermStructures) updateThermStructures = nullptr;
  decltype(&::vhSetThermalColorMap) setThermalColorMap = nullptr;
  decltype(&::vhGetThermalColorMap) getThermalColorMap = nullptr;
  decltype(&::vhSetAcColor) setAcColor = nullptr;
  decltype(&::vhGetAcColor) getAcColor = nullptr;
  decltype(&::vhSetRoofSlopeWidthMethod) setRoofSlopeWidthMethod = nullptr;
  decltype(&::vhGetRoofSlopeWidthMethod) getRoofSlopeWidthMethod = nullptr;
  decltype(&::vhSetViewMode) setViewMode = nullptr;
  decltype(&::vhSetRoomViewMode) setRoomViewMode = nullptr;
  decltype(&::vhGetViewMode) getViewMode = nullptr;
  // The slots of this group join the parts of the engine's name and drop the underscore:
  // vhSimpleDocument_Create becomes simpleDocumentCreate.
  decltype(&::vhSimpleDocument_Create) simpleDocumentCreate = nullptr;
  decltype(&::vhSimpleDocument_Destroy) simpleDocumentDestroy = nullptr;
  decltype(&::vhSimpleDocument_Save) simpleDocumentSave = nullptr;
  decltype(&::vhSimpleView_Create) simpleViewCreate = nullptr;
  decltype(&::vhSimpleView_ZoomExtents) simpleViewZoomExtents = nullptr;

  decltype(&::vhMakeVhCADTemplate) makeTemplate = nullptr;
  decltype(&::vhGetLevelsList) getLevelsList = nullptr;
  // The order of the slots need not follow the order in bind, since each one is bound by name.
  decltype(&::vhSetCurrLevel) setCurrLevel = nullptr;
  decltype(&::vhSetOSnapOn) setOSnapOn = nullptr;
  decltype(&::vhSetOrthoOn) setOrthoOn = nullptr;
  decltype(&::vhSetOTrackOn) setOTrackOn = nullptr;
  decltype(&::vhGetCurrLevel) getCurrLevel = nullptr;
  decltype(&::vhSetShowPrevLevel) setShowPrevLevel = nullptr;
  decltype(&::vhSetShowNextLevel) setShowNextLevel = nullptr;
  decltype(&::vhExeAddLevelCommand) exeAddLevelCommand = nullptr;
  decltype(&::vhExeModifyLevelCommand) exeModifyLevelCommand = nullptr;
  decltype(&::vhDeleteLevelCommand) deleteLevelCommand = nullptr;
  // Returns the head of a record chain, or null when there is no record for the handle. The caller
  // has to give the chain back, either record by record through freeUnmanagedItemMemory or as a
  // whole through modifyEntity.
  decltype(&::vhGetEntityData) getEntityData = nullptr;
  decltype(&::vhGetRoomsZonesIds) getRoomsZonesIds = nullptr;
  decltype(&::vhSplitCrossedWalls) splitCrossedWalls = nullptr;
  decltype(&::vhGetAcVerDivList) getAcVerDivList = nullptr;
  decltype(&::vhGetAcVerFacadeList) getAcVerFacadeList = nullptr;
  decltype(&::vhPrepare3Dview) prepare3Dview = nullptr;
  decltype(&::vhSetAcDefJointsData) setAcDefJointsData = nullptr;
  decltype(&::vhAddZone) addZone = nullptr;
  decltype(&::vhGetFirstFreeConditionedRoomNr) getFirstFreeConditionedRoomNr = nullptr;
  decltype(&::vhGetFirstFreeUnconditionedRoomNr) getFirstFreeUnconditionedRoomNr = nullptr;
  // Shortened from the engine's name, as is the next slot: the _excludeRoom suffix is left out.
  decltype(&::vhConditionedRoomNrExists_excludeRoom) conditionedRoomNrExists = nullptr;
  decltype(&::vhUnconditionedRoomNrExists_excludeRoom) unconditionedRoomNrExists = nullptr;
  decltype(&::vhGetZonesList) getZonesList = nullptr;
  decltype(&::vhUpdateZone) updateZone = nullptr;
  decltype(&::vhRemoveZone) removeZone = nullptr;
  decltype(&::vhDeleteLayerEntities) deleteLayerEntities = nullptr;
  decltype(&::vhExportDxf) exportDxf = nullptr;
  decltype(&::vhLegendLayoutInit) legendLayoutInit = nullptr;
  decltype(&::vhLegendLayoutUpdate) legendLayoutUpdate = nullptr;
  decltype(&::vhDeleteLayoutEntities) deleteLayoutEntities = nullptr;
  decltype(&::vhSimpleDocument_PreviewLegendLabel) previewLegendLabel = nullptr;
  decltype(&::vhSimpleDocument_PreviewLegendTable) previewLegendTable = nullptr;
  decltype(&::vhComputeShadows) computeShadows = nullptr;
  decltype(&::vhExportShadowRenderingData) exportShadowRenderingData = nullptr;
  decltype(&::vhGetBuildingData) getBuildingData = nullptr;
  decltype(&::vhGetShadowSettings) getShadowSettings = nullptr;
  // The steps call it once for each record of a chain and read the record's `next` beforehand,
  // because the record must not be touched after the call.
  decltype(&::FreeUnmanagedItemMemory) freeUnmanagedItemMemory = nullptr;
  // The building's element services.
  decltype(&::vhMakeLog) makeLog = nullptr;
  // Takes a count and four parallel arrays, for kinds, numbers, handles and parts, each holding
  // that many entries.
  decltype(&::vhSetDbKeys) setDbKeys = nullptr;
  // The second argument is a flag: the geomap step passes 1 for "reload" and 0 otherwise.
  decltype(&::vhUpdateGeoMapData) updateGeoMapData = nullptr;
  decltype(&::vhDeleteGeoMap) deleteGeoMap = nullptr;
  // The flag is 1 for on and 0 for off.
  decltype(&::vhSetCurrLevelGeoMapOn) setCurrLevelGeoMapOn = nullptr;
  // Gives a chain that the caller has to free. With nothing selected it may hold the storey's own
  // record, so a count of elements has to leave out records of the level kind.
  decltype(&::vhGetSelectedEntities) getSelectedEntities = nullptr;
  decltype(&::vhGetErrorEntitiesData) getErrorEntitiesData = nullptr;

  decltype(&::vhExeCommand) exeCommand = nullptr;
  decltype(&::vhExeEntityCommand) exeEntityCommand = nullptr;
  decltype(&::vhExeMeasureCommand) exeMeasureCommand = nullptr;
  decltype(&::vhGetAzimuth) getAzimuth = nullptr;
  decltype(&::vhCancelCommand) cancelCommand = nullptr;
  decltype(&::vhSetString) setString = nullptr;
  decltype(&::vhGetCurrPrompt) getCurrPrompt = nullptr;
  decltype(&::vhRequestIsActive) requestIsActive = nullptr;
  decltype(&::vhUndo) undo = nullptr;
  // Takes over the record chain it is given. After the call the host must neither read nor free
  // those records.
  decltype(&::vhModifyEntity) modifyEntity = nullptr;
  decltype(&::vhRedo) redo = nullptr;
  decltype(&::vhGetLayersList) getLayersList = nullptr;
  decltype(&::vhChangeLayerColor) changeLayerColor = nullptr;
  decltype(&::vhSwitchOnOffLayer) switchOnOffLayer = nullptr;

  // From here to viewOnKeyDown the signatures are spelled out instead of taken from the engine's
  // declarations. The compiler cannot notice when one of them differs from the exported function,
  // so a change in the engine has to be copied here by hand, with the same widths and order of
  // arguments.
  vhViewHandle (*addView)(vhDocHandle, vhViewData, std::uint64_t, vhChar*) = nullptr;
  void (*destroyView)(vhViewHandle) = nullptr;
  void (*setEditView)(vhViewHandle) = nullptr;
  void (*viewUpdate)(vhViewHandle) = nullptr;
  void (*viewRegen)(vhViewHandle) = nullptr;
  // Declared with the host's own rectangle type, so HostRect must keep the layout that the engine
  // reads.
  void (*viewResize)(vhViewHandle, const HostRect*) = nullptr;
  void (*zoomExtents)(vhViewHandle) = nullptr;
  void (*zoomAndSelectEntity)(vhViewHandle, uint64_t) = nullptr;
  // Takes two more byte arguments than viewOnMouseBtnUp, so the two slots are not interchangeable.
  void (*viewOnMouseBtnDown)(vhViewHandle, std::int16_t, std::int32_t, std::int32_t, std::uint8_t,
                             std::uint8_t) = nullptr;
  void (*viewOnMouseBtnUp)(vhViewHandle, std::int16_t, std::int32_t, std::int32_t) = nullptr;
  void (*viewOnMouseMove)(vhViewHandle, std::int32_t, std::int32_t) = nullptr;
  void (*viewOnMouseWheel)(vhViewHandle, std::int32_t, std::int32_t, std::int32_t) = nullptr;
  void (*viewOnKeyDown)(vhViewHandle, std::int16_t, std::uint64_t, std::uint64_t, std::uint8_t) = nullptr;
  // From here on the types come from the engine's declarations again.
  decltype(&::vhToggleAzimuthCtrl) toggleAzimuthCtrl = nullptr;
  decltype(&::vhSetAzimuthCtrlColor) setAzimuthCtrlColor = nullptr;
  decltype(&::vhToggle3DViewCubeCtrl) toggle3DViewCubeCtrl = nullptr;
  decltype(&::vhToggle3DOrbitCtrl) toggle3DOrbitCtrl = nullptr;
  decltype(&::vhSet3DOrbitCtrlColor) set3DOrbitCtrlColor = nullptr;
  decltype(&::vhSet3DView) set3DView = nullptr;
  decltype(&::vhSetRenderMode) setRenderMode = nullptr;
  decltype(&::vhZoom) zoom = nullptr;
  decltype(&::vhViewSetGridMode) viewSetGridMode = nullptr;
  decltype(&::vhViewSetGridUnit) viewSetGridUnit = nullptr;
  decltype(&::vhViewSetSnapMode) viewSetSnapMode = nullptr;
  decltype(&::vhViewSetSnapUnit) viewSetSnapUnit = nullptr;
  decltype(&::vhViewSetGridMajorFrequency) viewSetGridMajorFrequency = nullptr;
  decltype(&::vhViewSetBackColor) viewSetBackColor = nullptr;

private:
  // Declared here but defined in the source file, so it can be used only from there. It is private
  // because it writes both the slot and the list of missing names, which have to agree.
  template <typename F>
  void bindOne(F& slot, const char* name);

  // Holds exported names, not slot names, in the order bind tries them. It is also empty before
  // bind has run, so an empty list proves that everything is present only after that call.
  std::vector<std::string> missing_;
};

}  // namespace vhhost
