/*
 * Turns a database into DXF text through a Writer that lives for one call. Handles for everything
 * the database does not hold are reserved first, because the tables name blocks whose bodies are
 * written only later. The sections after the header are then written in file order into one output
 * buffer, and the header is written last and put in front. The public functions build on each
 * other: the text, the text put into a stream in pieces, and a stream opened on a path. Entities
 * that cannot be written are counted on the way and reported after the objects section.
 */
#include "od/dxf/OdDxfWriter.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "od/base/OdError.h"
#include "od/db/OdDbAtomicFileStream.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDimStyleTableRecord.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbRegAppTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/dxf/OdDxfDimensionWriter.h"
#include "od/dxf/OdDxfLegendWriter.h"
#include "od/dxf/OdDxfWriterImpl.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/rx/OdRxClass.h"
#include "win/WinDebugOutput.h"

namespace {

using oddxf::RecordNames;

// Packs the colour as 0xRRGGBB for group 420: red 255, green 128, blue 0 gives 16711680 + 32768 =
// 16744448. Red and green are widened before the shift.
OdInt64 rgbOf(const OdCmEntityColor& c) {
  return (OdInt64(c.red()) << 16) | (OdInt64(c.green()) << 8) | c.blue();
}

// An instance is good for one run: run() appends to the block lists and moves m_next on without
// resetting either.
class Writer {
public:
  // Made-up handles start at the database's own seed, so they cannot meet a handle already given
  // out. pDb is dereferenced here and must not be null; OdDxfWriter::write checks it first.
  Writer(const OdDbDatabase* pDb, int precision) : m_db(pDb), m_out(precision), m_next(pDb->handseed().value()) {}

  std::string run() {
    // Handles of the objects the file has and the database does not keep.
    m_viewTable = newHandle();
    // The VIEW and UCS tables are written empty but still need a handle each.
    m_ucsTable = newHandle();
    // The three block lists grow together and share one index. An id gets its BLOCK and ENDBLK
    // handles even if its record does not open later, so the index stays right in writeBlocks.
    for (const OdDbObjectId& id : tableRecords(m_db->getBlockTableId())) {
      m_blockBegin.push_back(newHandle());
      m_blockEnd.push_back(newHandle());
      m_blockIds.push_back(id);
    }
    // Both collections must be complete before writeTables, which puts their number into the head
    // of the BLOCK_RECORD table and lists their records.
    m_legend.collect(m_db, [this] { return newHandle(); });
    // Reads m_blockIds, so it has to follow the loop above.
    m_dimBlocks.collect(m_blockIds, [this] { return newHandle(); });
    // The extra APPID record is needed only when dimension blocks are made up and the database
    // does not register the name itself. Otherwise m_acadAppId stays 0 and no record is added.
    if (!m_dimBlocks.all().empty() && !hasAcadAppId()) m_acadAppId = newHandle();
    // The header goes first in the file but is written last: the handle seed in it must lie
    // above every handle made up while writing the rest.
    writeClasses();
    writeTables();
    writeBlocks();
    writeEntities();
    writeObjects();
    m_out.str(0, "EOF");
    // Taking the body leaves the output empty for the header; the second take() must return the
    // header alone.
    std::string body = m_out.take();
    writeHeader();
    return m_out.take() + body;
  }

private:
  // m_next is one above the last handle given out: with a seed of 500, three calls return 500, 501
  // and 502, and $HANDSEED becomes 503 if nothing else asks.
  OdUInt64 newHandle() { return m_next++; }

  // A table that does not open gives an empty list, so callers can loop without a check of their
  // own.
  static OdDbObjectIdArray tableRecords(const OdDbObjectId& tableId) {
    OdDbSymbolTablePtr table = OdDbSymbolTable::cast(tableId.openObject());
    if (table.isNull()) return OdDbObjectIdArray();
    return table->recordIds();
  }

  void section(const char* name) {
    m_out.str(0, "SECTION");
    m_out.str(2, name);
  }
  void endSection() { m_out.str(0, "ENDSEC"); }

