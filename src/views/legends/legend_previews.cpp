/*
 * Builds the sample label or sample table of a preview drawing, keeping no state outside the
 * drawing itself. A label call first looks up what earlier calls left in model space, by class or
 * block name, creates what is missing and updates the rest. Switching between the two label forms
 * hides the entities of the other form instead of erasing them. A table call erases the first
 * table it finds and builds another, with the same filling code that the real legend tables use.
 */
#include "views/legends/legend_previews.h"

#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMLeader.h"
#include "od/ents/OdDbTable.h"
#include "od/ents/OdDbText.h"
#include "views/legends/block_lookups.h"
#include "views/legends/element_labels.h"
#include "views/legends/legend_entities.h"
#include "views/legends/legend_layout.h"
#include "views/legends/tag_blocks.h"

namespace {

constexpr char16_t kScaleBlock[] = u"_SCALE";
constexpr char16_t kReferenceBlock[] = u"_REFERENCE";

bool present(const vhChar* text) { return text && text[0] != 0; }

// Callers use the result as a temporary, so the model space is open for write just for the one
// append and is closed again at the end of that statement.
OdDbBlockTableRecordPtr modelSpace(OdDbDatabase* db) {
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) throw OdError(eNotThatKindOfClass);
  return space;
}

// The block of the name, made with the entities when missing; its id, and whether it is new.
OdDbObjectId namedBlock(OdDbDatabase* db, const OdString& name, bool& made) {
  OdDbBlockTablePtr table = openAsOrNull<OdDbBlockTable>(db->getBlockTableId());
  if (table.isNull()) throw OdError(eNotThatKindOfClass);
  made = false;
  if (OdDbObjectId id = table->getAt(name); !id.isNull()) return id;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  // The table is open for read up to here, so a call that finds the block needs no write access.
  table->upgradeOpen();
  made = true;
  return table->add(block);
}

void addLine(OdDbBlockTableRecord& block, OdDbDatabase* db, const OdGePoint3d& a, const OdGePoint3d& b) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(db);
  line->setStartPoint(a);
  line->setEndPoint(b);
  block.appendOdDbEntity(line);
}

// Gives 0 when the style cannot be opened; the scale bar then leaves its text height alone.
double textSizeOf(const OdDbObjectId& style) {
  OdDbTextStyleTableRecordPtr record = openAsOrNull<OdDbTextStyleTableRecord>(style);
  return record.isNull() ? 0.0 : record->textSize();
}

OdDbObjectId reference(OdDbDatabase* db, const OdDbObjectId& blockId, const OdGePoint3d& at) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setDatabaseDefaults(db);
  ref->setBlockTableRecord(blockId);
  ref->setPosition(at);
  return modelSpace(db)->appendOdDbEntity(ref);
}

// Takes a null id as nothing to do, so the result of a lookup that found no entity can be passed
// straight in.
void setShown(const OdDbObjectId& id, bool shown) {
  if (id.isNull()) return;
  OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id, OdDb::kForWrite);
  if (!entity.isNull()) entity->setVisibility(shown ? OdDb::kVisible : OdDb::kInvisible);
}

}  // namespace

OdString previewLabelText(const LegendLayoutData& record, int kind, const vhChar* const* texts) {
  // Room labels carry headers whatever the record says. For other kinds the range test comes
  // first, because the kind indexes the contents array.
  const bool headers = kind == VH_LEGEND_ROOM || (kind >= 0 && kind < 10 && record.contents[kind].showHeaders != 0);
  OdString text;
  bool first = true;
  for (int i = 0; i < 10 && texts; ++i) {
    if (!present(texts[i]) || !present(texts[10 + i])) continue;
    // The break goes before each kept entry but the first, so skipped entries leave no blank
    // lines. With headers, "Code" at 0 and "P1" at 10 give "Code : P1"; without them, "P1".
    if (!first) text = text + OdString(u"\n");
    first = false;
    text = text + (headers ? OdString(texts[i]) + OdString(u" : ") + OdString(texts[10 + i]) : OdString(texts[10 + i]));
  }
  return text;
}

