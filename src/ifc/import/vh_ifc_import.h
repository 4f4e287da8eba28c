#pragma once
// The IFC import: one synchronous call reads an IFC file, prepares and preprocesses the model
// with the host's review, writes an empty drawing to the output path, converts the model into a
// temporary document, merges the user's own elements of an earlier drawing into it when the
// settings ask, and writes the drawing again. Every failure ends in a status and a text in
// the host's error buffer; nothing throws out of it.

#include <cstdint>

#include "ifc/import/vh_ifc_import_document.h"
#include "od/base/OdString.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_engine.h"

// Statuses of IfcImportResult.
inline constexpr std::int16_t kIfcImportOk = 0;
inline constexpr std::int16_t kIfcImportError = 1;
inline constexpr std::int16_t kIfcImportCancelled = 2;
inline constexpr std::int16_t kIfcImportInputError = 3;
inline constexpr std::int16_t kIfcImportNamesTruncated = 4;

// A new result (calloc; the host frees it), never null unless memory is short. settings may be
// null (all zero). The engine is started for the call and its count is back when it returns.
// A loading or preparation that fails or is cancelled leaves the output path untouched.
IfcImportResult* importIfcFile(const IfcImportSettings* settings, const OdString& outputPath,
                               const vhDocOptions* documentBlock, const OdString& ifcPath,
                               const EngineCallbacks& engineCallbacks, const vhIfcImportCallbacks& importCallbacks,
                               std::int32_t parallel, vhChar* errorBuffer, VhIfcImportDocuments& documents);

// The folder of a path: up to its last separator ("\" or "/"), without it; empty without one.
OdString importOutputFolder(const OdString& path);
