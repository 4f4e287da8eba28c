// The DXF form of the legend entities and their styles.

#include "od/dxf/OdDxfLegendWriter.h"

#include <cmath>

#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMLeader.h"
#include "od/ents/OdDbMLeaderStyle.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbTable.h"
#include "od/ents/OdDbTableStyle.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"

namespace oddxf {

namespace {

// Colours as the format keeps them in these objects: the method byte over the value.
OdInt64 rawColor(const OdCmEntityColor& c) { return static_cast<OdInt32>(c.color()); }
// The signed 32-bit cast above turns a colour whose method byte has its top bit set into a
// negative number: 0xC1000000 is written as -1056964608.
OdInt64 rawColor(const OdCmColor& c) { return rawColor(c.entityColor()); }

// A null id gives 0, so callers need no check for it. Where the group has to be absent instead of
// 0, as for arrow symbols, they test the id first.
OdUInt64 handleOf(const OdDbObjectId& id) { return id.isNull() ? 0 : id.getHandle().value(); }

// An entity without a text style of its own is written with the database's Standard style; 0 is
// left only when there is no database either.
OdUInt64 textStyleHandle(const OdDbObjectId& id, const OdDbDatabase* db) {
  if (!id.isNull()) return handleOf(id);
  return db ? handleOf(db->getTextStyleStandardId()) : 0;
}

// The plane's axes as the leader's drawing uses them.
void planeAxes(const OdGeVector3d& normal, OdGeVector3d& x, OdGeVector3d& y) {
  // The axes are the images of the world X and Y under the transform for the normal, so they lie
  // in the leader's plane. The X axis also stands in for the direction of a dogleg that has no
  // length.
  const OdGeMatrix3d ocs = odents::ocsToWorld(normal);
  x = ocs.transformVector(OdGeVector3d::kXAxis);
  y = ocs.transformVector(OdGeVector3d::kYAxis);
}

// Writes the groups after the common header: first the context data with one LEADER section per
// line, then the properties of the entity itself. The same codes return with other meanings at
// each level, so the order and the brackets matter. Group 290, for example, is the text flag in
// the context, 1 in each LEADER and the landing flag after the last bracket.
void writeMLeader(OdDxfOutput& out, const OdDbMLeader* m, EntityContext& ctx) {
  const OdDbDatabase* db = m->database();
  const OdDbMLeaderStyle::ContentType content = m->contentType();
  const OdGePlane plane = m->plane();
  const OdGeVector3d normal = plane.normal();
  OdGeVector3d px, py;
  planeAxes(normal, px, py);
  const bool textContent = content == OdDbMLeaderStyle::kMTextContent;
  // Block content without a block counts as no block content, so flag 296 is 0, the block's groups
  // are left out and the content position falls back to the text location.
  const bool blockContent = content == OdDbMLeaderStyle::kBlockContent && !m->blockContentId().isNull();
  out.str(100, "AcDbMLeader");
  out.integer(270, 2);
  out.str(300, "CONTEXT_DATA{");
  out.real(40, 1.0);
  out.point(10, blockContent ? m->blockPosition() : m->textLocation());
  out.real(41, m->textHeight());
  out.real(140, m->arrowSize());
  out.real(145, m->landingGap());
  out.integer(174, 1);
  out.integer(175, 1);
  out.integer(176, 0);
  out.integer(177, 0);
  out.integer(290, textContent ? 1 : 0);
  if (textContent) {
    // The text's own placement goes out here, while its colour comes from the leader and not from
    // the text object.
    OdDbMTextPtr t = m->mtext();
    out.str(304, t->contents());
    out.point(11, normal);
    out.handle(340, textStyleHandle(t->textStyle(), db));
    out.point(12, t->location());
    out.point(13, t->direction());
    out.real(42, 0.0);
    out.real(43, t->width());
    out.real(44, 0.0);
    out.real(45, 1.0);
    out.integer(170, 1);
    out.integer(90, rawColor(m->textColor()));
    out.integer(171, t->attachment());
    out.integer(172, 1);
    out.integer(91, rawColor(OdCmEntityColor(OdCmEntityColor::kByBlock)));
    out.real(141, 1.5);
    out.integer(92, 0);
    out.integer(291, 0);
    out.integer(292, 0);
    out.integer(173, 0);
    out.integer(293, 0);
    out.real(142, 0.0);
    out.real(143, 0.0);
    out.integer(294, 0);
    out.integer(295, 0);
  }
  out.integer(296, blockContent ? 1 : 0);
  if (blockContent) {
    const OdGeScale3d s = m->blockScale();
    out.handle(341, handleOf(m->blockContentId()));
    out.point(14, normal);
    out.point(15, m->blockPosition());
    // The three scale factors travel as a vector, on 16, 26 and 36.
    out.point(16, OdGeVector3d(s.sx, s.sy, s.sz));
    out.real(46, m->blockRotation());
    out.integer(93, rawColor(OdCmEntityColor(OdCmEntityColor::kByBlock)));
    // Read from right to left: the block is scaled, turned about its own Z axis, laid into the
    // leader's plane and moved to its position. Another order would shear a block with unequal
    // scales or turn it about the wrong point.
    const OdGeMatrix3d xform = OdGeMatrix3d::translation(m->blockPosition().asVector()) * odents::ocsToWorld(normal) *
                               OdGeMatrix3d::rotation(m->blockRotation(), OdGeVector3d::kZAxis) * s.matrix();
    // The matrix goes out row by row as sixteen groups of the same code, so only their order tells
    // the elements apart.
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) out.real(47, xform(r, c));
    }
  }
  out.point(110, plane.pointOnPlane());
  out.point(111, px);
  out.point(112, py);
  out.integer(297, 0);
  OdIntArray indexes;
  m->getLeaderLineIndexes(indexes);
  const bool dogleg = m->enableDogleg();
  // Every leader line becomes a LEADER of its own with a single LEADER_LINE inside, and both carry
  // the line's index.
  for (int index : indexes) {
    OdGePoint3dArray vertices;
    OdGePoint3d doglegStart, landing;
    m->getVertices(index, vertices);
    m->getLanding(index, doglegStart, landing);
    // From the dogleg's start to the landing: (0,0,0) to (0.36,0,0) gives the length 0.36 and the
    // direction (1,0,0). At or below the degenerate length the dogleg flag is 0 and the plane's X
    // axis is written, which avoids dividing by zero.
    const OdGeVector3d toContent = landing - doglegStart;
    const double doglegLength = toContent.length();
    out.str(302, "LEADER{");
    out.integer(290, 1);
    out.integer(291, dogleg && doglegLength > odents::kDegenerateLength ? 1 : 0);
    out.point(10, doglegStart);
    out.point(11, doglegLength > odents::kDegenerateLength ? toContent / doglegLength : px);
    out.integer(90, index);
    out.real(40, doglegLength);
    out.str(304, "LEADER_LINE{");
    for (const OdGePoint3d& v : vertices) out.point(10, v);
    out.integer(91, index);
    out.integer(92, rawColor(m->leaderLineColor()));
    out.str(305, "}");
    out.integer(271, 0);
    out.str(303, "}");
  }
  out.integer(272, 9);
  out.integer(273, 9);
  out.str(301, "}");
  // The context is closed, so the codes start over: 340 now names the multileader style, where
  // inside the context it named the text style.
  out.handle(340, handleOf(m->MLeaderStyle()));
  out.integer(90, 0);
  out.integer(170, 1);
  out.integer(91, rawColor(m->leaderLineColor()));
  if (db) out.handle(341, handleOf(db->getLinetypeByBlockId()));
  out.integer(171, -2);
  out.integer(290, m->enableLanding() ? 1 : 0);
  out.integer(291, dogleg ? 1 : 0);
  out.real(41, m->doglegLength());
  // Without an arrow symbol the group is left out; the reader's arrow handle starts as 0, so
  // nothing is lost.
  if (!m->arrowSymbolId().isNull()) out.handle(342, handleOf(m->arrowSymbolId()));
  out.real(42, m->arrowSize());
  out.integer(172, content);
  out.handle(343, textStyleHandle(m->textStyleId(), db));
  out.integer(173, 1);
  out.integer(95, 1);
  out.integer(174, 1);
  out.integer(175, 0);
  out.integer(92, rawColor(m->textColor()));
  out.integer(292, m->enableFrameText() ? 1 : 0);
  if (blockContent) out.handle(344, handleOf(m->blockContentId()));
  out.integer(93, rawColor(OdCmEntityColor(OdCmEntityColor::kByBlock)));
  // Scale and rotation are written for every kind of content, the attributes below only when there
  // is a block.
  const OdGeScale3d s = m->blockScale();
  out.point(10, OdGeVector3d(s.sx, s.sy, s.sz));
  out.real(43, m->blockRotation());
  out.integer(176, 1);
  out.integer(293, 0);
  if (blockContent) {
    // Counts the attributes written, not the definitions. When the second of three has no value it
    // is skipped and the others are numbered 0 and 1.
    int n = 0;
    for (const OdDbObjectId& def : m->blockAttributeDefinitionIds()) {
      OdDbAttributePtr a;
      if (m->getBlockAttributeValue(def, a) != eOk) continue;
      out.handle(330, handleOf(def));
      out.integer(177, n++);
      out.real(44, 0.0);
      out.str(302, escapeMTextContent(a->textString()));
    }
  }
  out.integer(294, 0);
  out.integer(178, 0);
  out.integer(179, 1);
  out.real(45, 1.0);
  out.integer(271, 0);
  out.integer(272, 9);
  out.integer(273, 9);
  (void)ctx;
}