  // Each variable is a group 9 with its name followed by its value, whose group code depends on
  // the variable. Nothing may call newHandle() after this, or the seed written at the end would be
  // too low.
  void writeHeader() {
    section("HEADER");
    m_out.str(9, "$ACADVER");
    m_out.str(1, "AC1024");
    m_out.str(9, "$ACADMAINTVER");
    m_out.integer(70, 6);
    m_out.str(9, "$DWGCODEPAGE");
    m_out.str(3, "ANSI_1252");
    m_out.str(9, "$INSBASE");
    m_out.point(10, OdGePoint3d::kOrigin);
    const OdGePoint2d limMin = m_db->getLIMMIN(), limMax = m_db->getLIMMAX();
    m_out.str(9, "$LIMMIN");
    m_out.point2d(10, limMin);
    m_out.str(9, "$LIMMAX");
    m_out.point2d(10, limMax);
    m_out.str(9, "$LIMCHECK");
    m_out.integer(70, m_db->getLIMCHECK() ? 1 : 0);
    m_out.str(9, "$TILEMODE");
    m_out.integer(70, m_db->getTILEMODE() ? 1 : 0);
    m_out.str(9, "$CLAYER");
    // The fallbacks here and below keep the header naming a layer or style when the database's
    // current one is null or does not open.
    m_out.str(8, m_names.nameOf(m_db->getCLAYER(), u"0"));
    m_out.str(9, "$TEXTSTYLE");
    m_out.str(7, m_names.nameOf(m_db->getTEXTSTYLE(), u"Standard"));
    m_out.str(9, "$DIMSTYLE");
    m_out.str(2, m_names.nameOf(m_db->getDIMSTYLE(), u"Standard"));
    m_out.str(9, "$ANGBASE");
    m_out.real(50, oddxf::radToDeg(m_db->getANGBASE()));
    m_out.str(9, "$LWDISPLAY");
    m_out.integer(290, m_db->getLWDISPLAY() ? 1 : 0);
    m_out.str(9, "$UCSORG");
    m_out.point(10, m_db->getUCSORG());
    m_out.str(9, "$UCSXDIR");
    m_out.point(10, m_db->getUCSXDIR());
    m_out.str(9, "$UCSYDIR");
    m_out.point(10, m_db->getUCSYDIR());
    m_out.str(9, "$MEASUREMENT");
    m_out.integer(70, m_db->getMEASUREMENT());
    m_out.str(9, "$INSUNITS");
    m_out.integer(70, m_db->getINSUNITS());
    m_out.str(9, "$HANDSEED");
    m_out.handle(5, m_next);
    endSection();
  }

  // Images and their definitions are classes of the format rather than built-in types.
  void writeClasses() {
    section("CLASSES");
    const struct {
      const char* dxf;
      const char* cpp;
      int flags;
      bool entity;
    } kClasses[] = {{"IMAGE", "AcDbRasterImage", 127, true},        {"IMAGEDEF", "AcDbRasterImageDef", 0, false},
                    {"MULTILEADER", "AcDbMLeader", 1025, true},     {"MLEADERSTYLE", "AcDbMLeaderStyle", 4095, false},
                    {"ACAD_TABLE", "AcDbTable", 1025, true},        {"TABLESTYLE", "AcDbTableStyle", 4095, false}};
    // All six classes are declared whether or not the drawing uses them. Group 281 is 1 for
    // classes that are entities and 0 for those that live in the objects section.
    for (const auto& c : kClasses) {
      m_out.str(0, "CLASS");
      m_out.str(1, c.dxf);
      m_out.str(2, c.cpp);
      m_out.str(3, "ISM");
      m_out.integer(90, c.flags);
      m_out.integer(91, 0);
      m_out.integer(280, 0);
      m_out.integer(281, c.entity ? 1 : 0);
    }
    endSection();
  }

  // Opens a table and must be matched by tableEnd(). The owner is written as 0, since a table
  // belongs to no other object, and a dimension style table carries a second subclass marker after
  // the count.
  void tableStart(const char* name, const OdUInt64 handle, int count, bool dimStyle = false) {
    m_out.str(0, "TABLE");
    m_out.str(2, name);
    m_out.handle(5, handle);
    m_out.handle(330, 0);
    m_out.str(100, "AcDbSymbolTable");
    m_out.integer(70, count);
    if (dimStyle) {
      m_out.str(100, "AcDbDimStyleTable");
      m_out.integer(71, 0);
    }
  }
  void tableEnd() { m_out.str(0, "ENDTAB"); }

