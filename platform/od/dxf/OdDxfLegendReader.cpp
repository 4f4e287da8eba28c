// Reading the legend entities of a DXF file.

#include "od/dxf/OdDxfLegendReader.h"

#include "od/db/OdDbDictionary.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbMLeader.h"
#include "od/ents/OdDbMLeaderStyle.h"
#include "od/ents/OdDbMText.h"

namespace oddxf {

namespace {

// The cast keeps the low 32 bits, so a negative group value gives the same bit pattern:
// -1023410171 becomes 0xC3000005.
OdCmColor colorOfRaw(OdInt64 raw) {
  OdCmEntityColor c;
  c.setColor(static_cast<OdUInt32>(raw));
  return OdCmColor(c);
}

struct Point {
  double v[3] = {0.0, 0.0, 0.0};
  OdGePoint3d point() const { return OdGePoint3d(v[0], v[1], v[2]); }
  OdGeVector3d vector() const { return OdGeVector3d(v[0], v[1], v[2]); }
};

// A coordinate group of the point whose x code is base; its axis, or -1.
int axisOf(int code, int base) {
  if (code == base) return 0;
  // With base 10 the codes 10, 20 and 30 give axes 0, 1 and 2; with base 110 they are 110, 120 and
  // 130.
  if (code == base + 10) return 1;
  if (code == base + 20) return 2;
  return -1;
}

// Walks the groups once, with depth deciding what a code means: 290 is the has-text flag inside
// the context but the landing switch outside it. Values gather in locals and go to the leader
// after the loop, so the flags and the data they govern may come in either order. Handles are only
// collected in refs; resolveLegendRefs turns them into object ids later.
bool parseMLeader(const OdDxfInput& in, std::size_t begin, std::size_t end, ParsedEntity& pe,
                  const std::function<bool(const OdDxfPair&)>& common) {
  OdDbMLeaderPtr m = OdDbMLeader::createObject();
  pe.entity = m;
  auto refs = std::make_shared<ParsedLegendRefs>();
  int depth = 0;  // 1 context, 2 leader, 3 leader line
  bool hasText = false, hasBlock = false;
  Point textLocation, blockPosition, planeOrigin, planeX{{1, 0, 0}}, planeY{{0, 1, 0}}, blockScale{{1, 1, 1}};
  OdString text;
  OdInt64 attachment = 1;
  // A negative start value means "not in the file"; the setters after the loop are then skipped
  // and the leader keeps its own value.
  double textWidth = 0.0, textHeight = -1.0, arrowSize = -1.0, landingGap = -1.0, doglegLength = -1.0;
  double blockRotation = 0.0;
  struct Line {
    std::vector<Point> vertices;
  };
  std::vector<Line> lines;
  Point* current = nullptr;
  int currentBase = 0;
  OdInt64 content = -1, lineColor = -1, textColor = -1;
  int landing = -1, dogleg = -1, frame = -1;
  OdUInt64 pendingAttDef = 0;
  for (std::size_t k = begin; k < end; ++k) {
    const OdDxfPair& p = in.at(k);
    const int code = p.code;
    // The section markers come first because their codes have other uses at other depths: 304 is
    // the text content at depth 1, and 302 is an attribute's text at depth 0. The depth tests keep
    // those values from being taken as markers.
    if (code == 300) { depth = 1; continue; }
    if (code == 301) { depth = 0; continue; }
    if (code == 302 && depth >= 1 && depth < 3 && std::string(p.value) == "LEADER{") { depth = 2; continue; }
    if (code == 303 && depth == 2) { depth = 1; continue; }
    if (code == 304 && depth == 2 && std::string(p.value) == "LEADER_LINE{") {
      depth = 3;
      lines.emplace_back();
      continue;
    }
    if (code == 305 && depth == 3) { depth = 2; continue; }
    // A point stays open while its y and z codes follow. Any other code that gets here closes it
    // and is then handled normally. Closing also happens before a new vertex is appended, so
    // current never points into a vertex array that has been reallocated.
    if (current != nullptr) {
      const int axis = axisOf(code, currentBase);
      if (axis > 0) {
        current->v[axis] = OdDxfInput::real(p);
        continue;
      }
      current = nullptr;
    }
    // Clears the whole point before storing x, so defaults do not mix with file values: 12 = 5
    // followed by 22 = 7 gives (5, 7, 0).
    const auto startPoint = [&](Point& pt, int base) {
      pt = Point();
      pt.v[0] = OdDxfInput::real(p);
      current = &pt;
      currentBase = base;
    };
    if (depth == 3) {
      if (code == 10) {
        lines.back().vertices.emplace_back();
        startPoint(lines.back().vertices.back(), 10);
      }
      continue;
    }
    if (depth == 2) continue;  // the attachment is computed again from the content
    if (depth == 1) {
      switch (code) {
        case 41: textHeight = OdDxfInput::real(p); break;
        case 140: arrowSize = OdDxfInput::real(p); break;
        case 145: landingGap = OdDxfInput::real(p); break;
        case 290: hasText = OdDxfInput::integer(p) != 0; break;
        case 296: hasBlock = OdDxfInput::integer(p) != 0; break;
        case 304: text = OdDxfInput::text(p); break;
        case 12: startPoint(textLocation, 12); break;
        case 43: textWidth = OdDxfInput::real(p); break;
        case 171: attachment = OdDxfInput::integer(p); break;
        case 341: refs->block = OdDxfInput::handle(p); break;
        case 15: startPoint(blockPosition, 15); break;
        case 16: startPoint(blockScale, 16); break;
        case 46: blockRotation = OdDxfInput::real(p); break;
        case 110: startPoint(planeOrigin, 110); break;
        case 111: startPoint(planeX, 111); break;
        case 112: startPoint(planeY, 112); break;
        default: break;
      }
      continue;
    }
    // The shared handler sees each group outside the context first; a code it accepts does not
    // reach the switch below.
    if (common(p)) continue;
    switch (code) {
      case 340: refs->style = OdDxfInput::handle(p); break;
      case 91: lineColor = OdDxfInput::integer(p); break;
      case 290: landing = OdDxfInput::integer(p) != 0; break;
      case 291: dogleg = OdDxfInput::integer(p) != 0; break;
      case 41: doglegLength = OdDxfInput::real(p); break;
      case 342: refs->arrow = OdDxfInput::handle(p); break;
      case 42: arrowSize = OdDxfInput::real(p); break;
      case 172: content = OdDxfInput::integer(p); break;
      case 92: textColor = OdDxfInput::integer(p); break;
      case 292: frame = OdDxfInput::integer(p) != 0; break;
      case 344: refs->block = OdDxfInput::handle(p); break;
      case 330: pendingAttDef = OdDxfInput::handle(p); break;
      case 302:
        // An attribute is a 330 handle followed by its 302 text. Clearing the handle afterwards
        // keeps a later 302 without its own 330 from being stored under the previous definition.
        if (pendingAttDef != 0) refs->attributes.emplace_back(pendingAttDef, unescapeMTextContent(OdDxfInput::text(p)));
        pendingAttDef = 0;
        break;
      default: break;
    }
  }
  const OdGeVector3d normal = planeX.vector().crossProduct(planeY.vector());
  // The default axes give the z axis as normal. Parallel or zero axes have a cross product of
  // length 0, which cannot be normalised, so the z axis is used instead.
  m->setPlane(OdGePlane(planeOrigin.point(), normal.length() > 0.0 ? normal.normal() : OdGeVector3d::kZAxis));
  // Without a usable group 172 the type follows the context flags, block before text: 1 for a
  // block, 2 for text, 0 for neither. The next line turns larger values into 2, so the cast stays
  // within 0 to 2.
  if (content < 0) content = hasBlock ? 1 : hasText ? 2 : 0;
  if (content < 0 || content > 2) content = 2;
  m->setContentType(static_cast<OdDbMLeaderStyle::ContentType>(content));
  if (hasText) {
    OdDbMTextPtr t = OdDbMText::createObject();
    // The contents go in with their formatting codes intact; attribute texts, in contrast, pass
    // through unescapeMTextContent.
    t->setContents(text);
    t->setLocation(textLocation.point());
    if (attachment >= 1 && attachment <= 9) t->setAttachment(static_cast<OdDbMText::AttachmentPoint>(attachment));
    if (textWidth >= 0.0) t->setWidth(textWidth);
    m->setMText(t);
  }
  if (hasBlock) {
    m->setBlockPosition(blockPosition.point());
    m->setBlockRotation(blockRotation);
    m->setBlockScale(OdGeScale3d(blockScale.v[0], blockScale.v[1], blockScale.v[2]));
  }
  if (textHeight > 0.0) m->setTextHeight(textHeight);
  // The size may come from 140 in the context or from 42 outside it; whichever stands later in the
  // file wins.
  if (arrowSize >= 0.0) m->setArrowSize(arrowSize);
  if (landingGap >= 0.0) m->setLandingGap(landingGap);
  if (doglegLength >= 0.0) m->setDoglegLength(doglegLength);
  if (landing >= 0) m->setEnableLanding(landing != 0);
  if (dogleg >= 0) m->setEnableDogleg(dogleg != 0);
  if (frame >= 0) m->setEnableFrameText(frame != 0);
  if (lineColor != -1) m->setLeaderLineColor(colorOfRaw(lineColor));
  if (textColor != -1) m->setTextColor(colorOfRaw(textColor));
  for (const Line& l : lines) {
    if (l.vertices.empty()) continue;
    int index = -1;
    // The first vertex creates the line and yields its index; the others are appended in file
    // order. For A, B, C that is addLeaderLine(A), then addLastVertex for B and C. A line that
    // cannot be created is dropped and the rest go on.
    if (m->addLeaderLine(l.vertices.front().point(), index) != eOk) continue;
    for (std::size_t v = 1; v < l.vertices.size(); ++v) m->addLastVertex(index, l.vertices[v].point());
  }
  pe.legendRefs = refs;
  return true;
}

// The latest group 100 names the current subclass, and only two matter: AcDbEntity groups go to
// common, and AcDbBlockReference supplies the block name and position. Codes 2 and 10 under
// another subclass are ignored, so table data cannot overwrite them. The block is recorded by name
// in pe.blockName, not set on the reference here.
bool parseTable(const OdDxfInput& in, std::size_t begin, std::size_t end, ParsedEntity& pe,
                const std::function<bool(const OdDxfPair&)>& common) {
  // A table reads as a reference to the block that holds its drawing.
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  pe.entity = ref;
  std::string subclass;
  Point position;
  Point* current = nullptr;
  for (std::size_t k = begin; k < end; ++k) {
    const OdDxfPair& p = in.at(k);
    if (p.code == 100) {
      subclass = std::string(p.value);
      continue;
    }
    if (subclass == "AcDbEntity" && common(p)) continue;
    if (subclass != "AcDbBlockReference") continue;
    if (current != nullptr) {
      const int axis = axisOf(p.code, 10);
      if (axis > 0) {
        current->v[axis] = OdDxfInput::real(p);
        continue;
      }
      current = nullptr;
    }
    if (p.code == 2) pe.blockName = OdDxfInput::text(p);
    if (p.code == 10) {
      position.v[0] = OdDxfInput::real(p);
      current = &position;
    }
  }
  ref->setPosition(position.point());
  return true;
}

}  // namespace

// Handles a backslash and the character after it as one unit, so an escaped backslash cannot start
// another code: \\P becomes the two characters \P, while \P alone becomes a line break. Codes it
// does not know, such as \H, stay whole, and so does a lone backslash at the end.
OdString unescapeMTextContent(const OdString& text) {
  std::u16string out;
  const std::u16string s(text.c_str());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char16_t c = s[++i];
    if (c == u'\\' || c == u'{' || c == u'}') out += c;
    else if (c == u'P') out += u'\n';
    else {
      out += u'\\';
      out += c;
    }
  }
  return OdString(out.c_str());
}