// Writes a table as a reference to its generated block, followed by the grid itself. The name and
// the record handle have to be those LegendBlocks used for the block, or the reference points
// nowhere.
void writeTable(OdDxfOutput& out, const OdDbTable* t, const LegendBlocks::Block& block) {
  out.str(100, "AcDbBlockReference");
  out.str(2, block.name);
  out.point(10, t->position());
  out.str(100, "AcDbTable");
  out.integer(280, 0);
  out.handle(342, handleOf(t->tableStyle()));
  out.handle(343, block.record);
  out.point(11, t->direction());
  out.integer(90, 22);
  // The counts come before the heights, widths and cells, whose repeated groups can be assigned
  // only by position; the cells follow row by row.
  out.integer(91, t->numRows());
  out.integer(92, t->numColumns());
  out.integer(93, 0);
  out.integer(94, 0);
  out.integer(95, 0);
  out.integer(96, 0);
  for (OdUInt32 r = 0; r < t->numRows(); ++r) out.real(141, t->rowHeight(r));
  for (OdUInt32 c = 0; c < t->numColumns(); ++c) out.real(142, t->columnWidth(c));
  for (OdUInt32 r = 0; r < t->numRows(); ++r) {
    for (OdUInt32 c = 0; c < t->numColumns(); ++c) {
      OdUInt32 r0 = r, r1 = r, c0 = c, c1 = c;
      // For a merged cell the call replaces the four bounds with those of the whole range;
      // otherwise they are not used.
      const bool merged = t->isMergedCell(r, c, &r0, &r1, &c0, &c1);
      out.integer(171, 1);
      out.integer(172, 0);
      out.integer(173, merged ? 1 : 0);
      out.integer(174, 0);
      // Only the top left cell of a merged range carries its span. With row 0 merged over columns
      // 0 to 2, cell (0,0) writes 3 columns and 1 row; (0,1) and (0,2) write 1 and 1, though their
      // merged flag is set.
      out.integer(175, merged && r0 == r && c0 == c ? c1 - c0 + 1 : 1);
      out.integer(176, merged && r0 == r && c0 == c ? r1 - r0 + 1 : 1);
      out.integer(91, 0);
      out.integer(178, 0);
      out.integer(145, 0);
      out.integer(92, 0);
      out.str(1, escapeMTextContent(t->textString(r, c)));
    }
  }
}