  // Writes the groups that symbol table records have in common, up to the name; the caller goes on
  // with the flags in group 70. The handle code is a parameter because the format puts a DIMSTYLE
  // record's handle in group 105 instead of 5.
  void recordStart(const char* type, const OdDbSymbolTableRecord* rec, const char* subclass, int handleCode = 5) {
    m_out.str(0, type);
    m_out.handle(handleCode, rec->getDbHandle());
    m_out.handle(330, rec->ownerId().getHandle());
    m_out.str(100, "AcDbSymbolTableRecord");
    m_out.str(100, subclass);
    m_out.str(2, rec->getName());
  }

  // extra: records the writer makes up, written after the database's by writeExtra.
  template <class Rec, class Body>
  void table(const char* name, const OdDbObjectId& tableId, Body body, bool dimStyle = false, int extra = 0,
             const std::function<void()>& writeExtra = {}) {
    // The count goes out before any record does, so extra has to equal the number of records
    // writeExtra writes: 12 records in the database and 2 made up give 14.
    const OdDbObjectIdArray ids = tableRecords(tableId);
    tableStart(name, tableId.getHandle().value(), static_cast<int>(ids.size()) + extra, dimStyle);
    for (const OdDbObjectId& id : ids) {
      OdSmartPtr<Rec> rec = Rec::cast(id.openObject());
      // body can rely on a record that is open and of the right class.
      if (!rec.isNull()) body(rec.get());
    }
    // With extra at 0 the callback is not run, which is how the APPID table leaves out its made-up
    // record.
    if (writeExtra && extra > 0) writeExtra();
    tableEnd();
  }

  // Dimensions' extended data names the application "ACAD", which the file must list.
  bool hasAcadAppId() const {
    // The comparison ignores case, so a registered "acad" counts and no second record is made up.
    for (const OdDbObjectId& id : tableRecords(m_db->getRegAppTableId())) {
      OdDbSymbolTableRecordPtr r = OdDbSymbolTableRecord::cast(id.openObject());
      if (!r.isNull() && r->getName().iCompare(u"ACAD") == 0) return true;
    }
    return false;
  }