LegendTableContent previewTableContent(const vhChar* const* texts) {
  LegendTableContent content;
  if (!texts) return content;
  content.title = present(texts[0]) ? OdString(texts[0]) : OdString();
  std::vector<OdString> row;
  // An empty sample still adds a cell, which keeps the row as long as the header list. With
  // headers at 1 and 2 and nothing at 3, there are two columns, with samples from 7 and 8.
  for (int j = 0; j < 6 && present(texts[1 + j]); ++j) {
    content.headers.push_back(OdString(texts[1 + j]));
    row.push_back(present(texts[7 + j]) ? OdString(texts[7 + j]) : OdString());
  }
  for (int r = 0; r < 3; ++r) content.rows.push_back(row);
  return content;
}

OdDbObjectId makeScaleBarBlock(OdDbDatabase* db, const OdDbObjectId& textStyle) {
  bool made = false;
  const OdDbObjectId id = namedBlock(db, OdString(kScaleBlock), made);
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(id, OdDb::kForWrite);
  const double height = textSizeOf(textStyle);
  if (made) {
    // The bar runs from x = -1 to 0, so the block's insertion point is its right end.
    addLine(*block, db, {-1, 0, 0}, {0, 0, 0});
    addLine(*block, db, {-1, 0.01, 0}, {-1, -0.01, 0});
    addLine(*block, db, {0, 0.01, 0}, {0, -0.01, 0});
    OdDbTextPtr text = OdDbText::createObject();
    text->setDatabaseDefaults(db);
    text->setTextString(u"1 m");
    // Text with these modes is placed by its alignment point, so that is set as well as the
    // position: the middle of the bar, level with the top of its end ticks.
    text->setHorizontalMode(OdDb::kTextCenter);
    text->setVerticalMode(OdDb::kTextBottom);
    text->setPosition({-0.5, 0.01, 0});
    text->setAlignmentPoint({-0.5, 0.01, 0});
    text->setTextStyle(textStyle);
    if (height > 0.0) text->setHeight(height);
    block->appendOdDbEntity(text);
    return id;
  }
  // Later calls only follow the label text size.
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    if (OdDbTextPtr text = openAsOrNull<OdDbText>(it->objectId(), OdDb::kForWrite); !text.isNull())
      if (height > 0.0) text->setHeight(height);
  return id;
}

OdDbObjectId makeReferenceMarkBlock(OdDbDatabase* db) {
  bool made = false;
  const OdDbObjectId id = namedBlock(db, OdString(kReferenceBlock), made);
  // The lines are drawn just when the block is new; otherwise each call would stack another cross
  // on the last.
  if (made) {
    OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(id, OdDb::kForWrite);
    addLine(*block, db, {0, 0.01, 0}, {0, -0.01, 0});
    addLine(*block, db, {0.01, 0, 0}, {-0.01, 0, 0});
  }
  return id;
}