// Returns false for other entity types and leaves pe and warnings untouched, so the caller can
// tell that the entity was not handled.
bool parseLegendEntity(const OdDxfInput& in, std::size_t begin, std::size_t end, const std::string& type,
                       ParsedEntity& pe, const std::function<bool(const OdDxfPair&)>& common,
                       std::vector<OdString>& warnings) {
  if (type == "MULTILEADER") return parseMLeader(in, begin, end, pe, common);
  if (type == "ACAD_TABLE") {
    warnings.push_back(OdString::fromUtf8("DXF: a table is read as a reference to the block of its drawing"));
    return parseTable(in, begin, end, pe, common);
  }
  return false;
}

// Style groups are flat, so no depth is tracked. The codes differ from those of the leader entity:
// 42 is the landing gap here but the arrow size in parseMLeader, so the two switches cannot be
// shared. A field whose code is absent keeps the default of ParsedMLeaderStyle.
ParsedMLeaderStyle parseMLeaderStyle(const OdDxfInput& in, std::size_t begin, std::size_t end) {
  ParsedMLeaderStyle s;
  for (std::size_t k = begin; k < end; ++k) {
    const OdDxfPair& p = in.at(k);
    switch (p.code) {
      case 5: s.handle = OdDxfInput::handle(p); break;
      case 170: s.contentType = OdDxfInput::integer(p); break;
      case 91: s.lineColor = OdDxfInput::integer(p); break;
      case 290: s.landing = OdDxfInput::integer(p) != 0; break;
      case 42: s.landingGap = OdDxfInput::real(p); break;
      case 291: s.dogleg = OdDxfInput::integer(p) != 0; break;
      case 43: s.doglegLength = OdDxfInput::real(p); break;
      case 341: s.arrow = OdDxfInput::handle(p); break;
      case 44: s.arrowSize = OdDxfInput::real(p); break;
      case 93: s.textColor = OdDxfInput::integer(p); break;
      case 45: s.textHeight = OdDxfInput::real(p); break;
      case 292: s.frame = OdDxfInput::integer(p) != 0; break;
      case 343: s.block = OdDxfInput::handle(p); break;
      case 143: s.breakSize = OdDxfInput::real(p); break;
      default: break;
    }
  }
  return s;
}

