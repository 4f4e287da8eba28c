/*
 * Loads a DXF text into a database in two phases. Parser walks the group pairs section by section
 * and collects layers, styles, blocks, entities and objects in a Parsed, touching no database;
 * names and handles stay as the file wrote them. Filler then creates the records and turns those
 * names and handles into object ids, tables first, then empty blocks, then the entities that refer
 * to them. OdDxfReader::read runs the two in that order and puts the second inside a transaction,
 * so a parse error is thrown before the database is touched. Warnings from both phases end up in
 * one report, with repeats merged.
 */
#include "od/dxf/OdDxfReader.h"

#include <map>
#include <set>
#include <string>

#include "od/base/OdError.h"
#include "od/base/OdFileBuf.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbDimStyleTableRecord.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "od/dxf/OdDxfLegendReader.h"
#include "od/dxf/OdDxfReaderImpl.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbDimension.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/ents/OdDbText.h"

namespace {

using oddxf::ParsedEntity;
using oddxf::ParsedImage;

// Files larger than this are not read into memory.
constexpr OdUInt64 kMaxDxfFileSize = 1ull << 31;
// Dash counts above this are damage.
constexpr OdInt64 kMaxDashes = 1024;

// The values here are what a layer gets when the file leaves a group out. layerId also starts from
// them for a layer that is used but not listed.
struct ParsedLayer {
  OdString name, linetype;
  OdCmColor color;
  bool off = false, frozen = false, locked = false;
  OdInt64 lineWeight = OdDb::kLnWtByLwDefault;
};
struct ParsedLinetype {
  OdString name, comments;
  double length = 0.0;
  std::vector<double> dashes;
};
// The obliquing angle is held in radians, though the file gives degrees. A typeface is set only
// when the extended data names one.
struct ParsedStyle {
  OdString name, file, bigFont, typeface;
  double size = 0.0, xscale = 1.0, oblique = 0.0;
};
// A recordHandle of 0 means that the file gave none. Multileaders and their styles refer to blocks
// by this handle, while block references use the name.
struct ParsedBlock {
  OdString name, path;
  OdUInt64 recordHandle = 0;
  OdGePoint3d origin;
  std::vector<ParsedEntity> entities;
};

struct ParsedDictionary {
  std::vector<std::pair<OdString, OdUInt64>> entries;  // key, handle of the entry's object
};
// A size or resolution of zero stands for "not given", and the code that uses them tests for
// values above zero before relying on them.
struct ParsedImageDef {
  OdString file;
  OdGeVector2d size{0.0, 0.0};
  OdGeVector2d resolution{0.0, 0.0};
  OdInt64 units = 0;
};

// The mask has a bit for each variable the file gave; the other members of vars mean nothing until
// the defaults are filled in by addDimStyle.
struct ParsedDimStyle {
  OdString name;
  OdDbDimVars vars;
  OdUInt32 mask = 0;
};

// Everything the first phase hands to the second. Filler keeps pointers into these vectors while
// it runs, so they must not grow or be reordered during that time.
struct Parsed {
  std::vector<ParsedDimStyle> dimStyles;
  std::vector<ParsedLayer> layers;
  std::vector<ParsedLinetype> linetypes;
  std::vector<ParsedStyle> styles;
  std::vector<ParsedBlock> blocks;
  std::vector<ParsedEntity> entities;
  // Stays at -1 when the header does not give the units; the range check in Filler::run then
  // leaves the database's own setting alone.
  OdInt64 insUnits = -1;
  // The objects section: the first dictionary is the named-objects dictionary.
  std::map<OdUInt64, ParsedDictionary> dictionaries;
  OdUInt64 rootDictionary = 0;
  std::map<OdUInt64, ParsedImageDef> imageDefs;
  std::vector<oddxf::ParsedMLeaderStyle> mleaderStyles;
};

bool isRecord(const OdDxfPair& p, const char* name) { return p.code == 0 && p.value == name; }

// Keeps references to the input and the warnings, so both must outlive it. The range methods take
// indices from i up to but not including end.
class Parser {
public:
  Parser(const OdDxfInput& in, std::vector<OdString>& warnings) : m_in(in), m_warnings(warnings) {}