bool previewLegendLabel(OdDbDatabase* db, const LegendLayoutData& record, int kind, const vhChar* const* texts) {
  if (!db) throw OdError(eNoDatabase);
  // Checked before the kind is used as an index into the record's tags.
  if (kind < 0 || kind > VH_LEGEND_ROOM) throw OdError(eInvalidInput);
  db->setLWDISPLAY(true);
  const OdDbObjectId space = db->getModelSpaceId();
  // All three lookups come before the branch, because each form of label must hide what the other
  // one left visible.
  const OdDbObjectId subId = findFirstEntityOfClass(space, VhLabelLegendSubObj::desc());
  OdDbObjectId leaderId = findFirstEntityOfClass(space, OdDbMLeader::desc());
  const OdDbObjectId scaleId = findBlockReferenceByName(space, OdString(kScaleBlock));
  const OdString text = previewLabelText(record, kind, texts);
  if (kind >= VH_LEGEND_SLOPE) {
    VhLabelLegendSubObjPtr sub = openAsOrNull<VhLabelLegendSubObj>(subId, OdDb::kForWrite);
    if (sub.isNull()) {
      sub = VhLabelLegendSubObj::createObject();
      sub->setDatabaseDefaults(db);
      sub->setBelow(true);
      modelSpace(db)->appendOdDbEntity(sub);
    }
    sub->setVisibility(OdDb::kVisible);
    sub->setLeftAligned(kind == VH_LEGEND_ROOM);
    sub->setStyle(kind == VH_LEGEND_ROOM ? VhLabelLegendSubObj::kFrame : VhLabelLegendSubObj::kCircle);
    makeLegendTextStyle(db, record, 0);
    sub->setText(text);
    sub->recordGraphicsModified();
    setShown(scaleId, false);
    setShown(leaderId, false);
    return true;
  }
  const LegendTagStyle& tag = record.tags[kind];
  // The tag sits up and to the right of the origin by its half extent plus the gap: 0.2 and 0.05
  // put it at (0.25, 0.25).
  const double d = tagHalfExtent(tag) + tag.gap;
  LabelStyles styles(db, record);
  OdDbMLeaderPtr leader = openAsOrNull<OdDbMLeader>(leaderId, OdDb::kForWrite);
  if (leader.isNull()) {
    leader = OdDbMLeader::createObject();
    leader->setDatabaseDefaults(db);
    leaderId = modelSpace(db)->appendOdDbEntity(leader);
  }
  leader->setVisibility(OdDb::kVisible);
  setupLabelLeader(*leader, styles, kind);
  setLabelLeaderText(*leader, styles.of(kind).definition, text);
  leader->setBlockPosition({d, d, 0});
  // A line to the origin is added just when there is none, so repeated previews do not pile up
  // leader lines.
  if (tag.leader && leader->numLeaderLines() == 0) {
    int index = -1;
    leader->addLeaderLine(OdGePoint3d::kOrigin, index);
  } else if (!tag.leader && leader->numLeaderLines() > 0) {
    OdIntArray indexes;
    leader->getLeaderLineIndexes(indexes);
    leader->removeLeaderLine(indexes[0]);
  }
  OdGeExtents3d extents;
  // Measured once the text, position and leader line are final, since the scale bar is placed from
  // these extents.
  const bool measured = leader->getGeomExtents(extents) == eOk;
  leader.release();
  // Runs even when a bar is already in the drawing, because this call also brings the bar's text
  // to the current label text size.
  const OdDbObjectId bar = makeScaleBarBlock(db, makeLegendTextStyle(db, record, 0));
  OdDbObjectId scale = scaleId;
  if (scale.isNull()) scale = reference(db, bar, OdGePoint3d::kOrigin);
  setShown(scale, true);
  if (measured) {
    OdDbBlockReferencePtr ref = openAsOrNull<OdDbBlockReference>(scale, OdDb::kForWrite);
    // The bar's right end goes under the label's right edge, half the label's height below it: a
    // label from y = 0.2 to 0.6 puts the bar at y = 0. Without extents the bar stays where it was.
    const double h = extents.maxPoint().y - extents.minPoint().y;
    ref->setPosition({extents.maxPoint().x, extents.minPoint().y - h / 2.0, extents.minPoint().z});
  }
  if (findBlockReferenceByName(space, OdString(kReferenceBlock)).isNull())
    reference(db, makeReferenceMarkBlock(db), OdGePoint3d::kOrigin);
  setShown(subId, false);
  return true;
}

bool previewLegendTable(OdDbDatabase* db, const LegendLayoutData& record, int index, const vhChar* const* texts) {
  if (!db) throw OdError(eNoDatabase);
  // Table entries are used from 1 up, here as in the level tables, so index 0 is refused.
  if (index < 1 || index >= record.tableCount) throw OdError(eInvalidInput);
  db->setLWDISPLAY(true);
  if (OdDbObjectId old = findFirstEntityOfClass(db->getModelSpaceId(), OdDbTable::desc()); !old.isNull())
    old.openObject(OdDb::kForWrite)->erase();
  OdDbTablePtr table = OdDbTable::createObject();
  table->setDatabaseDefaults(db);
  table->setPosition(OdGePoint3d::kOrigin);
  // The table must be in the drawing before it is filled: fillLegendTable measures the texts
  // through the table's database and has no text widths without one.
  modelSpace(db)->appendOdDbEntity(table);
  table->setTableStyle(makeLegendTableStyle(db, record, index));
  LegendTableContent content = previewTableContent(texts);
  // A table needs a column: a preview without headers shows its title alone.
  fillLegendTable(*table, record, index, content);
  return true;
}