  void writeTables() {
    section("TABLES");
    table<OdDbViewportTableRecord>("VPORT", m_db->getViewportTableId(), [&](const OdDbViewportTableRecord* r) {
      recordStart("VPORT", r, "AcDbViewportTableRecord");
      m_out.integer(70, 0);
      m_out.point2d(10, OdGePoint2d(0, 0));
      m_out.point2d(11, OdGePoint2d(1, 1));
      m_out.point2d(12, r->centerPoint());
      m_out.point2d(13, OdGePoint2d(0, 0));
      m_out.point2d(14, OdGePoint2d(r->snapIncrements().x, r->snapIncrements().y));
      m_out.point2d(15, OdGePoint2d(r->gridIncrements().x, r->gridIncrements().y));
      m_out.point(16, r->viewDirection());
      m_out.point(17, r->target());
      m_out.real(40, r->height());
      // The view's aspect ratio: 40 wide and 20 high gives 2. A height of 0 gives 1 instead of a
      // division by zero.
      m_out.real(41, r->height() > 0.0 ? r->width() / r->height() : 1.0);
      m_out.real(42, r->lensLength());
      m_out.real(43, 0.0);
      m_out.real(44, 0.0);
      m_out.real(50, 0.0);
      m_out.real(51, oddxf::radToDeg(r->viewTwist()));
      m_out.integer(71, r->perspectiveEnabled() ? 1 : 0);
      m_out.integer(72, r->circleSides());
      m_out.integer(73, 1);
      m_out.integer(74, 3);
      m_out.integer(75, r->snapEnabled() ? 1 : 0);
      m_out.integer(76, r->gridEnabled() ? 1 : 0);
      m_out.integer(77, 0);
      m_out.integer(78, 0);
      OdGePoint3d org;
      OdGeVector3d x, y;
      r->getUcs(org, x, y);
      m_out.point(110, org);
      m_out.point(111, x);
      m_out.point(112, y);
    });
    table<OdDbLinetypeTableRecord>("LTYPE", m_db->getLinetypeTableId(), [&](const OdDbLinetypeTableRecord* r) {
      recordStart("LTYPE", r, "AcDbLinetypeTableRecord");
      m_out.integer(70, 0);
      m_out.str(3, r->comments());
      m_out.integer(72, 65);
      // Group 73 announces how many 49 and 74 pairs follow, so it and the loop must use the same
      // number. A continuous linetype has 0 and writes no pair.
      m_out.integer(73, r->numDashes());
      m_out.real(40, r->patternLength());
      for (int i = 0; i < r->numDashes(); ++i) {
        m_out.real(49, r->dashLengthAt(i));
        m_out.integer(74, 0);
      }
    });
    table<OdDbLayerTableRecord>("LAYER", m_db->getLayerTableId(), [&](const OdDbLayerTableRecord* r) {
      recordStart("LAYER", r, "AcDbLayerTableRecord");
      // Bit 1 is frozen and bit 4 is locked, so a layer that is both gets 5.
      m_out.integer(70, (r->isFrozen() ? 1 : 0) | (r->isLocked() ? 4 : 0));
      const OdCmEntityColor c = r->color().entityColor();
      // Group 62 needs an index from 1 to 255, because its sign says whether the layer is off and
      // 0 has no sign. Other values, and colours that are not indexed, fall back to 7. An indexed
      // colour 1 on a layer that is off is written as -1; a true colour layer that is on gets 7
      // here and its real colour in group 420.
      OdInt64 index = c.isByACI() ? c.colorIndex() : 7;
      if (index <= 0 || index > 255) index = 7;
      m_out.integer(62, r->isOff() ? -index : index);
      if (c.isByColor()) m_out.integer(420, rgbOf(c));
      m_out.str(6, m_names.nameOf(r->linetypeObjectId(), u"Continuous"));
      m_out.integer(370, r->lineWeight());
      m_out.handle(390, 0);
    });
    table<OdDbTextStyleTableRecord>("STYLE", m_db->getTextStyleTableId(), [&](const OdDbTextStyleTableRecord* r) {
      recordStart("STYLE", r, "AcDbTextStyleTableRecord");
      m_out.integer(70, 0);
      m_out.real(40, r->textSize());
      // A width factor of 0 or less would collapse the text, so 1 is written instead.
      m_out.real(41, r->xScale() > 0.0 ? r->xScale() : 1.0);
      m_out.real(50, oddxf::radToDeg(r->obliquingAngle()));
      m_out.integer(71, 0);
      // Group 42 is the last height used. A style without a fixed height has text size 0 in group
      // 40, and then 2.5 stands in here.
      m_out.real(42, r->textSize() > 0.0 ? r->textSize() : 2.5);
      OdString typeface;
      bool bold = false, italic = false;
      int charset = 0, pitch = 0;
      r->font(typeface, bold, italic, charset, pitch);
      OdString file = r->fileName();
      // A style known only by its typeface names it as its font file, so readers find a font.
      if (file.isEmpty()) file = typeface.isEmpty() ? OdString(u"txt") : typeface;
      m_out.str(3, file);
      m_out.str(4, r->bigFontFileName());
    });
    tableStart("VIEW", m_viewTable, 0);
    tableEnd();
    tableStart("UCS", m_ucsTable, 0);
    tableEnd();
    table<OdDbRegAppTableRecord>(
        "APPID", m_db->getRegAppTableId(),
        [&](const OdDbRegAppTableRecord* r) {
          recordStart("APPID", r, "AcDbRegAppTableRecord");
          m_out.integer(70, 0);
        },
        false, m_acadAppId ? 1 : 0,
        [&] {
          // Repeats the groups recordStart writes, by hand, as there is no database record to read
          // them from. The owner is the database's own APPID table.
          m_out.str(0, "APPID");
          m_out.handle(5, m_acadAppId);
          m_out.handle(330, m_db->getRegAppTableId().getHandle());
          m_out.str(100, "AcDbSymbolTableRecord");
          m_out.str(100, "AcDbRegAppTableRecord");
          m_out.str(2, "ACAD");
          m_out.integer(70, 0);
        });
    table<OdDbDimStyleTableRecord>(
        "DIMSTYLE", m_db->getDimStyleTableId(),
        [&](const OdDbDimStyleTableRecord* r) {
          // This is the one table whose records use handle code 105.
          recordStart("DIMSTYLE", r, "AcDbDimStyleTableRecord", 105);
          m_out.integer(70, 0);
          oddxf::writeDimStyleVars(m_out, r->dimVars());
        },
        true);
    table<OdDbBlockTableRecord>(
        "BLOCK_RECORD", m_db->getBlockTableId(),
        [&](const OdDbBlockTableRecord* r) {
          recordStart("BLOCK_RECORD", r, "AcDbBlockTableRecord");
          m_out.handle(340, 0);
          m_out.integer(70, 0);
          m_out.integer(280, 1);
          m_out.integer(281, 0);
        },
        false, m_legend.count() + static_cast<int>(m_dimBlocks.all().size()), [&] {
          // Made-up records are owned by the database's block table like the real ones. The extra
          // count passed above is the sum of both kinds: 3 legend blocks and 5 dimension blocks
          // give 8.
          const OdUInt64 blockTable = m_db->getBlockTableId().getHandle().value();
          m_legend.writeBlockRecords(m_out, blockTable);
          for (const oddxf::DimBlock& b : m_dimBlocks.all()) oddxf::writeDimBlockRecord(m_out, b, blockTable);
        });
    endSection();
  }