  // Good for one call only, because the result is moved out at the end. Sections with a name not
  // listed below are stepped over, but they still have to be closed properly.
  Parsed run() {
    std::size_t i = 0;
    bool sawEof = false;
    while (i < m_in.size()) {
      const OdDxfPair& p = m_in.at(i);
      if (isRecord(p, "EOF")) {
        sawEof = true;
        break;
      }
      if (!isRecord(p, "SECTION")) OdDxfInput::fail(p, "a section is expected");
      if (i + 1 >= m_in.size() || m_in.at(i + 1).code != 2) OdDxfInput::fail(p, "a section name is expected");
      const std::string name(m_in.at(i + 1).value);
      // The search starts behind the SECTION pair and its name, at i + 2, and the handlers below
      // start at the same place.
      const std::size_t end = sectionEnd(i + 2);
      if (name == "HEADER") header(i + 2, end);
      else if (name == "TABLES") tables(i + 2, end);
      else if (name == "BLOCKS") blocks(i + 2, end);
      else if (name == "ENTITIES") entities(i + 2, end, m_out.entities);
      else if (name == "OBJECTS") objects(i + 2, end);
      // end is the index of the ENDSEC pair itself, so the next section starts one further on.
      i = end + 1;
    }
    // A file cut short loses its end marker: what came before may be incomplete too.
    if (!sawEof) throw OdError(eInvalidFileFormat, "DXF: the file ends before its EOF marker");
    return std::move(m_out);
  }

private:
  // Meeting a new SECTION or the EOF marker before ENDSEC is an error, so one unclosed section
  // cannot swallow the next.
  std::size_t sectionEnd(std::size_t i) const {
    for (; i < m_in.size(); ++i) {
      if (isRecord(m_in.at(i), "ENDSEC")) return i;
      if (isRecord(m_in.at(i), "SECTION") || isRecord(m_in.at(i), "EOF"))
        OdDxfInput::fail(m_in.at(i), "a section is not ended");
    }
    throw OdError(eInvalidFileFormat, "DXF: the file ends inside a section");
  }

  void header(std::size_t i, std::size_t end) {
    // The bound i + 1 < end keeps the value pair inside the section as well. If the variable
    // appears twice, the later value wins.
    for (; i + 1 < end; ++i) {
      if (m_in.at(i).code == 9 && m_in.at(i).value == "$INSUNITS" && m_in.at(i + 1).code == 70)
        m_out.insUnits = OdDxfInput::integer(m_in.at(i + 1));
    }
  }

  // The section is walked as one flat run of records, without tracking which table is open.
  // Records that mark the start or end of a table match none of the names and are passed over.
  void tables(std::size_t i, std::size_t end) {
    while (i < end) {
      const OdDxfPair& p = m_in.at(i);
      const std::size_t next = std::min(oddxf::nextRecord(m_in, i), end);
      if (isRecord(p, "LAYER")) layer(i + 1, next);
      else if (isRecord(p, "LTYPE")) linetype(i + 1, next);
      else if (isRecord(p, "STYLE")) style(i + 1, next);
      else if (isRecord(p, "DIMSTYLE")) dimStyle(i + 1, next);
      i = next;
    }
  }

  void layer(std::size_t i, std::size_t end) {
    ParsedLayer l;
    for (; i < end; ++i) {
      const OdDxfPair& p = m_in.at(i);
      switch (p.code) {
        case 2: l.name = OdDxfInput::text(p); break;
        case 6: l.linetype = OdDxfInput::text(p); break;
        case 62: {
          OdInt64 aci = OdDxfInput::integer(p);
          // The sign of the colour number carries the on/off state: -3 is a layer that is off with
          // colour 3. The sign is removed before the range check, which would otherwise drop the
          // colour.
          l.off = aci < 0;
          aci = aci < 0 ? -aci : aci;
          // A true colour from group 420 takes precedence whichever group comes first: here an
          // index does not replace it, and below it replaces an index. Numbers outside 1 to 255
          // leave the colour as it was.
          if (aci >= 1 && aci <= 255 && !l.color.isByColor()) l.color.setColorIndex(static_cast<OdInt16>(aci));
          break;
        }
        case 420: {
          const OdInt64 rgb = OdDxfInput::integer(p);
          // The value packs red, green and blue as 0xRRGGBB, and each cast keeps the low eight
          // bits. 16744448 is 0xFF8000, giving 255, 128, 0.
          l.color.setRGB(static_cast<OdUInt8>(rgb >> 16), static_cast<OdUInt8>(rgb >> 8), static_cast<OdUInt8>(rgb));
          break;
        }
        case 70: {
          const OdInt64 f = OdDxfInput::integer(p);
          // Bit 1 is frozen and bit 4 is locked, so a value of 5 sets both.
          l.frozen = f & 1;
          l.locked = f & 4;
          break;
        }
        // Stored unchecked; addLayer tests the range before converting it to the enumeration.
        case 370: l.lineWeight = OdDxfInput::integer(p); break;
        default: break;
      }
    }
    // A record without a name cannot be referred to, so it is dropped without a warning. The other
    // table records do the same.
    if (!l.name.isEmpty()) m_out.layers.push_back(l);
  }

  void linetype(std::size_t i, std::size_t end) {
    ParsedLinetype t;
    for (; i < end; ++i) {
      const OdDxfPair& p = m_in.at(i);
      switch (p.code) {
        case 2: t.name = OdDxfInput::text(p); break;
        case 3: t.comments = OdDxfInput::text(p); break;
        case 40: t.length = OdDxfInput::real(p); break;
        case 49:
          // Exceeding the limit fails the whole read rather than shortening the pattern, and it
          // does so before the list grows further.
          if (static_cast<OdInt64>(t.dashes.size()) >= kMaxDashes) OdDxfInput::fail(p, "too many dashes");
          t.dashes.push_back(OdDxfInput::real(p));
          break;
        default: break;
      }
    }
    if (!t.name.isEmpty()) m_out.linetypes.push_back(t);
  }

