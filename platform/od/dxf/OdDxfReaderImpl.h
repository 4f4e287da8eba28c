#pragma once
// Internals of the DXF reader: an entity parsed from its groups into a non-resident entity,
// with the names it refers to, resolved when the database is filled. Not included outside this
// folder.

#include <optional>
#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/dxf/OdDxfInput.h"

namespace oddxf {

struct ParsedEntity {
  OdDbEntityPtr entity;  // null for a skipped entity
  OdString layer{u"0"};
  OdString linetype;
  OdString textStyle;     // texts and attributes
  OdString blockName;     // block references
  bool paperSpace = false;
  // The parts that follow the entity in the file: the attributes of a block reference, the
  // vertices and face records of a polyface mesh.
  std::vector<ParsedEntity> attributes;
};

// Parses the entity whose type pair is at i and moves i past it (for a block reference, past
// its attributes and their end marker). An entity of an unknown type gives a null entity and a
// warning. Throws OdError for groups of the wrong form.
ParsedEntity parseEntity(const OdDxfInput& in, std::size_t& i, std::vector<OdString>& warnings);

// Index of the next pair with code 0 after i (or the end).
std::size_t nextRecord(const OdDxfInput& in, std::size_t i);

}  // namespace oddxf
