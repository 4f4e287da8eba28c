#pragma once
// Internals of the DXF reader: an entity parsed from its groups into a non-resident entity,
// with the names it refers to, resolved when the database is filled. Not included outside this
// folder.

#include <memory>
#include <optional>
#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/dxf/OdDxfInput.h"
#include "od/ge/OdGeVector2d.h"

namespace oddxf {

// What an image needs from its definition before it can be placed: its size in pixels.
struct ParsedImage {
  OdUInt64 defHandle = 0;
  OdGePoint3d origin{0.0, 0.0, 0.0};
  OdGeVector3d uPixel{1.0, 0.0, 0.0}, vPixel{0.0, 1.0, 0.0};  // one pixel across and up
  OdGeVector2d size{0.0, 0.0};                                  // the image's own record of it
};

struct ParsedLegendRefs;

struct ParsedEntity {
  OdDbEntityPtr entity;  // null for a skipped entity
  OdUInt64 handle = 0;    // the file's
  std::shared_ptr<ParsedLegendRefs> legendRefs;  // multileaders
  OdString layer{u"0"};
  OdString linetype;
  OdString textStyle;     // texts and attributes
  OdString blockName;     // block references
  bool paperSpace = false;
  std::optional<ParsedImage> image;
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