// What a table draws at the origin, as plain entities for its block: lines, filled outlines
// and the cells' texts.
class TableBlockRecorder : public OdGiWorldDraw, public OdGiWorldGeometry {
public:
  // Lines and fills are put on this layer, which writeBlocks takes from the table.
  explicit TableBlockRecorder(const OdDbObjectId& layer) : m_layer(layer) {}
  std::vector<OdDbEntityPtr> entities;

  // The recorder is its own geometry. The interface hands out mutable objects from const methods,
  // hence the casts.
  OdGiGeometry& rawGeometry() const override { return *const_cast<TableBlockRecorder*>(this); }
  OdGiWorldGeometry& geometry() const override { return *const_cast<TableBlockRecorder*>(this); }
  OdGiSubEntityTraits& subEntityTraits() const override { return const_cast<TableBlockRecorder*>(this)->m_traits; }

  void circle(const OdGePoint3d&, double, const OdGeVector3d&) override {}
  // A run of n points gives n - 1 separate lines, and none for fewer than two points. They are
  // coloured by block, whatever colour the traits hold at that moment.
  void polyline(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d*, OdGsMarker) override {
    for (OdInt32 i = 0; i + 1 < n; ++i) {
      OdDbLinePtr l = OdDbLine::createObject();
      l->setLayer(m_layer, false);
      l->setColor(OdCmColor(OdCmEntityColor::kByBlock), false);
      l->setStartPoint(pts[i]);
      l->setEndPoint(pts[i + 1]);
      entities.push_back(l);
    }
  }
  // Becomes a solid hatch in the colour the traits hold when the call comes, so the colour has to
  // be set before the polygon is drawn. Fewer than three points enclose nothing and are dropped.
  void polygon(OdInt32 n, const OdGePoint3d* pts) override {
    if (n < 3) return;
    OdDbHatchPtr h = OdDbHatch::createObject();
    h->setLayer(m_layer, false);
    h->setColor(OdCmColor(m_traits.trueColor()), false);
    h->setPattern(OdDbHatch::kPreDefined, u"SOLID");
    // The hatch's loop is two-dimensional, so the height comes from the first point and the z of
    // the others is not used.
    h->setElevation(pts[0].z);
    OdGePoint2dArray loop;
    for (OdInt32 i = 0; i < n; ++i) loop.append(OdGePoint2d(pts[i].x, pts[i].y));
    OdGeDoubleArray bulges;
    // One bulge of 0 for each vertex makes every edge straight.
    for (OdInt32 i = 0; i < n; ++i) bulges.append(0.0);
    h->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, loop, bulges);
    entities.push_back(h);
  }
  void shell(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
             const OdGiVertexData*) override {}
  void mesh(OdInt32, OdInt32, const OdGePoint3d*, const OdGiEdgeData*, const OdGiFaceData*,
            const OdGiVertexData*) override {}
  // Keeps multiline texts and passes over every other drawable. The cast gives null for a null
  // pointer too, so the check below covers both.
  void draw(const OdGiDrawable* pDrawable) override {
    const auto* d = dynamic_cast<const OdDbEntityDrawable*>(pDrawable);
    if (d == nullptr || d->entity() == nullptr) return;
    if (const OdDbMText* t = OdDbMText::cast(d->entity()).get()) {
      // The contents are changed for the file, so this works on a clone and leaves the drawn text
      // as it was.
      OdDbMTextPtr copy = OdDbMText::cast(t->clone());
      if (!copy.isNull()) {
        copy->setContents(escapeMTextContent(t->contents()));
        entities.push_back(copy);
      }
    }
  }

