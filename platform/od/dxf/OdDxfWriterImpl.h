#pragma once
// Internals of the DXF writer shared by its files: names of referenced records and the writing
// of one entity. Not included outside this folder.

#include <functional>
#include <unordered_map>

#include "od/db/OdDbEntity.h"
#include "od/dxf/OdDxfOutput.h"

namespace oddxf {

// Names of symbol-table records by id, looked up once each.
class RecordNames {
public:
  // The record's name; fallback when the id is null or does not open.
  OdString nameOf(const OdDbObjectId& id, const OdString& fallback = OdString());

private:
  std::unordered_map<OdUInt64, OdString> m_cache;
};

class DimBlocks;
class LegendBlocks;

struct EntityContext {
  RecordNames& names;
  // Handles for objects the writer makes up (attribute sequence ends, vertices, entities that
  // are in no database).
  std::function<OdUInt64()> newHandle;
  bool inPaperSpace = false;
  // The blocks the tables are written with.
  const LegendBlocks* legendBlocks = nullptr;
  // The blocks the file gives dimensions.
  const DimBlocks* dimBlocks = nullptr;
  // For entities the writer makes up (the contents of a table's block): their handle and owner.
  OdUInt64 forcedHandle = 0;
  OdUInt64 forcedOwner = 0;
  // The owner handle of entities in no database (those a dimension generates); 0 uses each
  // entity's own.
  OdUInt64 owner = 0;
};

// Writes the entity (group 0 to its last group); false, and nothing written, for a class the
// writer does not know.
bool writeEntity(OdDxfOutput& out, const OdDbEntity* pEntity, EntityContext& ctx);
// The common entity groups (handle, owner, AcDbEntity and its properties).
void writeEntityHeader(OdDxfOutput& out, const char* type, const OdDbEntity* pEntity, EntityContext& ctx,
                       OdUInt64 handle);

double radToDeg(double radians);

// The pieces of a block the writer makes up for generated entities (a dimension's or a table's):
// its BLOCK_RECORD in the block table, its BLOCK entity and its ENDBLK.
void writeGeneratedBlockRecord(OdDxfOutput& out, OdUInt64 record, OdUInt64 blockTable, const OdString& name);
void writeGeneratedBlockBegin(OdDxfOutput& out, OdUInt64 begin, OdUInt64 record, const OdString& name);
void writeGeneratedBlockEnd(OdDxfOutput& out, OdUInt64 end, OdUInt64 record);

}  // namespace oddxf
