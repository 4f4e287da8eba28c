/*
 * Fills the host's table of engine functions by looking up each exported name in the running
 * process. bind walks a fixed list of slot and name pairs, and bindOne stores the address found or
 * null, noting the names that were not found. The steps then call through the slots, so bind has
 * to run before the first of them. The lookup compares nothing but the name: a slot paired with
 * the wrong string still compiles and would call a function with another signature.
 */
#include "engine_api.h"

#include <dlfcn.h>

namespace vhhost {

// F is deduced from the slot, so one body serves every signature. The template is defined in this
// source file, which works because bind, its user, is here too.
template <typename F>
void EngineApi::bindOne(F& slot, const char* name) {
  // Binding by name keeps the host free of link-time ties to functions the engine does not export
  // yet: the step that needs one reports it missing instead.
  void* symbol = dlsym(RTLD_DEFAULT, name);
  // The slot is assigned even when the lookup fails, so a repeated bind cannot leave an old
  // address behind. POSIX guarantees that the pointer dlsym returns can be converted to a function
  // pointer.
  slot = reinterpret_cast<F>(symbol);
  // The name is copied into a string, so the list does not depend on the caller's buffer.
  if (!symbol) missing_.emplace_back(name);
}

// The order of the calls decides only the order of the missing names. A new function needs both a
// slot in the header and a line here; without the line its slot stays null and is not listed as
// missing.
void EngineApi::bind() {
  // Without this a second bind would list each missing name twice.
  missing_.clear();
  bindOne(initializeCAD, "vhInitializeCAD");
  bindOne(terminateCAD, "vhTerminateCAD");
  bindOne(createDocBase, "vhCreateDocBase");
  bindOne(destroyDocument, "vhDestroyDocument");
  bindOne(setDocumentCallbacks, "vhSetDocumentCallbacks");
  bindOne(openDB, "vhOpenDB");
  bindOne(saveDB, "vhSaveDB");
  bindOne(exportSTL, "vhExportSTL");
  bindOne(isDBmodified, "vhIsDBmodified");
  // This name and FreeUnmanagedItemMemory carry no vh prefix. The strings must match the exported
  // symbols letter for letter, including case.
  bindOne(freeUnmanagedMemory, "FreeUnmanagedMemory");
  bindOne(createDoc, "vhCreateDoc");
  bindOne(importIFC, "vhImportIFC");
  bindOne(updateThermStructures, "vhUpdateThermStructures");
  bindOne(setThermalColorMap, "vhSetThermalColorMap");
  bindOne(getThermalColorMap, "vhGetThermalColorMap");
  bindOne(setAcColor, "vhSetAcColor");
  bindOne(getAcColor, "vhGetAcColor");
  bindOne(setRoofSlopeWidthMethod, "vhSetRoofSlopeWidthMethod");
  bindOne(getRoofSlopeWidthMethod, "vhGetRoofSlopeWidthMethod");
  bindOne(setViewMode, "vhSetViewMode");
  bindOne(setRoomViewMode, "vhSetRoomViewMode");
  bindOne(getViewMode, "vhGetViewMode");
  // The underscore belongs to the exported name, although the slot name drops it.
  bindOne(simpleDocumentCreate, "vhSimpleDocument_Create");
  bindOne(simpleDocumentDestroy, "vhSimpleDocument_Destroy");
  bindOne(simpleDocumentSave, "vhSimpleDocument_Save");
  bindOne(simpleViewCreate, "vhSimpleView_Create");
  bindOne(simpleViewZoomExtents, "vhSimpleView_ZoomExtents");
  bindOne(makeTemplate, "vhMakeVhCADTemplate");
  bindOne(getLevelsList, "vhGetLevelsList");
  bindOne(getEntityData, "vhGetEntityData");
  bindOne(getRoomsZonesIds, "vhGetRoomsZonesIds");
  bindOne(splitCrossedWalls, "vhSplitCrossedWalls");
  bindOne(getAcVerDivList, "vhGetAcVerDivList");
  bindOne(getAcVerFacadeList, "vhGetAcVerFacadeList");
  bindOne(prepare3Dview, "vhPrepare3Dview");
  bindOne(setAcDefJointsData, "vhSetAcDefJointsData");
  bindOne(addZone, "vhAddZone");
  bindOne(getFirstFreeConditionedRoomNr, "vhGetFirstFreeConditionedRoomNr");
  bindOne(getFirstFreeUnconditionedRoomNr, "vhGetFirstFreeUnconditionedRoomNr");
  // The slot leaves out the suffix of the exported name here and in the next line, so searching
  // for the slot name alone will not find the engine function.
  bindOne(conditionedRoomNrExists, "vhConditionedRoomNrExists_excludeRoom");
  bindOne(unconditionedRoomNrExists, "vhUnconditionedRoomNrExists_excludeRoom");
  bindOne(getZonesList, "vhGetZonesList");
  bindOne(updateZone, "vhUpdateZone");
  bindOne(removeZone, "vhRemoveZone");
  bindOne(deleteLayerEntities, "vhDeleteLayerEntities");
  bindOne(exportDxf, "vhExportDxf");
  bindOne(legendLayoutInit, "vhLegendLayoutInit");
  bindOne(legendLayoutUpdate, "vhLegendLayoutUpdate");
  bindOne(deleteLayoutEntities, "vhDeleteLayoutEntities");
  bindOne(previewLegendLabel, "vhSimpleDocument_PreviewLegendLabel");
  bindOne(previewLegendTable, "vhSimpleDocument_PreviewLegendTable");
  bindOne(computeShadows, "vhComputeShadows");
  bindOne(exportShadowRenderingData, "vhExportShadowRenderingData");
  bindOne(getBuildingData, "vhGetBuildingData");
  bindOne(getShadowSettings, "vhGetShadowSettings");
  bindOne(setCurrLevel, "vhSetCurrLevel");
  bindOne(getCurrLevel, "vhGetCurrLevel");
  bindOne(setShowPrevLevel, "vhSetShowPrevLevel");
  bindOne(setShowNextLevel, "vhSetShowNextLevel");
  bindOne(exeAddLevelCommand, "vhExeAddLevelCommand");
  bindOne(exeModifyLevelCommand, "vhExeModifyLevelCommand");
  bindOne(deleteLevelCommand, "vhDeleteLevelCommand");
  // Steps that receive record chains depend on this one as well as on the function that returns
  // the chain.
  bindOne(freeUnmanagedItemMemory, "FreeUnmanagedItemMemory");
  bindOne(makeLog, "vhMakeLog");
  bindOne(setDbKeys, "vhSetDbKeys");
  bindOne(updateGeoMapData, "vhUpdateGeoMapData");
  bindOne(deleteGeoMap, "vhDeleteGeoMap");
  bindOne(setCurrLevelGeoMapOn, "vhSetCurrLevelGeoMapOn");
  bindOne(getSelectedEntities, "vhGetSelectedEntities");
  bindOne(getErrorEntitiesData, "vhGetErrorEntitiesData");
  bindOne(exeCommand, "vhExeCommand");
  bindOne(exeEntityCommand, "vhExeEntityCommand");
  bindOne(exeMeasureCommand, "vhExeMeasureCommand");
  bindOne(getAzimuth, "vhGetAzimuth");
  bindOne(cancelCommand, "vhCancelCommand");
  bindOne(setString, "vhSetString");
  bindOne(getCurrPrompt, "vhGetCurrPrompt");
  bindOne(requestIsActive, "vhRequestIsActive");
  bindOne(undo, "vhUndo");
  bindOne(modifyEntity, "vhModifyEntity");
  bindOne(redo, "vhRedo");
  bindOne(getLayersList, "vhGetLayersList");
  bindOne(changeLayerColor, "vhChangeLayerColor");
  bindOne(switchOnOffLayer, "vhSwitchOnOffLayer");
  // The slots from addView to viewOnKeyDown have signatures written out by hand in the header, so
  // a changed engine function has to be matched there as well as here.
  bindOne(addView, "vhAddView");
  bindOne(destroyView, "vhDestroyView");
  bindOne(setEditView, "vhSetEditView");
  bindOne(viewUpdate, "vhViewUpdate");
  bindOne(viewRegen, "vhViewRegen");
  bindOne(viewResize, "vhViewResize");
  bindOne(zoomExtents, "vhZoomExtents");
  bindOne(zoomAndSelectEntity, "vhZoomAndSelectEntity");
  bindOne(viewOnMouseBtnDown, "vhViewOnMouseBtnDown");
  bindOne(viewOnMouseBtnUp, "vhViewOnMouseBtnUp");
  bindOne(viewOnMouseMove, "vhViewOnMouseMove");
  bindOne(viewOnMouseWheel, "vhViewOnMouseWheel");
  bindOne(viewOnKeyDown, "vhViewOnKeyDown");
  bindOne(toggleAzimuthCtrl, "vhToggleAzimuthCtrl");
  bindOne(setAzimuthCtrlColor, "vhSetAzimuthCtrlColor");
  bindOne(toggle3DViewCubeCtrl, "vhToggle3DViewCubeCtrl");
  bindOne(toggle3DOrbitCtrl, "vhToggle3DOrbitCtrl");
  bindOne(set3DOrbitCtrlColor, "vhSet3DOrbitCtrlColor");
  bindOne(set3DView, "vhSet3DView");
  bindOne(setRenderMode, "vhSetRenderMode");
  bindOne(zoom, "vhZoom");
  bindOne(viewSetGridMode, "vhViewSetGridMode");
  bindOne(viewSetGridUnit, "vhViewSetGridUnit");
  bindOne(viewSetSnapMode, "vhViewSetSnapMode");
  bindOne(setOSnapOn, "vhSetOSnapOn");
  bindOne(setOrthoOn, "vhSetOrthoOn");
  bindOne(setOTrackOn, "vhSetOTrackOn");
  bindOne(viewSetSnapUnit, "vhViewSetSnapUnit");
  bindOne(viewSetGridMajorFrequency, "vhViewSetGridMajorFrequency");
  bindOne(viewSetBackColor, "vhViewSetBackColor");
}

}  // namespace vhhost