  // Writes a block's entities in the block's order. The context is new for each block, but its
  // newHandle draws on the shared m_next, so handles made up in different blocks never coincide.
  void writeBlockEntities(const OdDbBlockTableRecord* block, bool paperSpace) {
    oddxf::EntityContext ctx{m_names, [this] { return newHandle(); }, paperSpace};
    ctx.legendBlocks = &m_legend;
    ctx.dimBlocks = &m_dimBlocks;
    for (const OdDbObjectId& id : block->entityIds()) {
      OdDbEntityPtr e = OdDbEntity::cast(id.openObject());
      if (e.isNull()) continue;
      // writeEntity writes nothing when it returns false, so skipping leaves no partial entity
      // behind. The counter counts entities while the set keeps each class name once.
      if (!oddxf::writeEntity(m_out, e, ctx)) {
        ++m_skipped;
        m_skippedClasses.insert(e->isA()->name().toUtf8());
      }
    }
  }

  void writeBlocks() {
    section("BLOCKS");
    for (std::size_t i = 0; i < m_blockIds.size(); ++i) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(m_blockIds[i].openObject());
      if (block.isNull()) continue;
      const bool model = m_blockIds[i] == m_db->getModelSpaceId();
      const bool paper = m_blockIds[i] == m_db->getPaperSpaceId();
      const OdString name = block->getName();
      m_out.str(0, "BLOCK");
      m_out.handle(5, m_blockBegin[i]);
      m_out.handle(330, block->getDbHandle());
      m_out.str(100, "AcDbEntity");
      // Group 67 marks the entry as lying in paper space; ENDBLK below has to repeat it.
      if (paper) m_out.integer(67, 1);
      m_out.str(8, "0");
      m_out.str(100, "AcDbBlockBegin");
      m_out.str(2, name);
      // The flags add up: 1 for an anonymous block, 2 for one with attribute definitions, 4 for an
      // external reference. An anonymous block with attributes gets 3. One attribute definition
      // settles bit 2, so the search stops at the first.
      int flags = block->isAnonymous() ? 1 : 0;
      if (block->isFromExternalReference()) flags |= 4;
      for (const OdDbObjectId& id : block->entityIds()) {
        if (OdDbObjectPtr o = id.openObject(); !o.isNull() && o->isKindOf(OdDbAttributeDefinition::desc())) {
          flags |= 2;
          break;
        }
      }
      m_out.integer(70, flags);
      m_out.point(10, block->origin());
      m_out.str(3, name);
      m_out.str(1, block->pathName());
      if (!block->comments().isEmpty()) m_out.str(4, block->comments());
      // Model and paper space entities go to the ENTITIES section; every other block carries
      // its own.
      if (!model && !paper && !block->isFromExternalReference()) writeBlockEntities(block, false);
      // Every BLOCK is closed, including the spaces and references that have nothing in between.
      m_out.str(0, "ENDBLK");
      m_out.handle(5, m_blockEnd[i]);
      m_out.handle(330, block->getDbHandle());
      m_out.str(100, "AcDbEntity");
      if (paper) m_out.integer(67, 1);
      m_out.str(8, "0");
      m_out.str(100, "AcDbBlockEnd");
    }
    // The BLOCK_RECORDs of these made-up blocks are already in the tables, so their bodies must
    // follow here under the handles reserved in run(). The context is shared by both kinds and
    // leaves legendBlocks null.
    oddxf::EntityContext ctx{m_names, [this] { return newHandle(); }, false};
    ctx.dimBlocks = &m_dimBlocks;
    m_legend.writeBlocks(m_out, ctx);
    for (const oddxf::DimBlock& b : m_dimBlocks.all()) oddxf::writeDimBlock(m_out, b, ctx);
    endSection();
  }

