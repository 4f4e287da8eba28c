#pragma once
// VhArchDoc: the building document the host creates with vhCreateDoc. On top of the document base
// it keeps the host's options, the element layers with their default colours, the thermal and
// shadow structure catalogues, the thermal colour map of the display and the drawing's
// architecture settings; its database is a VhArchDbDatabase.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/host_boundary.h"
#include "commands/vh_command_host.h"
#include "export/building_data_host.h"
#include "document/vh_doc_base.h"
#include "document/vh_structure_catalogue.h"
#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/vh_room_model.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "shadows/vh_shadow_calculator.h"
#include "shadows/vh_shadow_host.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_layout_source.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_entity_records.h"

class OdDbSelectionSet;
class VhViewBase;

class VhArchDoc : public VhDocBase, public StructureCatalogueOwner, public VhLevelsHost, public VhElementHost,
                  public VhRoomDrawHost, public VhCommandHost, public VhShadowHost, public VhBuildingDataHost,
                  public VhLegendLayoutSource {
public:
  // options may be null (all zero).
  explicit VhArchDoc(const vhDocOptions* options);
  ~VhArchDoc() override;

  // Back end of vhCreateDoc: the drawing at path (new when empty or missing) with the host's
  // catalogues. Null with "vhCreateDoc: " and the reason in errorBuffer; a document that fails
  // once registered is destroyed again.
  static VhArchDoc* createDocument(const OdString& path, vhThermStructureData* thermal,
                                   const vhShadowStructureData* shadows, const vhDocOptions* options,
                                   vhChar* errorBuffer);

  // --- what the document base leaves to it
  OdRxClass* databaseClass() const override;
  void initDB(std::uint64_t a, std::uint64_t b, std::uint64_t c) override;
  void setLayerColorVariant(std::int8_t variant) override;
  bool closeDatabase() override;
  void afterDatabaseLoaded() override;
  void loadDrawingModel() override { loadLevelStructures(); }
  void rememberDrawingState() override { currentLevelBeforeOpen_ = levels_.currentLevelId(); }
  void restoreDrawingState() override;
  void fillLayerDefaultColors(const OdDbLayerTableRecord* layer, vhLayerData* record) override;
  void commandFinished(vhEntityData* record, bool quiet) override;
  void beforeUndoRedo() override;
  void afterUndoRedo() override;
  // The union of the levels' extents (levels without a manager do not count); eInvalidExtents,
  // the output untouched, when none has any.
  OdResult getExtents(OdGeExtents3d& extents) override;
  // Each view gets the thermal colour map legend (vh_arch_doc_view_controls.cpp).
  void attachViewControls(VhViewBase* view) override;
  void markBackgroundsModified() override;
  // The structure markers of every model-space entity.
  void getErrorEntitiesData(VhEntityDataList& list) override;

  // --- storeys (vh_arch_doc_levels.cpp)
  // Back end of vhMakeVhCADTemplate: a drawing in metres with its base level and nothing else.
  static bool makeTemplate(const OdString& path, vhChar* errorBuffer);
  // Appends the first level (named by the host's "strVhCadBaseLevel", elevation 0).
  static OdDbObjectId createBaseLevel(OdDbDatabase* pDb);
  // The scan after creation: the levels listed and sorted, a manager each, entities without a
  // level erased, the per-level tasks run (unless options byte 25 says not to).
  void loadLevelStructures();
  // A chain of level records in list order; null without levels.
  vhEntityData* getLevelsList();
  // The level switch; a handle that names nothing changes nothing. Without an active view the
  // level still becomes current (and the undo history is cleared), only the camera is skipped.
  void setCurrentLevel(std::uint64_t levelHandle, bool zoom);
  // The current level's record; null without one.
  vhEntityData* getCurrentLevelData();
  void setShowPreviousLevel(std::uint64_t levelHandle, bool show);
  void setShowNextLevel(std::uint64_t levelHandle, bool show);
  bool isCurrentLevelBackgroundOn();
  void setCurrentLevelBackgroundOn(bool on);
  void setLevelsBackgroundOn(bool on);
  // The crossed walls split over all levels (none until the level model splits walls).
  std::uint32_t splitCrossedWalls(std::int32_t a, double x);
  std::uint32_t totalRoomsNumber() const;

  // --- zones and room numbers (vh_arch_doc_rooms.cpp); handles that name nothing are null ids
  // A new zone in model space with the description's number and name.
  OdDbObjectId addZoneEntity(const vhZoneData& zone);
  // With a zone handle: the zone's next free number (0 when the handle names nothing); with 0:
  // the unconditioned rooms' and groups'. The room or group of excludedHandle does not count.
  std::int32_t getFirstFreeRoomNumber(std::uint64_t zoneHandle, std::uint64_t excludedHandle);
  // False without a room or group to leave out (excludedHandle 0 or naming nothing).
  bool roomNumberExists(std::uint64_t zoneHandle, std::int32_t number, std::uint64_t excludedHandle);

  // --- zones and the host's write-backs (vh_arch_doc_zones.cpp); a zone handle that names
  // nothing gives false, one of another class raises the wrong-class error
  bool zoneHasRooms(std::uint64_t zoneHandle);
  // The zones in model-space order, one kind-17 record each (null without zones); with
  // onlyWithRooms a zone without member rooms is left out, withTotals fills the sums. A record
  // that cannot be made raises a text, nothing handed out.
  vhEntityData* getZonesList(bool onlyWithRooms, bool withTotals);
  // Name (cut to 255 units) and number; the member rooms' graphics marked modified.
  bool updateZone(std::uint64_t zoneHandle, const vhZoneData& record);
  // The zone erased; its rooms keep their zone id.
  bool removeZone(std::uint64_t zoneHandle);
  // The two values of the last record of each (zone number, room number) into the room, or into
  // the room group, of those numbers; a grouped room is reached through its group only. A count
  // of 0 or less does nothing; false for a null array with a positive count.
  bool updateRoomsEngineData(const vhRoomEngineData* records, std::int32_t count);
  // codes[i] into the room or room group of handles[i]; other handles are passed over.
  bool updateRoomCalcIE(const std::uint64_t* handles, const std::uint8_t* codes, std::int32_t count);
  // The linked structures' links rebuilt from the unconditioned rooms, then the rooms of the units
  // that share a linked structure with another unit into roomIds; true when there are none.
  bool collectRoomsSharingLinkedStructures(std::vector<OdDbObjectId>& roomIds);
  // The linked structures' links rebuilt from exactly these rooms (the links of others are lost
  // until their next refresh); those of them that share one are marked.
  void refreshRoomStructureLinks(const std::vector<OdDbObjectId>& roomIds);
  // Marks each unconditioned room by whether it shares linked structures; true when none does.
  bool checkLinkedUThermStructRooms();
  // --- erasers (vh_arch_doc_erase.cpp), through the erase command as one undo step
  // Every model-space entity on the layer (a storey's element only when it is on the level; the
  // level handle 0 or naming nothing: the current level). Raises strVhCadErrInvalidDatabase,
  // strVhCadErrInvalidLayerId or strVhCadErrInvalidLevelId.
  void deleteLayerEntities(std::uint64_t layerHandle, std::uint64_t levelHandle);
  // The label and table legends of the current level.
  void deleteLayoutEntities();
  // --- plain DXF drawings (vh_arch_doc_dxf_export.cpp), errors as "<prefix>: <reason>" in the buffer
  // One DXF file per storey with a manager, in the folder, named by the level (characters files
  // refuse made "_", an empty name "_", a repeated one numbered " (2)" on): the storey's elements in
  // the look of the active view's mode, the mode's legend, one active viewport. True when all were
  // written (a document without storeys writes nothing); the files done stay on a failure.
  bool exportDxf(const OdString& folder, vhChar* errorBuffer);
  // The shadow renderer's file, written beside the path and renamed over it when complete.
  bool exportShadowRenderingData(const OdString& path, vhChar* errorBuffer);
  // The display mode of the active view's viewport (0 without settings or view).
  int exportViewMode();
  // --- the pass as a drawing is opened (vh_arch_doc_legacy_roofs.cpp): legacy roofs replaced by
  // standard roofs (the slope width method 0 after any); with options byte 8 bit 1, curtain walls
  // made ordinary walls without structure, the entities and layers the options do not enable, the
  // legends and the layout layers erased
  void convertLegacyRoofs() override;

  std::vector<OdDbObjectId> getAllRoofIds() const override;
  const std::unordered_map<OdDbObjectId, std::unique_ptr<VhLevelObjManager>>& levelManagers() const {
    return levelManagers_;
  }

  // --- VhLevelsHost
  VhLevelsManager& levelsManager() override { return levels_; }
  VhLevelObjManager* getLevelObjManager(const OdDbObjectId& levelId) override;
  void removeLevelObjManager(const OdDbObjectId& levelId) override;
  void setCurrentLevel(const OdDbObjectId& levelId) override;
  void reportCommandEnded(int status) override;
  // The catalogue re-applied to the element; not again while it is being applied to it.
  void applyStructuresTo(const OdDbObjectId& id) override;

  // --- VhCommandHost: what the entity command asks of the document
  const DocumentCallbacks& commandCallbacks() const override { return callbacks(); }
  void redrawAllViews() override { updateAllViews(); }
  void setDatabaseReactor(bool attach, bool markModified) override {
    if (attach) attachDatabaseReactor(markModified);
    else detachDatabaseReactor();
  }
  VhEditAids& commandEditAids() override { return editAids(); }
  OdString commandFolder() const override { return folder(); }
  bool commandHostClosed() const override { return isClosing(); }
  void attachRecordChains(vhEntityData& record, const OdDbEntity& entity) override;
  void deleteAllGeoMaps() override { deleteGeoMaps(); }
  OdGeVector2d commandNorthDirection() const override { return getNorthDirection(); }
  void setCommandAzimuth(double radians) override { setAzimuth(radians); }
  bool activeNorthArrowColour(OdCmEntityColor& colour) const override;
  int commandRoofSlopeWidthMethod() const override;
  bool applyCommandDefaultData(const OdDbObjectId& id, std::uint8_t kind) override {
    return applyDefaultDicEntityData(id, kind);
  }
  void holdLevel(const OdDbObjectId& levelId) override;
  void releaseLevel(const OdDbObjectId& levelId) override;
  bool isLevelHeld(const OdDbObjectId& levelId) const override;
  VhLevelContent* levelContent(const OdDbObjectId& levelId) override;
  int viewModeOf(const OdDbObjectId& viewportId) override;

  // --- element services (vh_arch_doc_geomap.cpp, vh_arch_doc_dic_data.cpp,
  // vh_arch_doc_similar.cpp, vh_arch_doc_log.cpp)
  // The map kept by the first level, in list order, whose manager keeps one; null without.
  OdDbObjectId findGeoMapId();
  // The elevation of the map's level; else the first level's (eInvalidIndex without levels).
  double getGroundElevation();
  // Element i takes number i of kind i for part i, all in one undo step; an element that refuses
  // its key keeps its structure, handles of other classes are passed over.
  void setDbKeys(const std::vector<std::uint8_t>& kinds, const std::vector<std::int32_t>& numbers,
                 const std::vector<std::uint64_t>& handles, const std::vector<std::int32_t>& parts);
  // A new record (C heap) of the map; null without a map.
  vhGeoMapData* getGeoMapData();
  // With reload: the map's picture loaded again and the map online; without: offline.
  void updateGeoMapData(bool reload);
  void deleteGeoMaps();
  bool isCurrentLevelGeoMapOn();
  void setCurrentLevelGeoMapOn(bool on);
  // The map turned about its centre so that its up axis points north.
  void settingsChanged() override;
  // The stored default of the kind applied to the entity without undo; false without one.
  bool applyDefaultDicEntityData(const OdDbObjectId& id, std::uint8_t kind);
  // The working selection becomes the elements like the reference one (its class, level and
  // structure); nothing for an id that is not an element.
  void selectSimilarEntity(const OdDbObjectId& referenceId);
  // Back end of vhMakeLog: the XML log of the drawing written beside path and renamed onto it.
  // False with "vhLogDoc: " and the reason in errorBuffer when it cannot be written.
  bool logDocument(const OdString& path, vhChar* errorBuffer);
  // The entity's XML fragment (its own writer).
  void writeEntityXml(const OdDbEntity& entity, std::ostream& out) const;

  // The settings object's id; a missing or erased one is made anew (with the scheme index and
  // layer colour variant of the options). Null when the drawing has no engine dictionary.
  OdDbObjectId getArchSettingsId();
  // Whether the options enable the element layer of this key.
  bool isLayerEnabled(const OdString& key) const;
  // Creates the enabled element layers the drawing lacks, in the colours of the settings'
  // layer colour variant.
  void createMissingLayers();
  // The settings found or made, and the thermal colour map taken from them; then the shadow
  // calculator attached to the drawing. Throws when the drawing cannot hold the settings; answers
  // whether the shadow store is open (the drawing works without it).
  bool initializeLoadedDatabase();

  // --- shadows
  VhShadowCalculator& shadowCalculator() { return shadowCalculator_; }
  // VhShadowHost
  OdDbDatabase* shadowDatabase() const override { return database(); }
  OdString shadowFolder() const override { return folder(); }
  // False once the host destroyed the document from inside its callback.
  bool reportShadowProgress(ShadowProgressRecord& record) override;
  OdGeVector2d shadowNorthDirection() const override { return getNorthDirection(); }
  OdString shadowHostText(const char* resourceKey) const override;

  // --- VhBuildingDataHost
  OdDbDatabase* exportDatabase() const override { return database(); }
  // From the pool's threads too: the host's callback may not call the engine back.
  bool reportExportProgress(ShadowProgressRecord& record) override {
    const HostCallbackFence fence;
    return reportShadowProgress(record);
  }
  void notifyExportUnit(void* record) override;
  void showExportMessages(const OdString& text) override;
  OdString exportHostText(const char* resourceKey) const override { return shadowHostText(resourceKey); }
  OdGeVector2d exportNorthDirection() const override { return getNorthDirection(); }
  VhShadowCalculatorPrivate& exportShadowCalculator() override { return shadowCalculator_.impl(); }
  void collectExportLinkedRooms(std::vector<OdDbObjectId>& roomIds) override {
    collectRoomsSharingLinkedStructures(roomIds);
  }

  // --- display services
  // 0 or 1 is stored; other values are not, but everything that depends on it is redrawn.
  void setRoofSlopeWidthMethod(std::int32_t method);
  // The display mode of the view's viewport (0 to 255), then the view redrawn.
  void setViewMode(VhViewBase& view, std::int32_t mode);
  std::uint16_t viewMode(const VhViewBase& view);
  const LegendLayoutData* legendLayout() const override { return legendLayout_.get(); }
  // Replaces the copy by one of the record (none for a null record).
  void setLegendLayout(const LegendLayoutData* record) { legendLayout_.reset(copyLegendLayoutData(record)); }

  // --- VhElementHost (vh_arch_doc_element_host.cpp); archSettingsId and rehostOnGripMove below
  OdDbObjectId currentLevelId() const override { return levels_.currentLevelId(); }
  int isViewport3d(const OdDbObjectId& viewportId) const override;
  OdDbObjectId cadSettingsId() const override;
  VhThermStructure* findThermStructure(const OdString& key) const override;
  // The thermal colour map's scale.
  const VhThermalRampSettings& thermalRamp() const override { return thermalColorMap_; }

  // --- StructureCatalogueOwner
  OdDbObjectId archSettingsId() const override { return archSettingsId_; }
  const vhDocOptions& options() const override { return options_; }

  VhStructureCatalogue& catalogue() { return catalogue_; }
  VhThermalRampSettings& thermalColorMap() { return thermalColorMap_; }
  int roomViewMode() const override { return static_cast<int>(roomViewMode_); }
  void setRoomViewMode(std::uint32_t mode) { roomViewMode_ = mode; }
  bool hasUnsetRoomOption() const { return hasUnsetRoomOption_; }
  // --- rooms after loading (vh_arch_doc_scan_rooms.cpp): a conditioned room or group met whose
  // calculation code is not set
  void noteUnsetRoomOption() { hasUnsetRoomOption_ = true; }
  // Whether a guest dragged by its grip may move to another wall (options byte 21).
  bool rehostOnGripMove() const override { return options_.rehostOnGripMove != 0; }
  // The two default colours of an element layer (variants 0 and 1); false for another name.
  bool layerDefaultColors(const OdString& key, std::pair<std::uint32_t, std::uint32_t>& colors) const;

private:
  void eraseAsWorkingSelection(OdDbSelectionSet* selection);
  void switchToLevel(const OdDbObjectId& levelId, bool zoom);
  void setNeighbourShowing(std::uint64_t levelHandle, bool show, OdInt32 mode);
  void deleteLevelManagers();

  vhDocOptions options_{};
  VhLevelsManager levels_;
  OdDbObjectId archSettingsId_;
  std::unordered_map<OdDbObjectId, std::unique_ptr<VhLevelObjManager>> levelManagers_;
  // Levels running commands hold, with their counts; the managers removed while held, freed when
  // the last hold ends.
  std::unordered_map<OdDbObjectId, int> heldLevels_;
  OdDbObjectId currentLevelBeforeOpen_;
  std::vector<std::unique_ptr<VhLevelObjManager>> retiredManagers_;
  VhStructureCatalogue catalogue_;
  VhThermalRampSettings thermalColorMap_;
  std::uint32_t roomViewMode_ = 0;
  bool hasUnsetRoomOption_ = false;
  std::unordered_map<OdString, std::pair<std::uint32_t, std::uint32_t>> layerColors_;
  // --- element services (vh_arch_doc_structures.cpp ...)
  std::unordered_set<OdDbObjectId> applyingStructuresTo_;
  VhShadowCalculator shadowCalculator_{*this};
  LegendLayoutCopy legendLayout_;
};