  void dimStyle(std::size_t i, std::size_t end) {
    ParsedDimStyle d;
    for (; i < end; ++i) {
      const OdDxfPair& p = m_in.at(i);
      if (p.code == 2) {
        d.name = OdDxfInput::text(p);
      } else if (p.code != 70 && p.code < 1000) {
        oddxf::takeDimVar(p.code, p, d.vars, d.mask);
      }
    }
    if (!d.name.isEmpty()) m_out.dimStyles.push_back(d);
  }

  void style(std::size_t i, std::size_t end) {
    ParsedStyle s;
    // Extended data is grouped by application: a 1001 pair names the application, and the pairs
    // after it belong to that one until the next 1001.
    bool inAcadXData = false;
    for (; i < end; ++i) {
      const OdDxfPair& p = m_in.at(i);
      switch (p.code) {
        case 2: s.name = OdDxfInput::text(p); break;
        case 3: s.file = OdDxfInput::text(p); break;
        case 4: s.bigFont = OdDxfInput::text(p); break;
        case 40: s.size = OdDxfInput::real(p); break;
        case 41: s.xscale = OdDxfInput::real(p); break;
        // Degrees to radians: 15 becomes about 0.2618.
        case 50: s.oblique = OdDxfInput::real(p) * 3.14159265358979323846 / 180.0; break;
        case 1001: inAcadXData = p.value == "ACAD"; break;
        case 1000:
          // Only the first string under ACAD is taken as the typeface; later ones, and those of
          // other applications, are ignored.
          if (inAcadXData && s.typeface.isEmpty()) s.typeface = OdDxfInput::text(p);
          break;
        default: break;
      }
    }
    if (!s.name.isEmpty()) m_out.styles.push_back(s);
  }

  // A block is its BLOCK record, then the entities up to ENDBLK. The header groups are read here
  // and the entities go through the same method as the entities section.
  void blocks(std::size_t i, std::size_t end) {
    while (i < end) {
      const OdDxfPair& p = m_in.at(i);
      if (!isRecord(p, "BLOCK")) {
        i = std::min(oddxf::nextRecord(m_in, i), end);
        continue;
      }
      ParsedBlock b;
      // head is the first record after BLOCK, so the groups read below are those of the header and
      // not of the block's first entity.
      const std::size_t head = std::min(oddxf::nextRecord(m_in, i), end);
      for (std::size_t k = i + 1; k < head; ++k) {
        const OdDxfPair& q = m_in.at(k);
        if (q.code == 2) b.name = OdDxfInput::text(q);
        if (q.code == 1) b.path = OdDxfInput::text(q);
        if (q.code == 330) b.recordHandle = OdDxfInput::handle(q);
        if (q.code == 10) b.origin.x = OdDxfInput::real(q);
        if (q.code == 20) b.origin.y = OdDxfInput::real(q);
        if (q.code == 30) b.origin.z = OdDxfInput::real(q);
      }
      std::size_t k = head;
      while (k < end && !isRecord(m_in.at(k), "ENDBLK")) ++k;
      if (k >= end) OdDxfInput::fail(p, "a block is not ended");
      entities(head, k, b.entities);
      i = std::min(oddxf::nextRecord(m_in, k), end);
      // A nameless block is dropped only now, after its entities were parsed and i was moved past
      // it. Damage inside it is therefore still reported, and the loop still advances.
      if (b.name.isEmpty()) continue;
      m_out.blocks.push_back(std::move(b));
    }
  }

  // Only dictionaries and image definitions are read; other objects are the file's own business.
  void objects(std::size_t i, std::size_t end) {
    while (i < end) {
      const OdDxfPair& p = m_in.at(i);
      const std::size_t next = std::min(oddxf::nextRecord(m_in, i), end);
      if (isRecord(p, "DICTIONARY")) {
        OdUInt64 handle = 0;
        ParsedDictionary d;
        OdString key;
        // An entry is a key (group 3) followed by a handle (350 or 360). The flag pairs them: a
        // handle with no key before it is ignored, and so is a second handle after the same key.
        bool haveKey = false;
        for (std::size_t k = i + 1; k < next; ++k) {
          const OdDxfPair& q = m_in.at(k);
          if (q.code == 5) handle = OdDxfInput::handle(q);
          if (q.code == 3) {
            key = OdDxfInput::text(q);
            haveKey = true;
          }
          if ((q.code == 350 || q.code == 360) && haveKey) {
            d.entries.emplace_back(key, OdDxfInput::handle(q));
            haveKey = false;
          }
        }
        // Handle 0 marks an object without one, which nothing could look up. Leaving it out also
        // lets rootDictionary use 0 for "not found yet".
        if (handle != 0) {
          if (m_out.rootDictionary == 0) m_out.rootDictionary = handle;
          m_out.dictionaries[handle] = std::move(d);
        }
      } else if (isRecord(p, "IMAGEDEF")) {
        OdUInt64 handle = 0;
        ParsedImageDef d;
        for (std::size_t k = i + 1; k < next; ++k) {
          const OdDxfPair& q = m_in.at(k);
          switch (q.code) {
            case 5: handle = OdDxfInput::handle(q); break;
            case 1: d.file = OdDxfInput::text(q); break;
            case 10: d.size.x = OdDxfInput::real(q); break;
            case 20: d.size.y = OdDxfInput::real(q); break;
            case 11: d.resolution.x = OdDxfInput::real(q); break;
            case 21: d.resolution.y = OdDxfInput::real(q); break;
            case 281: d.units = OdDxfInput::integer(q); break;
            default: break;
          }
        }
        // When two definitions carry the same handle, the later one replaces the earlier.
        if (handle != 0) m_out.imageDefs[handle] = d;
      } else if (isRecord(p, "MLEADERSTYLE")) {
        m_out.mleaderStyles.push_back(oddxf::parseMLeaderStyle(m_in, i + 1, next));
      }
      i = next;
    }
  }

