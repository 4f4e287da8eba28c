#pragma once
// Internals of the DXF writer for the legend entities and their styles: multileaders with their
// context data, tables as references to anonymous "*T" blocks that hold their lines,
// backgrounds and cell texts, and the MLEADERSTYLE and TABLESTYLE objects. Not included outside
// this folder.

#include <functional>
#include <string>
#include <vector>

#include "od/db/OdDbDatabase.h"
#include "od/dxf/OdDxfWriterImpl.h"

namespace oddxf {

// Plain text as multiline text content: "\", "{" and "}" escaped, line feeds as paragraphs.
OdString escapeMTextContent(const OdString& text);

// The anonymous blocks the tables of a drawing are written with, made up when the writer starts.
class LegendBlocks {
public:
  // Every table of every block of the database gets a block name and three handles.
  void collect(const OdDbDatabase* pDb, const std::function<OdUInt64()>& newHandle);
  int count() const { return static_cast<int>(m_blocks.size()); }
  void writeBlockRecords(OdDxfOutput& out, OdUInt64 blockTableHandle) const;
  void writeBlocks(OdDxfOutput& out, EntityContext& ctx) const;
  // The block of a table; null for an entity that has none.
  struct Block {
    OdDbObjectId table;
    OdString name;
    OdUInt64 record = 0, begin = 0, end = 0;
  };
  const Block* find(const OdDbEntity* pTable) const;

private:
  std::vector<Block> m_blocks;
};

// MULTILEADER and ACAD_TABLE; false for other classes.
bool writeLegendEntity(OdDxfOutput& out, const OdDbEntity* pEntity, EntityContext& ctx);
// MLEADERSTYLE and TABLESTYLE objects of a dictionary; false for other classes.
bool isLegendObject(const OdDbObject* pObject);
void writeLegendObject(OdDxfOutput& out, const OdDbObject* pObject, RecordNames& names);

}  // namespace oddxf
