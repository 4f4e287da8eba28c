#pragma once
// The back ends of exported functions whose work belongs to subsystems above the documents
// (shadows, the building data export, the IFC import, the views' 3D side drawing and the
// legends). Each subsystem binds its back end while the library loads, as it binds its class
// rows; an export whose back end is unbound answers its failure value and says it is not
// available yet.

#include <cstdint>

#include "od/base/OdString.h"
#include "vhcad/vh_building.h"

class OdDbDatabase;
class OdDbObjectId;
class VhArchDoc;
class VhSimpleDocument;

struct ShadowExportsBinding {
  vhShadowSettings* (*getShadowSettings)(VhArchDoc& doc) = nullptr;
  // A null request computes with the stored settings.
  bool (*computeShadows)(VhArchDoc& doc, const vhShadowSettings* request) = nullptr;
  vhEntityData* (*getShadowData)(VhArchDoc& doc, std::uint64_t handle, std::int32_t subId) = nullptr;
  bool (*setShadowData)(VhArchDoc& doc, vhEntityData& record) = nullptr;
  // The shadow renderer's text file of the document's drawing written to path; 0 on success.
  int (*writeRenderingData)(VhArchDoc& doc, const OdString& path) = nullptr;
};

struct BuildingDataExportBinding {
  vhEntityData* (*getBuildingData)(VhArchDoc& doc, const char* request) = nullptr;
};

struct IfcImportBinding {
  IfcImportResult* (*importIfcFile)(const void* importSettings, const OdString& drawingPath,
                                    const vhDocOptions* options, const OdString& ifcPath,
                                    const EngineCallbacks& callbacks, const vhIfcImportCallbacks& importCallbacks,
                                    std::int32_t option, vhChar* errorBuffer) = nullptr;
};

struct LegendExportsBinding {
  bool (*prepare3Dview)(VhArchDoc& doc) = nullptr;
  void (*legendLayoutInit)(VhArchDoc& doc, const void* layout) = nullptr;
  void (*legendLayoutUpdate)(VhArchDoc& doc, const void* layout, bool currentLevelOnly,
                             std::int32_t labelFlag) = nullptr;
  bool (*previewLegendLabel)(VhSimpleDocument& doc, void* legend, std::uint8_t flag, void* data) = nullptr;
  bool (*previewLegendTable)(VhSimpleDocument& doc, void* legend, std::int32_t count, void* texts) = nullptr;
  // A storey's DXF drawing: its legend drawing styles rebuilt from the document's legend layout
  // (left out in AC mode), and the storey's legend tables added.
  void (*rebuildLegendLayouts)(VhArchDoc& doc, OdDbDatabase& target) = nullptr;
  void (*addLevelLegendTables)(VhArchDoc& doc, const OdDbObjectId& levelId, OdDbDatabase& target) = nullptr;
};

// Each replaces the binding of its subsystem (a binding with null entries unbinds them).
void bindShadowExports(const ShadowExportsBinding& binding);
void bindBuildingDataExport(const BuildingDataExportBinding& binding);
void bindIfcImport(const IfcImportBinding& binding);
void bindLegendExports(const LegendExportsBinding& binding);

const ShadowExportsBinding& shadowExports();
const BuildingDataExportBinding& buildingDataExport();
const IfcImportBinding& ifcImport();
const LegendExportsBinding& legendExports();