  // Used for the entities section and for block contents alike. parseEntity moves k past the
  // entity and whatever parts belong to it.
  void entities(std::size_t i, std::size_t end, std::vector<ParsedEntity>& out) {
    while (i < end) {
      if (m_in.at(i).code != 0) OdDxfInput::fail(m_in.at(i), "an entity is expected");
      std::size_t k = i;
      ParsedEntity e = oddxf::parseEntity(m_in, k, m_warnings);
      // At least one pair is consumed on each turn, so the loop ends even if k did not move, and i
      // is held at end if parseEntity read beyond the range.
      i = std::min(std::max(k, i + 1), end);
      out.push_back(std::move(e));
    }
  }

  const OdDxfInput& m_in;
  std::vector<OdString>& m_warnings;
  Parsed m_out;
};

// Puts what was parsed into the database.
class Filler {
public:
  Filler(OdDbDatabase* db, OdDxfReader::Report& report) : m_db(db), m_report(report) {}

  // The order matters. Linetypes come before layers, which look them up, and the tables and blocks
  // exist before any entity is appended.
  void run(Parsed& parsed) {
    m_parsed = &parsed;
    for (const ParsedLinetype& t : parsed.linetypes) addLinetype(t);
    for (const ParsedStyle& s : parsed.styles) addStyle(s);
    for (const ParsedLayer& l : parsed.layers) addLayer(l);
    for (const ParsedDimStyle& d : parsed.dimStyles) addDimStyle(d);
    if (parsed.insUnits >= 0 && parsed.insUnits <= 20) m_db->setINSUNITS(static_cast<OdDb::UnitsValue>(parsed.insUnits));
    // Blocks first by name, so that references between them resolve in any order.
    OdDbBlockTablePtr table = OdDbBlockTable::cast(m_db->getBlockTableId().openObject(OdDb::kForWrite));
    // Blocks are created empty in the loop below and remembered here, then filled in a second
    // pass. That way a block can refer to one defined later in the file.
    std::vector<std::pair<ParsedBlock*, OdDbObjectId>> filled;
    std::vector<ParsedEntity*> paperEntities;
    // The blocks of dimensions read as dimensions are made again from them.
    std::set<std::u16string> rebuilt;
    const auto noteRebuilt = [&](const std::vector<ParsedEntity>& list) {
      // A dimension that was read as a plain block reference is not of this kind, so the block it
      // draws with is kept.
      for (const ParsedEntity& e : list)
        if (!e.entity.isNull() && e.entity->isKindOf(OdDbDimension::desc())) rebuilt.insert(key(e.blockName));
    };
    noteRebuilt(parsed.entities);
    for (const ParsedBlock& b : parsed.blocks) noteRebuilt(b.entities);
    for (ParsedBlock& b : parsed.blocks) {
      // Files that keep the sheet's entities in its block rather than in the entities section.
      if (b.name.iCompare(u"*Paper_Space") == 0) {
        // These go to the paper space whatever their own paperSpace flag says. They are held back
        // until the named blocks are filled, since they may refer to them.
        for (ParsedEntity& e : b.entities) paperEntities.push_back(&e);
        continue;
      }
      // The contents of this block are not used; the model's entities are taken from the entities
      // section.
      if (b.name.iCompare(u"*Model_Space") == 0) continue;
      if (rebuilt.count(key(b.name))) continue;
      OdString name = b.name;
      // An anonymous block takes the next free name of its kind; a named one is the drawing's.
      if (name.getLength() > 1 && name[0] == u'*' && !table->getAt(name).isNull()) {
        // The prefix is the star and the letter of the kind. If "*U3" is taken, "*U1", "*U2" and
        // so on are tried until one is free.
        const std::string prefix = name.toUtf8().substr(0, 2);
        for (int n = 1; !table->getAt(name).isNull(); ++n) name = OdString::fromUtf8(prefix + std::to_string(n));
      }
      const OdDbObjectId existing = table->getAt(name);
      if (!existing.isNull()) {
        // References to the name then use the drawing's block. This also covers a file that
        // defines a name twice: the first definition is already in the table, so the second is
        // reported and left out.
        m_blocks[key(b.name)] = existing;
        m_blockByHandle[b.recordHandle] = existing;
        warn("DXF: the drawing already has a block \"" + b.name.toUtf8() + "\"; the file's definition is not read");
        continue;
      }
      // The block gets no entry in m_blocks, so each reference to it is later skipped with a
      // warning of its own.
      if (!OdDbSymbolTableRecord::isValidName(b.name)) {
        warn("DXF: the block name \"" + b.name.toUtf8() + "\" is not valid; the block is not read");
        continue;
      }
      OdDbBlockTableRecordPtr rec = OdDbBlockTableRecord::createObject();
      rec->setName(name);
      rec->setOrigin(b.origin);
      if (!b.path.isEmpty()) rec->setPathName(b.path);
      const OdDbObjectId id = table->add(rec);
      // Stored under the file's name, not the possibly renamed one, because the references in the
      // file still use the former.
      m_blocks[key(b.name)] = id;
      // Blocks without a handle share the entry for 0, which byHandle does not look up.
      m_blockByHandle[b.recordHandle] = id;
      filled.emplace_back(&b, id);
    }
    table.release();
    // Must follow the blocks, which the styles may name by handle, and come before the entities,
    // because resolve looks up the styles of multileaders here.
    m_mleaderStyles = oddxf::addMLeaderStyles(m_db, parsed.mleaderStyles, dictionaryNames(u"ACAD_MLEADERSTYLE"),
                                              [this](OdUInt64 h) { return byHandle(m_blockByHandle, h); },
                                              m_report.warnings);
    for (auto& [b, id] : filled) {
      for (ParsedEntity& e : b->entities) append(id, e);
    }
    for (ParsedEntity* e : paperEntities) append(m_db->getPaperSpaceId(), *e);
    for (ParsedEntity& e : parsed.entities) append(e.paperSpace ? m_db->getPaperSpaceId() : m_db->getModelSpaceId(), e);
  }

private:
  // Folds only the letters a to z to upper case, so "Door" and "DOOR" give the same key while
  // other characters must match exactly.
  static std::u16string key(const OdString& name) {
    std::u16string k(name.c_str());
    for (char16_t& c : k) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return k;
  }
  void warn(const std::string& text) { m_report.warnings.push_back(OdString::fromUtf8(text)); }