// Returns a map from the file's style handles to object ids in the drawing, which a leader's style
// handle can be looked up in. The map is empty when there are no styles or the dictionary cannot
// be opened.
std::map<OdUInt64, OdDbObjectId> addMLeaderStyles(OdDbDatabase* pDb, const std::vector<ParsedMLeaderStyle>& styles,
                                                  const std::map<OdUInt64, OdString>& names,
                                                  const std::function<OdDbObjectId(OdUInt64)>& blockOf,
                                                  std::vector<OdString>& warnings) {
  std::map<OdUInt64, OdDbObjectId> ids;
  if (styles.empty()) return ids;
  OdDbDictionaryPtr dict = OdDbDictionary::cast(pDb->getMLeaderStyleDictionaryId(true).openObject(OdDb::kForWrite));
  if (dict.isNull()) return ids;
  for (const ParsedMLeaderStyle& p : styles) {
    const auto named = names.find(p.handle);
    OdString name = named != names.end() ? named->second : OdString();
    // The handle is written in decimal: a nameless style with handle 1F is called "Style31".
    if (name.isEmpty()) name = OdString::fromUtf8("Style" + std::to_string(p.handle));
    if (dict->has(name)) {
      // The drawing's own style of that name stays.
      warnings.push_back(OdString::fromUtf8("DXF: the drawing already has a multileader style \"" + name.toUtf8() +
                                            "\"; the file's is not read"));
      // The file's handle still maps to the existing style, so leaders that refer to it get a
      // valid id. The same happens to the second of two styles in the file that share a name, as
      // the first is already in the dictionary.
      ids[p.handle] = dict->getAt(name);
      continue;
    }
    OdDbMLeaderStylePtr s = OdDbMLeaderStyle::createObject();
    // The parser stores the number unchecked, so the range is tested here, before the cast to the
    // enum.
    if (p.contentType >= 0 && p.contentType <= 2) s->setContentType(static_cast<OdDbMLeaderStyle::ContentType>(p.contentType));
    s->setBlockId(blockOf(p.block));
    s->setArrowSymbolId(blockOf(p.arrow));
    s->setArrowSize(p.arrowSize);
    s->setBreakSize(p.breakSize);
    s->setEnableDogleg(p.dogleg);
    s->setDoglegLength(p.doglegLength);
    s->setEnableLanding(p.landing);
    s->setLandingGap(p.landingGap);
    if (p.textHeight > 0.0) s->setTextHeight(p.textHeight);
    s->setEnableFrameText(p.frame);
    // A raw colour of 0 leaves the new style's own colour in place. This differs from
    // parseMLeader, where -1 marks an unset colour.
    if (p.lineColor != 0) s->setLeaderLineColor(colorOfRaw(p.lineColor));
    if (p.textColor != 0) s->setTextColor(colorOfRaw(p.textColor));
    // ParsedMLeaderStyle is filled without a text style handle, so each new style gets the
    // drawing's standard one.
    s->setTextStyleId(pDb->getTextStyleStandardId());
    ids[p.handle] = dict->setAt(name, s);
  }
  return ids;
}

