#pragma once
// External references: a block whose entities are those of another drawing file (the engine's
// own format or DXF), loaded into it on request and when the host drawing is read. The records
// the referenced drawing brings (layers, linetypes, text and dimension styles, blocks) take the
// block's name as their prefix: layer "Walls" of reference "[Plan]" becomes "[Plan]|Walls".
// What loading brings back is never filed with the host: the block keeps its path, and a
// reference whose file is missing stays in the drawing as it was, with the status "file not
// found", until its file appears and it is loaded again.

#include "od/base/OdResult.h"
#include "od/base/OdString.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbHandle.h"

class OdDbDatabase;

class OdDbXRefMan {
public:
  // Loads (or loads again) the referenced drawing into the block. eOk and status resolved;
  // eFileNotFound and status "file not found" when no file is at the path (relative paths are
  // taken from the host drawing's folder, then from the working folder; backslashes separate
  // too); eInvalidFileFormat when the file cannot be read; eInvalidInput for a reference that
  // leads back to a drawing being loaded (A references B references A). The block keeps what it
  // had when loading fails. eNotApplicable for a block that is no external reference.
  static OdResult load(OdDbBlockTableRecord* pBlock);
  // Loads every unresolved external reference of the database; failures only set statuses.
  static void loadAll(OdDbDatabase* pDb);
  // Takes the referenced drawing's entities out of the block; the block and its path stay.
  static OdResult unload(OdDbBlockTableRecord* pBlock);
  // Unloads the reference and erases its block and the records that came with it. References
  // of the block elsewhere in the drawing stay (they draw nothing).
  static OdResult detach(OdDbBlockTableRecord* pBlock);
};

// Erases every live entity of the block (what a load of a reference brought into it).
void odDbEraseBlockEntities(const OdDbBlockTableRecord* pBlock);

class OdDbXRefManExt {
public:
  // A new external-reference block named blockName for the drawing at pathName, not loaded yet
  // (status unresolved). Null for a null database, an empty path, a name a record may not have
  // or one the block table already holds. The password is not used (no drawing is encrypted);
  // a non-zero handle asks for that handle.
  static OdDbBlockTableRecordPtr addNewXRefDefBlock(OdDbDatabase* pHostDb, const OdString& pathName,
                                                    const OdString& blockName, bool overlaid,
                                                    const OdString& password = OdString(),
                                                    const OdDbHandle& handle = OdDbHandle());
};