  void addLinetype(const ParsedLinetype& t) {
    OdDbLinetypeTablePtr table = OdDbLinetypeTable::cast(m_db->getLinetypeTableId().openObject(OdDb::kForWrite));
    // A linetype the drawing already has stays as it is, whatever the file says; the same holds
    // for dimension styles and text styles below.
    if (table->has(t.name) || !OdDbSymbolTableRecord::isValidName(t.name)) return;
    OdDbLinetypeTableRecordPtr rec = OdDbLinetypeTableRecord::createObject();
    rec->setName(t.name);
    rec->setComments(t.comments);
    // The count is set first, since the loop then assigns dashes by index.
    rec->setNumDashes(static_cast<int>(t.dashes.size()));
    for (std::size_t k = 0; k < t.dashes.size(); ++k) rec->setDashLengthAt(static_cast<int>(k), t.dashes[k]);
    rec->setPatternLength(t.length);
    table->add(rec);
  }

  void addDimStyle(const ParsedDimStyle& d) {
    OdDbDimStyleTablePtr table = OdDbDimStyleTable::cast(m_db->getDimStyleTableId().openObject(OdDb::kForWrite));
    if (table->has(d.name) || !OdDbSymbolTableRecord::isValidName(d.name)) return;
    OdDbDimStyleTableRecordPtr rec = OdDbDimStyleTableRecord::createObject();
    rec->setName(d.name);
    // Starts from the full defaults for the database's measurement system and lays over them only
    // the variables whose mask bits are set. A style that gives two variables takes the rest from
    // the defaults.
    OdDbDimVars vars = OdDbDimVars::defaults(m_db->getMEASUREMENT());
    odDbCopyDimVars(d.vars, vars, d.mask);
    // The text style of a dimension style is a handle in the file and is not read, so Standard is
    // used.
    vars.dimtxsty = m_db->getTextStyleStandardId();
    rec->setDimVars(vars);
    table->add(rec);
  }

  void addStyle(const ParsedStyle& s) {
    OdDbTextStyleTablePtr table = OdDbTextStyleTable::cast(m_db->getTextStyleTableId().openObject(OdDb::kForWrite));
    if (table->has(s.name) || !OdDbSymbolTableRecord::isValidName(s.name)) return;
    OdDbTextStyleTableRecordPtr rec = OdDbTextStyleTableRecord::createObject();
    rec->setName(s.name);
    rec->setFileName(s.file);
    rec->setBigFontFileName(s.bigFont);
    // A negative height, or a width factor of zero or less below, is passed over and the new
    // record keeps its own value.
    if (s.size >= 0.0) rec->setTextSize(s.size);
    if (s.xscale > 0.0) rec->setXScale(s.xscale);
    rec->setObliquingAngle(s.oblique);
    if (!s.typeface.isEmpty()) rec->setFont(s.typeface, false, false, 0, 34);
    table->add(rec);
  }

