/*
 * Keeps one binding per subsystem type: the bind functions overwrite it and the getters hand it
 * out for reading.
 */
#include "document/later_subsystem_bindings.h"

namespace {
// Built on first use: subsystems bind from their own initialisers while the library loads.
template <class Binding>
Binding& slot() {
  // Each Binding type gets a static of its own, whose entries start as null from the struct's
  // defaults.
  static Binding binding;
  return binding;
}
}  // namespace

// The whole struct is assigned, so entries the new binding leaves null do not keep their earlier
// functions.
void bindShadowExports(const ShadowExportsBinding& binding) { slot<ShadowExportsBinding>() = binding; }
void bindBuildingDataExport(const BuildingDataExportBinding& binding) { slot<BuildingDataExportBinding>() = binding; }
void bindIfcImport(const IfcImportBinding& binding) { slot<IfcImportBinding>() = binding; }
void bindLegendExports(const LegendExportsBinding& binding) { slot<LegendExportsBinding>() = binding; }

// The reference is to the slot itself, so a later bind shows through it.
const ShadowExportsBinding& shadowExports() { return slot<ShadowExportsBinding>(); }
const BuildingDataExportBinding& buildingDataExport() { return slot<BuildingDataExportBinding>(); }
const IfcImportBinding& ifcImport() { return slot<IfcImportBinding>(); }
const LegendExportsBinding& legendExports() { return slot<LegendExportsBinding>(); }