private:
  OdDbObjectId m_layer;
  OdGiStoredSubEntityTraits m_traits;
};

OdString blockNameOf(int n) { return OdString::fromUtf8("*T" + std::to_string(n)); }

}  // namespace

// Each character is looked at once, so the backslashes added here are not escaped again, but a
// second call on the result would double them. The text a\b{ becomes a\\b\{. A carriage return is
// dropped, so a line ending of two characters gives one paragraph.
OdString escapeMTextContent(const OdString& text) {
  std::u16string out;
  for (const OdChar* c = text.c_str(); *c; ++c) {
    switch (*c) {
      case u'\\': out += u"\\\\"; break;
      case u'{': out += u"\\{"; break;
      case u'}': out += u"\\}"; break;
      case u'\n': out += u"\\P"; break;
      case u'\r': break;
      default: out += *c; break;
    }
  }
  return OdString(out.c_str());
}

// Has to run before the other methods, which work from the list made here. Each run starts afresh
// and takes new handles, so a second run while a file is being written would break references
// already in it. Tables in externally referenced blocks and erased tables are left out.
void LegendBlocks::collect(const OdDbDatabase* pDb, const std::function<OdUInt64()>& newHandle) {
  m_blocks.clear();
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::cast(pDb->getBlockTableId().openObject());
  if (blocks.isNull()) return;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(id.openObject());
    if (block.isNull() || block->isFromExternalReference()) continue;
    for (const OdDbObjectId& eid : block->entityIds()) {
      if (eid.isErased()) continue;
      OdDbObjectPtr o = eid.openObject();
      if (o.isNull() || !o->isKindOf(OdDbTable::desc())) continue;
      Block b;
      b.table = eid;
      // The size is read before the block is added, so the names run from *T1 without gaps, in the
      // order the tables are met.
      b.name = blockNameOf(static_cast<int>(m_blocks.size()) + 1);
      b.record = newHandle();
      b.begin = newHandle();
      b.end = newHandle();
      m_blocks.push_back(b);
    }
  }
}