  // Returns an id in each case: the existing layer of that name, layer 0 when the name is not
  // valid, or the new layer.
  OdDbObjectId addLayer(const ParsedLayer& l) {
    OdDbLayerTablePtr table = OdDbLayerTable::cast(m_db->getLayerTableId().openObject(OdDb::kForWrite));
    if (const OdDbObjectId id = table->getAt(l.name); !id.isNull()) return id;
    if (!OdDbSymbolTableRecord::isValidName(l.name)) return m_db->getLayerZeroId();
    OdDbLayerTableRecordPtr rec = OdDbLayerTableRecord::createObject();
    rec->setName(l.name);
    // A colour the file did not give, or gave out of range, leaves the record's own default in
    // place.
    if (l.color.isByColor() || l.color.isByACI()) rec->setColor(l.color);
    rec->setIsOff(l.off);
    rec->setIsFrozen(l.frozen);
    rec->setIsLocked(l.locked);
    if (l.lineWeight >= -3 && l.lineWeight <= 211) rec->setLineWeight(static_cast<OdDb::LineWeight>(l.lineWeight));
    const OdDbObjectId lt = linetypeId(l.linetype);
    // A linetype the file names but does not define is replaced by Continuous, here without a
    // warning.
    rec->setLinetypeObjectId(lt.isNull() ? m_db->getLinetypeContinuousId() : lt);
    return table->add(rec);
  }

  OdDbObjectId layerId(const OdString& name) {
    // A layer the file uses but does not list is made with the defaults.
    ParsedLayer l;
    // The values below matter only if the layer is missing, because addLayer returns an existing
    // one before looking at them.
    l.name = name.isEmpty() ? OdString(u"0") : name;
    l.color.setColorIndex(7);
    return addLayer(l);
  }

  // An empty name means ByLayer. A null id means that the name is unknown, and the callers then
  // choose Continuous themselves.
  OdDbObjectId linetypeId(const OdString& name) {
    if (name.isEmpty() || name.iCompare(u"ByLayer") == 0) return m_db->getLinetypeByLayerId();
    if (name.iCompare(u"ByBlock") == 0) return m_db->getLinetypeByBlockId();
    OdDbLinetypeTablePtr table = OdDbLinetypeTable::cast(m_db->getLinetypeTableId().openObject());
    return table->getAt(name);
  }

  // Finishes one parsed entity and adds it to the block ownerId. Whatever can reject it, a missing
  // block or an unplaceable image, is tested before the owner is opened, so a rejected entity
  // counts as skipped and leaves nothing in the block.
  void append(const OdDbObjectId& ownerId, ParsedEntity& pe) {
    if (pe.entity.isNull()) {
      ++m_report.entitiesSkipped;
      return;
    }
    OdDbBlockReferencePtr ref = OdDbBlockReference::cast(pe.entity);
    if (!ref.isNull()) {
      const auto it = m_blocks.find(key(pe.blockName));
      if (it == m_blocks.end()) {
        warn("DXF: a reference to the unknown block \"" + pe.blockName.toUtf8() + "\" is not read");
        ++m_report.entitiesSkipped;
        return;
      }
      ref->setBlockTableRecord(it->second);
    }
    if (pe.image && !placeImage(pe)) {
      ++m_report.entitiesSkipped;
      return;
    }
    resolve(pe);
    OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(ownerId.openObject(OdDb::kForWrite));
    const OdDbObjectId appended = owner->appendOdDbEntity(pe.entity);
    // Recorded after appending, so that a multileader read later can find this entity by its
    // handle. One that comes earlier in the order of filling cannot.
    if (pe.handle != 0) m_entities[pe.handle] = appended;
    ++m_report.entitiesRead;
    if (!ref.isNull()) {
      // Attributes follow once the reference itself is in the database. Parts that are not
      // attributes are ignored and are not counted.
      for (ParsedEntity& a : pe.attributes) {
        OdDbAttributePtr attr = OdDbAttribute::cast(a.entity);
        if (attr.isNull()) continue;
        resolve(a);
        ref->appendAttribute(attr);
      }
    }
    if (OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::cast(pe.entity); !mesh.isNull()) {
      // Parts are added in file order, so a face can only use vertices that came before it.
      for (ParsedEntity& part : pe.attributes) {
        resolve(part);
        if (OdDbPolyFaceMeshVertexPtr v = OdDbPolyFaceMeshVertex::cast(part.entity); !v.isNull()) {
          mesh->appendVertex(v);
        } else if (OdDbFaceRecordPtr f = OdDbFaceRecord::cast(part.entity); !f.isNull()) {
          // A face naming a vertex the mesh lacks is damage in the file: left out, not fatal.
          try {
            mesh->appendFaceRecord(f);
          } catch (const OdError&) {
            warn("DXF: a polyface face record naming a missing vertex is not read");
          }
        }
      }
    }
  }

  // The image's definition (made once per definition of the file) and its orientation, which
  // needs the size in pixels. False, with a warning, when the image cannot be placed.
  bool placeImage(ParsedEntity& pe) {
    const oddxf::ParsedImage& img = *pe.image;
    const auto def = m_parsed->imageDefs.find(img.defHandle);
    if (def == m_parsed->imageDefs.end()) {
      warn("DXF: an image without its definition is not read");
      return false;
    }
    // The lookup inserts a null id on first use, which is the sign that the definition has still
    // to be made. Further images with the same handle share it.
    OdDbObjectId defId = m_imageDefs[img.defHandle];
    if (defId.isNull()) {
      defId = addImageDef(img.defHandle, def->second, img.size);
      m_imageDefs[img.defHandle] = defId;
    }
    OdGeVector2d size = img.size;
    // The image's own size comes first and the definition's is the fallback. Writing the test as a
    // negated "greater than zero" makes a NaN count as missing too.
    if (!(size.x > 0.0 && size.y > 0.0)) size = def->second.size;
    OdDbRasterImagePtr image = OdDbRasterImage::cast(pe.entity);
    if (!(size.x > 0.0 && size.y > 0.0) ||
        image->setOrientation(img.origin, img.uPixel * size.x, img.vPixel * size.y) != eOk) {
      warn("DXF: an image without a size or with a degenerate orientation is not read");
      return false;
    }
    image->setImageDefId(defId);
    return true;
  }