// Second step for a leader from parseMLeader: swaps the handles in legendRefs for object ids. It
// has to run once the lookups can find the styles, blocks and attribute definitions. Table
// references and other entities fail the cast and are left alone.
void resolveLegendRefs(ParsedEntity& pe, const std::function<OdDbObjectId(OdUInt64)>& styleOf,
                       const std::function<OdDbObjectId(OdUInt64)>& blockOf,
                       const std::function<OdDbObjectId(OdUInt64)>& entityOf) {
  OdDbMLeaderPtr m = OdDbMLeader::cast(pe.entity);
  if (m.isNull() || !pe.legendRefs) return;
  const ParsedLegendRefs& r = *pe.legendRefs;
  m->setMLeaderStyle(styleOf(r.style));
  if (r.block != 0) m->setBlockContentId(blockOf(r.block));
  // Unlike the block, the arrow is looked up even when its handle is 0, so blockOf must accept 0.
  m->setArrowSymbolId(blockOf(r.arrow));
  for (const auto& [handle, text] : r.attributes) {
    const OdDbObjectId def = entityOf(handle);
    // An attribute whose definition is not found is skipped without a warning; the others are
    // still set.
    if (def.isNull()) continue;
    OdDbAttributePtr a = OdDbAttribute::createObject();
    a->setTextString(text);
    m->setBlockAttributeValue(def, a);
  }
}

}  // namespace oddxf
