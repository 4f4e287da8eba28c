#pragma once
// The DXF form of dimensions: the DIMENSION entity with its definition points, text override,
// style name and own values as "ACAD" "DSTYLE" extended data, the anonymous "*D" block of its
// generated entities, and the dimension variables of a DIMSTYLE record. Not included outside
// this folder.

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "od/db/OdDbDimVars.h"
#include "od/dxf/OdDxfWriterImpl.h"

class OdDbDimension;

namespace oddxf {

// The dimension types of the format that are dimensions here.
inline constexpr int kDimAlignedType = 1;
inline constexpr int kDimAngular2LineType = 2;

// The anonymous block of one dimension: its name and the handles the file gives its record
// and its begin and end markers.
struct DimBlock {
  OdString name;
  OdUInt64 record = 0, begin = 0, end = 0;
  OdDbObjectId dimension;
};

class DimBlocks {
public:
  // Names a block for every dimension among the entities of the given blocks, skipping names
  // the drawing already has.
  void collect(const OdDbObjectIdArray& blockIds, const std::function<OdUInt64()>& newHandle);
  const std::vector<DimBlock>& all() const { return m_blocks; }
  const DimBlock* find(const OdDbObjectId& dimension) const;

private:
  std::vector<DimBlock> m_blocks;
  std::unordered_map<OdUInt64, std::size_t> m_byDimension;
};

// The groups of a dimension after its entity header.
void writeDimension(OdDxfOutput& out, const OdDbDimension* dim, EntityContext& ctx);
// The BLOCK_RECORD of a dimension's block.
void writeDimBlockRecord(OdDxfOutput& out, const DimBlock& block, OdUInt64 blockTable);
// BLOCK, the generated entities, ENDBLK.
void writeDimBlock(OdDxfOutput& out, const DimBlock& block, EntityContext& ctx);
// The variables of a DIMSTYLE record.
void writeDimStyleVars(OdDxfOutput& out, const OdDbDimVars& vars);

}  // namespace oddxf