  // Where the DXF keeps the definition's name: its key in "ACAD_IMAGE_DICT".
  OdString imageDefKey(OdUInt64 defHandle) const {
    // Goes through two dictionaries: the root gives the handle of the image dictionary, whose
    // entries are searched for defHandle. An empty result means that some step found nothing, and
    // the caller makes up a name.
    const auto root = m_parsed->dictionaries.find(m_parsed->rootDictionary);
    if (root == m_parsed->dictionaries.end()) return OdString();
    for (const auto& [key, handle] : root->second.entries) {
      if (key.iCompare(u"ACAD_IMAGE_DICT") != 0) continue;
      const auto dict = m_parsed->dictionaries.find(handle);
      if (dict == m_parsed->dictionaries.end()) break;
      for (const auto& [name, h] : dict->second.entries) {
        if (h == defHandle) return name;
      }
    }
    return OdString();
  }

  OdDbObjectId addImageDef(OdUInt64 defHandle, const ParsedImageDef& d, const OdGeVector2d& imageSize) {
    OdString name = imageDefKey(defHandle);
    if (name.isEmpty()) {
      // No entry names it: the file's base name, as the definition is known to the user.
      const std::string file = d.file.toUtf8();
      // Both kinds of slash are accepted, as the path may come from another system.
      // "C:\img\plan.v2.png" gives "plan.v2"; a leading dot is not taken for an extension, so
      // ".png" stays whole.
      const std::size_t slash = file.find_last_of("/\\");
      std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
      if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
      name = OdString::fromUtf8(base.empty() ? std::string("Image") : base);
    }
    OdDbDictionaryPtr dict =
        OdDbDictionary::cast(OdDbRasterImageDef::createImageDictionary(m_db).openObject(OdDb::kForWrite));
    // A definition of the drawing keeps its name; the file's takes the next free one.
    const OdString base = name;
    // With "plan" taken, the names tried are "plan_2", "plan_3" and so on. The suffix is added to
    // the original name each time, not to the last attempt.
    for (int n = 2; dict->has(name); ++n) name = OdString::fromUtf8(base.toUtf8() + "_" + std::to_string(n));
    OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
    def->setSourceFileName(d.file);
    // If the definition lacks a usable size, the one recorded with the first image that refers to
    // it is used.
    def->setImageSize(d.size.x > 0.0 && d.size.y > 0.0 ? d.size : imageSize);
    // The format's units: 2 centimetres, 5 inches, anything else none.
    if (d.units == 2 || d.units == 5) {
      def->setResolutionUnits(d.units == 2 ? OdDbRasterImageDef::kCentimeter : OdDbRasterImageDef::kInch);
      // A resolution means nothing without a unit, so it is passed on only in this branch and only
      // when both parts are positive.
      if (d.resolution.x > 0.0 && d.resolution.y > 0.0) def->setResolutionMMPerPixel(d.resolution);
    }
    return dict->setAt(name, def);
  }

  static OdDbObjectId byHandle(const std::map<OdUInt64, OdDbObjectId>& ids, OdUInt64 handle) {
    // Handle 0 means "no reference" and gives a null id, even if the map happens to have an entry
    // for 0.
    const auto it = handle == 0 ? ids.end() : ids.find(handle);
    return it == ids.end() ? OdDbObjectId() : it->second;
  }

  // The keys of a dictionary under the named-objects dictionary, by the file's handles of their
  // objects.
  std::map<OdUInt64, OdString> dictionaryNames(const OdString& name) const {
    std::map<OdUInt64, OdString> names;
    const auto root = m_parsed->dictionaries.find(m_parsed->rootDictionary);
    if (root == m_parsed->dictionaries.end()) return names;
    for (const auto& [key, handle] : root->second.entries) {
      if (key.iCompare(name) != 0) continue;
      const auto dict = m_parsed->dictionaries.find(handle);
      if (dict == m_parsed->dictionaries.end()) break;
      // If two keys lead to the same object, emplace keeps the first.
      for (const auto& [entry, h] : dict->second.entries) names.emplace(h, entry);
    }
    return names;
  }