  // Model space goes first, then paper space, whose entities are written with the paper space flag
  // set in their context.
  void writeEntities() {
    section("ENTITIES");
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(m_db->getModelSpaceId().openObject());
    if (!ms.isNull()) writeBlockEntities(ms, false);
    OdDbBlockTableRecordPtr ps = OdDbBlockTableRecord::cast(m_db->getPaperSpaceId().openObject());
    if (!ps.isNull()) writeBlockEntities(ps, true);
    endSection();
  }

  // Dictionaries from the named-objects dictionary down; entries whose objects the writer does
  // not know are left out, so that no entry points at an object missing from the file.
  void writeDictionary(const OdDbDictionary* dict) {
    // Entries are sorted before anything is written: kept holds the lines of this dictionary in
    // their order, the other lists the objects to write after it. Objects cannot nest in the file,
    // so a child may start only when this dictionary is finished.
    std::vector<std::pair<OdString, OdDbObjectId>> kept;
    std::vector<OdDbDictionaryPtr> children;
    std::vector<OdDbRasterImageDefPtr> imageDefs;
    std::vector<OdDbObjectPtr> legendStyles;
    for (const auto& [key, id] : dict->entries()) {
      OdDbObjectPtr obj = id.openObject();
      if (OdDbDictionaryPtr child = OdDbDictionary::cast(obj); !child.isNull()) {
        children.push_back(child);
      } else if (OdDbRasterImageDefPtr def = OdDbRasterImageDef::cast(obj); !def.isNull()) {
        imageDefs.push_back(def);
      } else if (oddxf::isLegendObject(obj)) {
        legendStyles.push_back(obj);
      } else {
        // Skips the emplace below, so the entry disappears together with its object.
        continue;
      }
      kept.emplace_back(key, id);
    }
    m_out.str(0, "DICTIONARY");
    m_out.handle(5, dict->getDbHandle());
    m_out.handle(330, dict->ownerId().getHandle());
    m_out.str(100, "AcDbDictionary");
    m_out.integer(281, 1);
    for (const auto& [key, id] : kept) {
      m_out.str(3, key);
      m_out.handle(350, id.getHandle());
    }
    // The recursion writes a child with everything below it before the next child. A child whose
    // entries were all dropped is still written, as an empty dictionary, because its parent names
    // it.
    for (const OdDbDictionaryPtr& child : children) writeDictionary(child);
    for (const OdDbRasterImageDefPtr& def : imageDefs) writeImageDef(def);
    for (const OdDbObjectPtr& style : legendStyles) oddxf::writeLegendObject(m_out, style, m_names);
  }

