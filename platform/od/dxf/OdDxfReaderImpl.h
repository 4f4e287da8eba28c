#pragma once
// Internals of the DXF reader: an entity parsed from its groups into a non-resident entity,
// with the names it refers to, resolved when the database is filled. Not included outside this
// folder.

#include <memory>
#include <functional>
#include <optional>
#include <vector>

#include "od/db/OdDbDimVars.h"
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
  OdString blockName;     // block references; a dimension's block
  OdString dimStyle;      // dimensions: the style's name and the own values of their extended data
  OdDbDimVars dimVars;
  OdUInt32 dimVarsMask = 0;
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

// The groups of a DIMENSION from k to end into pe: an aligned or two-line angular dimension,
// any other type a block reference of its block at the origin, with a warning naming the type.
// common takes the groups every entity has.
using CommonGroups = std::function<bool(const OdDxfPair&, ParsedEntity&, OdDbEntity*)>;
void parseDimension(const OdDxfInput& in, std::size_t k, std::size_t end, ParsedEntity& pe,
                    std::vector<OdString>& warnings, const CommonGroups& common);

// A dimension variable given by its DIMSTYLE group code: true when the code is one of those
// kept, and then its bit is set in mask. Handles (text style, arrow block) are not taken: they
// name objects of the file.
bool takeDimVar(int code, const OdDxfPair& value, OdDbDimVars& vars, OdUInt32& mask);

// Index of the next pair with code 0 after i (or the end).
std::size_t nextRecord(const OdDxfInput& in, std::size_t i);

}  // namespace oddxf