// Compares object ids, so a clone outside the database does not match its original. The pointer is
// into the list and holds only until the next collect.
const LegendBlocks::Block* LegendBlocks::find(const OdDbEntity* pTable) const {
  for (const Block& b : m_blocks) {
    if (b.table == pTable->objectId()) return &b;
  }
  return nullptr;
}

// The record handle and name are the ones writeBlocks and writeTable use, which ties the record,
// the block and the reference together.
void LegendBlocks::writeBlockRecords(OdDxfOutput& out, OdUInt64 blockTableHandle) const {
  for (const Block& b : m_blocks) {
    writeGeneratedBlockRecord(out, b.record, blockTableHandle, b.name);
  }
}

// Draws each table into a recorder and writes what was recorded between the begin and end of its
// block. These are written even when the table cannot be opened, so that its record still has a
// block.
void LegendBlocks::writeBlocks(OdDxfOutput& out, EntityContext& ctx) const {
  for (const Block& b : m_blocks) {
    OdDbTablePtr table = OdDbTable::cast(b.table.openObject());
    writeGeneratedBlockBegin(out, b.begin, b.record, b.name);
    if (!table.isNull()) {
      // The block holds the table drawn at the origin; the reference places it.
      OdDbTablePtr atOrigin = OdDbTable::cast(table->clone());
      if (!atOrigin.isNull()) {
        // Only the clone is moved; the table in the database keeps its position.
        atOrigin->setPosition(OdGePoint3d::kOrigin);
        TableBlockRecorder recorder(table->layerId());
        atOrigin->drawStandard(&recorder);
        // Owner and handle are forced on a copy of the context, so the entities written after this
        // block are not affected.
        EntityContext inner = ctx;
        inner.forcedOwner = b.record;
        for (const OdDbEntityPtr& e : recorder.entities) {
          // The recorded entities were made in memory, so each gets a fresh handle from the shared
          // source, as the block's own handles did not include any for its contents.
          inner.forcedHandle = ctx.newHandle();
          writeEntity(out, e, inner);
        }
      }
    }
    writeGeneratedBlockEnd(out, b.end, b.record);
  }
}

// True means the entity has been written completely. False comes before any output, so the caller
// can still write the entity another way; this includes a table for which no block was collected.
bool writeLegendEntity(OdDxfOutput& out, const OdDbEntity* e, EntityContext& ctx) {
  // A forced handle replaces the entity's own; 0 means none is forced.
  const OdUInt64 h = ctx.forcedHandle != 0 ? ctx.forcedHandle : e->getDbHandle().value();
  if (const auto* leader = OdDbMLeader::cast(e).get()) {
    writeEntityHeader(out, "MULTILEADER", e, ctx, h);
    writeMLeader(out, leader, ctx);
    return true;
  }
  if (const auto* table = OdDbTable::cast(e).get()) {
    const LegendBlocks::Block* block = ctx.legendBlocks ? ctx.legendBlocks->find(table) : nullptr;
    if (block == nullptr) return false;
    writeEntityHeader(out, "ACAD_TABLE", e, ctx, h);
    writeTable(out, table, *block);
    return true;
  }
  return false;
}

// Accepts null and answers false for it. The classes have to match those writeLegendObject
// handles, since that method writes nothing for others and does not report it.
bool isLegendObject(const OdDbObject* o) {
  return o != nullptr && (o->isKindOf(OdDbMLeaderStyle::desc()) || o->isKindOf(OdDbTableStyle::desc()));
}