  void writeImageDef(const OdDbRasterImageDef* def) {
    m_out.str(0, "IMAGEDEF");
    m_out.handle(5, def->getDbHandle());
    m_out.handle(330, def->ownerId().getHandle());
    m_out.str(100, "AcDbRasterImageDef");
    m_out.integer(90, 0);
    m_out.str(1, def->sourceFileName());
    const OdGeVector2d size = def->size();
    m_out.point2d(10, OdGePoint2d(size.x, size.y));
    const OdGeVector2d res = def->resolutionMMPerPixel();
    // A resolution that is 0 or negative is written as 1, each axis on its own.
    m_out.point2d(11, OdGePoint2d(res.x > 0 ? res.x : 1.0, res.y > 0 ? res.y : 1.0));
    m_out.integer(280, 1);
    // The format knows two resolution units: 2 centimetres and 5 inches.
    const OdDbRasterImageDef::Units units = def->resolutionUnits();
    // Any unit besides these two becomes 0, no unit.
    m_out.integer(281, units == OdDbRasterImageDef::kCentimeter ? 2 : units == OdDbRasterImageDef::kInch ? 5 : 0);
  }

  void writeObjects() {
    section("OBJECTS");
    OdDbDictionaryPtr nod = OdDbDictionary::cast(m_db->getNamedObjectsDictionaryId().openObject());
    // The named-objects dictionary writes itself before its children, which makes it the first
    // object of the section.
    if (!nod.isNull()) writeDictionary(nod);
    endSection();
    // By now the blocks and both spaces have been written, so the count is final. The set is
    // sorted, which gives the names a fixed order, joined as "A, B".
    if (m_skipped > 0) {
      std::string names;
      for (const std::string& n : m_skippedClasses) names += (names.empty() ? "" : ", ") + n;
      OutputDebugStringW(OdString::fromUtf8("DXF output: " + std::to_string(m_skipped) +
                                            " entities of classes without a DXF form left out (" + names + ")\n")
                             .c_str());
    }
  }

  // Not owned; the database must stay alive for the whole run.
  const OdDbDatabase* m_db;
  // Shared by the header, the tables and the entities, so a name looked up for one serves the
  // others.
  oddxf::RecordNames m_names;
  oddxf::LegendBlocks m_legend;
  OdDxfOutput m_out;
  OdUInt64 m_next;
  OdUInt64 m_viewTable = 0, m_ucsTable = 0;
  OdDbObjectIdArray m_blockIds;
  std::vector<OdUInt64> m_blockBegin, m_blockEnd;
  oddxf::DimBlocks m_dimBlocks;
  // 0 means the file needs no made-up APPID record.
  OdUInt64 m_acadAppId = 0;
  int m_skipped = 0;
  std::set<std::string> m_skippedClasses;
};

}  // namespace

std::string OdDxfWriter::write(const OdDbDatabase* pDb, int precision) {
  // Must come before the Writer is made, whose constructor already reads the handle seed.
  if (!pDb) throw OdError(eNoDatabase);
  return Writer(pDb, precision).run();
}

void OdDxfWriter::write(const OdDbDatabase* pDb, OdStreamBuf* pStream, int precision) {
  if (!pStream) throw OdError(eInvalidInput);
  // The whole text exists before the first byte is put, so an error while building it leaves the
  // stream untouched.
  const std::string text = write(pDb, precision);
  // Pieces of 1 MiB keep each length within the 32-bit count putBytes takes. A text of 2.5 MiB
  // goes out as 1048576, 1048576 and 524288 bytes.
  const std::size_t kChunk = 1u << 20;
  for (std::size_t at = 0; at < text.size(); at += kChunk)
    pStream->putBytes(text.data() + at, static_cast<OdUInt32>(std::min(kChunk, text.size() - at)));
  pStream->flush();
  // Comes last on purpose: an exception in any step above skips the commit. Other kinds of stream
  // are only flushed.
  if (auto* atomic = dynamic_cast<OdDbAtomicFileStream*>(pStream)) atomic->commit();
}

void OdDxfWriter::writeFile(const OdDbDatabase* pDb, const OdString& path, int precision) {
  // The commit happens inside write(); if that throws, the stream is destroyed uncommitted.
  OdDbAtomicFileStream stream(path);
  write(pDb, &stream, precision);
}
