#pragma once
// Internals of the DXF reader for the legend entities: multileaders with the file's handles of
// what they refer to (resolved when the database is filled), multileader styles, and tables
// read as references to their blocks. Not included outside this folder.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "od/db/OdDbDatabase.h"
#include "od/dxf/OdDxfReaderImpl.h"

namespace oddxf {

// Multiline text content as plain text: the escapes "\\", "\{" and "\}" undone, paragraphs as
// line feeds.
OdString unescapeMTextContent(const OdString& text);

// What a multileader names by the file's handles.
struct ParsedLegendRefs {
  OdUInt64 style = 0, block = 0, arrow = 0;
  std::vector<std::pair<OdUInt64, OdString>> attributes;  // definition's handle, value
};

struct ParsedMLeaderStyle {
  OdUInt64 handle = 0;
  OdInt64 contentType = 2;
  OdUInt64 block = 0, arrow = 0;
  double arrowSize = 0.18, breakSize = 0.125, doglegLength = 0.36, landingGap = 0.09, textHeight = 0.18;
  bool dogleg = true, landing = true, frame = false;
  OdInt64 lineColor = 0, textColor = 0;
};

// MULTILEADER and ACAD_TABLE from the pairs [begin, end) after the type; false for other types.
// common takes the groups every entity has.
bool parseLegendEntity(const OdDxfInput& in, std::size_t begin, std::size_t end, const std::string& type,
                       ParsedEntity& pe, const std::function<bool(const OdDxfPair&)>& common,
                       std::vector<OdString>& warnings);
// An MLEADERSTYLE object from the pairs [begin, end) after its type.
ParsedMLeaderStyle parseMLeaderStyle(const OdDxfInput& in, std::size_t begin, std::size_t end);

// Makes the styles (named by their keys in the file's dictionary, the handle when none) and
// answers their ids by the file's handles; blocks by the file's handles of their records.
std::map<OdUInt64, OdDbObjectId> addMLeaderStyles(OdDbDatabase* pDb, const std::vector<ParsedMLeaderStyle>& styles,
                                                  const std::map<OdUInt64, OdString>& names,
                                                  const std::function<OdDbObjectId(OdUInt64)>& blockOf,
                                                  std::vector<OdString>& warnings);
// Gives a parsed multileader its style, blocks and attribute values.
void resolveLegendRefs(ParsedEntity& pe, const std::function<OdDbObjectId(OdUInt64)>& styleOf,
                       const std::function<OdDbObjectId(OdUInt64)>& blockOf,
                       const std::function<OdDbObjectId(OdUInt64)>& entityOf);

}  // namespace oddxf
