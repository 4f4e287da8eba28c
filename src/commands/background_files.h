#pragma once
// The files of a storey's backgrounds. A background drawing or raster image is never referenced
// where the user picked it: it is copied into the folder "VhBackgrounds" beside the document,
// under a name made from the storey's and the background entity's handles, and referred to by a
// path relative to the document's folder. A copied drawing (DWG or DXF source) is flattened onto
// Z = 0, purged of what nothing uses and saved over the copy in the engine's drawing format.

#include "elements/vh_background_names.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"

class OdDbDatabase;
class OdDbObjectIterator;
class OdDbSymbolTable;
class OdGeMatrix3d;

// How far an entity may still reach off Z = 0 after flattening before it is erased (drawing units).
inline constexpr double kFlatnessTol = 0.001;

// Copies the source into the folder's "VhBackgrounds" (made when missing) under the storey's
// name, replacing a copy there; a DWG or DXF source is then prepared as a background drawing.
// The relative path, or an empty text on any failure. why (when given) receives the platform's
// reason when the drawing was refused for its format (a DWG, a binary DXF).
OdString copyBackgroundFile(const OdString& sourcePath, const OdString& folder, const OdDbObjectId& levelId,
                            const OdDbObjectId& refId, OdString& blockName, OdString* why = nullptr);

// The lower-case text after the path's last dot (a dot in a folder name counts); empty without.
OdString getFileExtension(const OdString& path);

// Flattens, purges and writes the drawing back in place. False when it cannot be read; why
// receives the reason then.
bool prepareBackgroundDrawing(const OdString& path, OdString* why = nullptr);

// Brings every entity of one block onto Z = 0 (texts and helices by their own means, the rest by
// the matrix) and erases what still reaches off the plane or fails.
void flattenBlockEntities(OdDbObjectIterator* entities, const OdGeMatrix3d& toPlane);

// Erases the layer states and every table record, style and scale that nothing references (one
// pass).
void purgeBackgroundDatabase(OdDbDatabase* pDb);

// Appends the ids of the table's live records.
void appendSymbolTableIds(const OdDbSymbolTable* table, OdDbObjectIdArray& ids);
