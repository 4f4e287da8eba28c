#pragma once
// What the IFC import needs of a building document, which sits above it: a temporary document
// over the output path that the conversion fills and the import writes, and its zones. The
// document layer implements both; the export hands its factory to importIfcFile.

#include <memory>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_entity_records.h"

class OdDbDatabase;

// One temporary document of an import, registered with the engine while it lives. Destroying it
// takes it out of the engine's registry first, then deletes it.
class VhIfcImportDocument {
public:
  virtual ~VhIfcImportDocument() = default;
  // The new drawing (metres), never null.
  virtual OdDbDatabase* importDatabase() = 0;
  // Saves when the document's autosave is due.
  virtual void autoSaveImport() = 0;
  // The folder of the drawing's path, without the last separator.
  virtual OdString importFolder() const = 0;
  // A zone entity with the record's number and name in model space; its id.
  virtual OdDbObjectId addImportZone(const vhZoneData& zone) = 0;
  // Enters a background file the import wrote (its name in "VhBackgrounds") in the drawing's
  // list of the files it made, for the document's clean-up. Throws the platform's errors.
  virtual void registerImportBackground(const OdString& fileName) = 0;
};

// An existing drawing opened to be merged into an import, open as long as the object lives.
class VhIfcMergeDocument {
public:
  virtual ~VhIfcMergeDocument() = default;
  virtual OdDbDatabase* mergeDatabase() = 0;
};

class VhIfcImportDocuments {
public:
  // The drawing at path opened as a building document with the host's structure records and
  // document block; null when it cannot be opened (the document has told the host why).
  virtual std::unique_ptr<VhIfcMergeDocument> openMergeDocument(const OdString& path, void* thermalRecords,
                                                                void* shadowRecords, const vhDocOptions* block) = 0;
  // A new document with the host's document block whose drawing is a new one for `path` (the
  // caller deleted the file), registered with the engine. Throws the platform's errors.
  virtual std::unique_ptr<VhIfcImportDocument> createImportDocument(const OdString& path,
                                                                    const vhDocOptions* block) = 0;

protected:
  ~VhIfcImportDocuments() = default;
};
