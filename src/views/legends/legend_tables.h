#pragma once
// The legend tables of a storey: for each entry 1 to n-1 of the layout's table list, the distinct
// thermal structures the storey's elements use (one row per structure, or per structure and
// opening size) or the storey's rooms and room groups, with the host's columns; placed in a row
// to the right of the storey. The layout update rebuilds them as VhTableLegendObj entities; the
// storey's DXF export writes plain tables of the same content.

#include <map>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint3d.h"
#include "vhcad/vh_legends.h"

class OdDbDatabase;
class OdDbTable;
class VhSelectableObj;
class VhThermStructure;

enum LegendContent : int {
  kLegendRooms = 0x1,
  kLegendWalls = 0x2,
  kLegendFloors = 0x4,
  kLegendCeilings = 0x8,
  kLegendDoors = 0x10,
  kLegendBridges = 0x20,
  kLegendOpaqueModules = 0x40,
  kLegendWindows = 0x80,
  kLegendCurtainWalls = 0x100,
  kLegendRoofs = 0x200,
  kLegendSkylights = 0x400,
  kLegendSmallElements = 0x800,
  kLegendSlits = 0x1000,
};

struct LegendTableCollector {
  std::unordered_set<OdString> keys;
  std::vector<const VhThermStructure*> structures;  // in the order first met
  // Sizes in whole centimetres, by structure key.
  std::map<OdString, std::set<std::pair<int, int>>> sizes;
  std::vector<OdDbObjectId> rooms;  // rooms and room groups

  void addStructure(const VhThermStructure* structure);
  void addStructureSize(const VhThermStructure* structure, double width, double height);
};

// Adds what one element contributes to a structures table of the mask.
void collectLegendStructures(const VhSelectableObj& element, LegendTableCollector& collector, int mask);
// One collector per table entry (entry 0 stays empty); with eraseTables the storey's old table
// legends are erased on the way.
std::vector<LegendTableCollector> collectLevelLegendTables(const OdDbObjectId& levelId, const LegendLayoutData& record,
                                                           bool eraseTables);

bool legendStructureOrder(const VhThermStructure* a, const VhThermStructure* b);
// (zone number, room or group number); (-1, -1) for anything else.
std::pair<int, int> legendRoomSortKey(const OdDbObjectId& id);

struct LegendTableContent {
  OdString title;
  std::vector<OdString> headers;
  std::vector<std::vector<OdString>> rows;
};
OdString structureCellText(const VhThermStructure& structure, int code);
// The collector's lists are sorted first.
LegendTableContent buildLegendTableContent(const LegendLayoutData& record, int index, LegendTableCollector& collector);
void fillLegendTable(OdDbTable& table, const LegendLayoutData& record, int index, const LegendTableContent& content);
// Styles, fills and places the table at the point, then moves the point past it (width + 1).
void placeLegendTable(OdDbTable& table, const LegendLayoutData& record, int index,
                      std::vector<LegendTableCollector>& collectors, OdGePoint3d& point);

void rebuildLevelLegendTables(const OdDbObjectId& levelId, const LegendLayoutData& record);
// Plain tables beside what the target's model space holds; nothing without a record.
void exportLegendTables(const OdDbObjectId& levelId, const LegendLayoutData* record, OdDbDatabase* target);
