#pragma once
// The user's own work of an existing drawing (typically an earlier import of the same building,
// edited since) carried into a fresh import: the elements drawn by the user (named "-") whose
// level, layer, host wall and zone the new drawing has again are copied and linked there; named
// thermal bridges pass their structures on to the new bridges of their name; matched levels pass
// their junction structures on. Elements converted from IFC are not copied: the import made them
// afresh.

#include <map>

#include "od/db/OdDbObjectId.h"
#include "od/base/OdString.h"
#include "vhcad/vh_building.h"

class OdDbDatabase;
class OdDbIdMapping;
class VhIfcImportDocuments;
class VhLevelObj;

// Merges the drawing at path into result. Throws the platform's error (empty text) when the drawing
// cannot be opened, and the platform's errors of the copy.
void mergeImportedDrawing(OdDbDatabase* result, const OdString& path, const vhDocOptions* block, void* thermalRecords,
                          void* shadowRecords, VhIfcImportDocuments& documents);

// The result's level of the same code text (a storey's GlobalId), else of the same name and
// elevation; null when none.
OdDbObjectId findMatchingLevel(OdDbDatabase* db, const VhLevelObj& level);
// The first wall of the database named as the wall is; null for a wall without name or none.
OdDbObjectId findWallByName(OdDbDatabase* db, const OdDbObjectId& wallId);
// The first zone with the zone's number, else the first zone; null when the database has none.
OdDbObjectId findMatchingZone(OdDbDatabase* db, const OdDbObjectId& zoneId);
// The source whose copy is id; null when id is no copy.
OdDbObjectId findCloneSource(const OdDbIdMapping& mapping, const OdDbObjectId& id);
// Whether a guest of the old wall may be copied: a user's wall travels with the copy; a converted
// one must have its namesake in the result, which is recorded in wallMap.
bool mapHostWall(const OdDbObjectId& oldWall, std::map<OdDbObjectId, OdDbObjectId>& wallMap, OdDbDatabase* result);