void writeLegendObject(OdDxfOutput& out, const OdDbObject* o, RecordNames& names) {
  if (const auto* s = OdDbMLeaderStyle::cast(o).get()) {
    out.str(0, "MLEADERSTYLE");
    out.handle(5, s->getDbHandle());
    out.handle(330, s->ownerId().getHandle());
    out.str(100, "AcDbMLeaderStyle");
    out.integer(179, 2);
    out.integer(170, s->contentType());
    out.integer(171, 1);
    out.integer(172, 0);
    out.integer(90, 2);
    out.real(40, 0.0);
    out.real(41, 0.0);
    out.integer(173, 1);
    out.integer(91, rawColor(s->leaderLineColor()));
    out.integer(92, -2);
    out.integer(290, s->enableLanding() ? 1 : 0);
    out.real(42, s->landingGap());
    out.integer(291, s->enableDogleg() ? 1 : 0);
    out.real(43, s->doglegLength());
    out.str(3, s->getName());
    if (!s->arrowSymbolId().isNull()) out.handle(341, handleOf(s->arrowSymbolId()));
    out.real(44, s->arrowSize());
    out.str(300, "");
    out.handle(342, textStyleHandle(s->textStyleId(), s->database()));
    out.integer(174, 1);
    out.integer(175, 1);
    out.integer(176, 0);
    out.integer(178, 1);
    out.integer(93, rawColor(s->textColor()));
    out.real(45, s->textHeight());
    out.integer(292, s->enableFrameText() ? 1 : 0);
    out.integer(297, 0);
    out.real(46, 4.0);
    if (!s->blockId().isNull()) out.handle(343, handleOf(s->blockId()));
    out.integer(94, rawColor(OdCmEntityColor(OdCmEntityColor::kByBlock)));
    const OdGeScale3d sc = s->blockScale();
    // The scale factors are on 47, 49 and 140, not ten codes apart, so they cannot go through
    // point().
    out.real(47, sc.sx);
    out.real(49, sc.sy);
    out.real(140, sc.sz);
    out.integer(293, 1);
    out.integer(294, 1);
    out.real(141, 0.0);
    out.integer(177, 0);
    out.real(142, 1.0);
    out.integer(295, 0);
    out.integer(296, 0);
    out.real(143, s->breakSize());
    out.integer(271, 0);
    out.integer(272, 9);
    out.integer(273, 9);
    return;
  }
  if (const auto* s = OdDbTableStyle::cast(o).get()) {
    out.str(0, "TABLESTYLE");
    out.handle(5, s->getDbHandle());
    out.handle(330, s->ownerId().getHandle());
    out.str(100, "AcDbTableStyle");
    out.str(3, s->getName());
    out.integer(70, 0);
    out.integer(71, 0);
    out.real(40, s->horzCellMargin());
    out.real(41, s->vertCellMargin());
    out.integer(280, 0);
    out.integer(281, 0);
    // Data, title and header rows, in the format's order.
    for (OdDb::RowType row : {OdDb::kDataRow, OdDb::kTitleRow, OdDb::kHeaderRow}) {
      // Text styles are referred to by name here, not by handle as in the multileader style.
      out.str(7, names.nameOf(s->textStyle(row), u"Standard"));
      out.real(140, s->textHeight(row));
      out.integer(170, s->alignment(row));
      const OdCmEntityColor text = s->color(row).entityColor();
      // An indexed colour is written as its index, by layer as 256 and anything else as 0. A true
      // colour gets the 0 and its value in 420 as well, packed as red, green, blue: (255,128,0)
      // gives 16744448.
      out.integer(62, text.isByACI() ? text.colorIndex() : text.isByLayer() ? 256 : 0);
      if (text.isByColor()) out.integer(420, (OdInt64(text.red()) << 16) | (OdInt64(text.green()) << 8) | text.blue());
      const bool fill = !s->isBackgroundColorNone(row);
      const OdCmEntityColor bg = s->backgroundColor(row).entityColor();
      // The 7 fills the place when there is no background or it is not an indexed colour; 283
      // tells whether the row is filled.
      out.integer(63, fill && bg.isByACI() ? bg.colorIndex() : 7);
      if (fill && bg.isByColor()) out.integer(421, (OdInt64(bg.red()) << 16) | (OdInt64(bg.green()) << 8) | bg.blue());
      out.integer(283, fill ? 1 : 0);
      out.integer(90, 512);
      out.integer(91, 0);
      out.str(1, "");
      // The position in this array sets the code of each line. Visibility is written inverted, so
      // a hidden bottom line, at position 2, gives 1 on code 286.
      const OdDb::GridLineType grids[6] = {OdDb::kHorzTop, OdDb::kHorzInside, OdDb::kHorzBottom,
                                           OdDb::kVertLeft, OdDb::kVertInside, OdDb::kVertRight};
      for (int g = 0; g < 6; ++g) out.integer(274 + g, -2);
      for (int g = 0; g < 6; ++g) out.integer(284 + g, s->gridVisibility(grids[g], row) == OdDb::kVisible ? 0 : 1);
      for (int g = 0; g < 6; ++g) out.integer(64 + g, 0);
    }
  }
}

}  // namespace oddxf