  // Replaces the names an entity was parsed with by ids of the database. It runs before the entity
  // is appended, and for attributes and mesh parts as well. It may add a layer to the drawing
  // through layerId.
  void resolve(ParsedEntity& pe) {
    if (pe.legendRefs) {
      oddxf::resolveLegendRefs(
          pe, [this](OdUInt64 h) { return byHandle(m_mleaderStyles, h); },
          [this](OdUInt64 h) { return byHandle(m_blockByHandle, h); },
          [this](OdUInt64 h) { return byHandle(m_entities, h); });
    }
    pe.entity->setLayer(layerId(pe.layer));
    const OdDbObjectId lt = linetypeId(pe.linetype);
    if (lt.isNull()) {
      warn("DXF: the unknown linetype \"" + pe.linetype.toUtf8() + "\" is drawn continuous");
      pe.entity->setLinetype(m_db->getLinetypeContinuousId());
    } else {
      pe.entity->setLinetype(lt);
    }
    if (OdDbDimensionPtr dim = OdDbDimension::cast(pe.entity); !dim.isNull()) {
      OdDbDimStyleTablePtr styles = OdDbDimStyleTable::cast(m_db->getDimStyleTableId().openObject());
      const OdDbObjectId style = pe.dimStyle.isEmpty() ? OdDbObjectId() : styles->getAt(pe.dimStyle);
      // An unnamed or unknown style falls back to Standard. The dimension's own values are set
      // after the style and, as the mask tells, only for the variables the file overrode.
      dim->setDimensionStyle(style.isNull() ? m_db->getDimStyleStandardId() : style);
      dim->setOwnDimVars(pe.dimVars, pe.dimVarsMask);
    }
    if (OdDbTextPtr text = OdDbText::cast(pe.entity); !text.isNull()) {
      OdDbTextStyleTablePtr styles = OdDbTextStyleTable::cast(m_db->getTextStyleTableId().openObject());
      const OdDbObjectId style = pe.textStyle.isEmpty() ? OdDbObjectId() : styles->getAt(pe.textStyle);
      text->setTextStyle(style.isNull() ? m_db->getTextStyleStandardId() : style);
    }
  }

  OdDbDatabase* m_db;
  OdDxfReader::Report& m_report;
  // Keyed by the folded name from the file. The value may be a new block, a renamed one or one the
  // drawing already had.
  std::map<std::u16string, OdDbObjectId> m_blocks;
  // Set by run and valid only while it runs; the image and dictionary lookups read through it.
  Parsed* m_parsed = nullptr;
  std::map<OdUInt64, OdDbObjectId> m_imageDefs;  // by the file's handle
  // By the file's handles: blocks by their records', multileader styles, entities read so far.
  std::map<OdUInt64, OdDbObjectId> m_blockByHandle, m_mleaderStyles, m_entities;
};

// The same warning many times over says no more than once with a count.
void collapseWarnings(std::vector<OdString>& warnings) {
  std::vector<OdString> out;
  // Maps a text to its index in out, and counts runs parallel to out. The first occurrence fixes
  // the position, so the order of the warnings is kept; three equal ones become a single line
  // ending in " (3 times)".
  std::map<std::u16string, std::size_t> seen;
  std::vector<int> counts;
  for (const OdString& w : warnings) {
    const auto [it, fresh] = seen.emplace(std::u16string(w.c_str()), out.size());
    if (fresh) {
      out.push_back(w);
      counts.push_back(1);
    } else {
      ++counts[it->second];
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (counts[i] > 1) out[i] = OdString::fromUtf8(out[i].toUtf8() + " (" + std::to_string(counts[i]) + " times)");
  }
  warnings = std::move(out);
}

}  // namespace

// A null data pointer is accepted only with size 0. Empty input has no EOF marker, so it ends in
// an error and not in an empty drawing.
void OdDxfReader::read(OdDbDatabase* pDb, const char* data, std::size_t size, Report* pReport) {
  if (!pDb) throw OdError(eNoDatabase);
  if (!data && size) throw OdError(eInvalidInput);
  Report local;
  // The second phase always has a report to write to, even if the caller passed none. Counts and
  // warnings are added to what a passed report already holds.
  Report& report = pReport ? *pReport : local;
  const OdDxfInput input(data ? data : "", size);
  std::vector<OdString> warnings;
  // If this throws, the caller's report is still unchanged, because the warnings of parsing are
  // kept in a local list until the end.
  Parsed parsed = Parser(input, warnings).run();
  // The database changes only now, in one transaction that a failure rolls back.
  pDb->startTransaction();
  try {
    Filler(pDb, report).run(parsed);
  } catch (...) {
    // Undoes what was filled in so far and passes the error on unchanged. Counts and warnings that
    // Filler already wrote to the report remain there.
    pDb->abortTransaction();
    throw;
  }
  pDb->endTransaction();
  // Warnings from parsing go in front, and the merging comes last so that it covers both phases.
  report.warnings.insert(report.warnings.begin(), warnings.begin(), warnings.end());
  collapseWarnings(report.warnings);
}

void OdDxfReader::readFile(OdDbDatabase* pDb, const OdString& path, Report* pReport) {
  OdRdFileBuf file(path);
  const OdUInt64 n = file.length();
  // The limit also keeps the conversion to 32 bits below lossless, since 2147483648, the largest
  // size allowed, still fits an unsigned 32-bit number.
  if (n > kMaxDxfFileSize) throw OdError(eOutOfMemory, "DXF: the file is too large");
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (n) file.getBytes(bytes.data(), static_cast<OdUInt32>(n));
  read(pDb, bytes.data(), bytes.size(), pReport);
}
