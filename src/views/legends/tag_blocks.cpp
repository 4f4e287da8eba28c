/*
 * Builds the blocks that draw the tags of element labels, and updates them in place when the
 * layout record changes. makeTagBlock is the main path: it finds or creates the block by shape and
 * kind, sets its frame, then its attribute definition. Each step reuses the first entity of its
 * class if the block has one, so repeated calls refresh the content instead of piling it up. The
 * size conventions in circumradius and tagHalfExtent belong together, since one draws the frame
 * and the other tells how far it reaches.
 */
#include "views/legends/tag_blocks.h"

#include <cmath>
#include <string>

#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbPolyline.h"
#include "views/legends/legend_layout.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr char16_t kNoneBlock[] = u"_None";

// Finds the block or creates it empty. An existing block is returned with its contents untouched;
// the table is upgraded to write only when a record has to be added.
OdDbObjectId blockNamed(OdDbDatabase* db, const OdString& name) {
  OdDbBlockTablePtr table = openAsOrNull<OdDbBlockTable>(db->getBlockTableId());
  if (table.isNull()) throw OdError(eNotThatKindOfClass);
  if (OdDbObjectId id = table->getAt(name); !id.isNull()) return id;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  // The name is set before the record is added, because the table files records by name.
  block->setName(name);
  table->upgradeOpen();
  return table->add(block);
}

// Throws instead of returning null, so callers can use the block without a check.
OdDbBlockTableRecordPtr openBlock(const OdDbObjectId& blockId) {
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(blockId);
  if (block.isNull()) throw OdError(eNotThatKindOfClass);
  return block;
}

// The block's first entity of the class, open for write; null when it has none.
template <class T>
OdSmartPtr<T> firstOf(const OdDbBlockTableRecord& block) {
  for (OdDbObjectIteratorPtr it = block.newIterator(); !it->done(); it->step()) {
    OdSmartPtr<T> entity = openAsOrNull<T>(it->objectId());
    if (entity.isNull()) continue;
    // Upgraded here so that callers can change the entity straight away.
    entity->upgradeOpen();
    return entity;
  }
  return {};
}

// Converts a tag size to the distance from centre to corner. For three and four corners the size
// is the side length: 10 gives 5.77 and 7.07. For six it is the width across opposite corners, so
// 10 gives 5.
double circumradius(int vertexCount, double size) {
  switch (vertexCount) {
    case 3: return size / std::sqrt(3.0);
    case 4: return size / std::sqrt(2.0);
    case 6: return size * 0.5;
    default: return size;
  }
}

}  // namespace

OdString tagShapeName(int shape) {
  // Indexed by the shape number, so the order must follow the shape constants.
  static const char16_t* const names[] = {u"NoBorder", u"Square", u"Circle", u"Diamond", u"Triangle", u"Hexagon"};
  return shape >= 0 && shape <= 5 ? OdString(names[shape]) : OdString();
}

OdString tagBlockName(int shape, int kind) {
  if (shape == VH_TAG_NO_BORDER) return OdString(kNoneBlock);
  // Shape 2 with kind 3 gives "_TagCircle-3". As the shape is part of the name, a kind that
  // changes shape moves to another block and does not gain a second frame in the old one.
  return OdString(u"_Tag") + tagShapeName(shape) + OdString(("-" + std::to_string(kind)).c_str());
}

OdDbObjectId makeEmptyTagBlock(OdDbDatabase* db) {
  if (!db) throw OdError(eNoDatabase);
  return blockNamed(db, OdString(kNoneBlock));
}

// Only the vertices are replaced. An existing polyline keeps its object id and its other
// properties.
OdDbObjectId makeTagPolygon(const OdDbObjectId& blockId, int vertexCount, double size, double startAngle) {
  OdDbBlockTableRecordPtr block = openBlock(blockId);
  OdDbPolylinePtr polyline = firstOf<OdDbPolyline>(*block);
  OdDbObjectId id;
  if (polyline.isNull()) {
    polyline = OdDbPolyline::createObject();
    polyline->setDatabaseDefaults(block->database());
    block->upgradeOpen();
    id = block->appendOdDbEntity(polyline);
  } else {
    id = polyline->objectId();
  }
  while (polyline->numVerts() > 0) polyline->removeVertexAt(polyline->numVerts() - 1);
  const double r = circumradius(vertexCount, size);
  for (int i = 0; i < vertexCount; ++i) {
    // Corners run counterclockwise from startAngle. For a square of size 10 starting at 45
    // degrees, r is 7.07 and the first corner is (5, 5), which makes the sides parallel to the
    // axes.
    const double a = 2.0 * kPi / vertexCount * i + startAngle;
    polyline->addVertexAt(unsigned(i), OdGePoint2d(r * std::cos(a), r * std::sin(a)));
  }
  // The closed flag draws the last side, so the first corner is not repeated.
  polyline->setClosed(true);
  return id;
}

// The centre is set only on creation; an existing circle just gets a new radius.
OdDbObjectId makeTagCircle(const OdDbObjectId& blockId, double size) {
  OdDbBlockTableRecordPtr block = openBlock(blockId);
  OdDbCirclePtr circle = firstOf<OdDbCircle>(*block);
  OdDbObjectId id;
  if (circle.isNull()) {
    circle = OdDbCircle::createObject();
    circle->setDatabaseDefaults(block->database());
    circle->setCenter(OdGePoint3d::kOrigin);
    block->upgradeOpen();
    id = block->appendOdDbEntity(circle);
  } else {
    id = circle->objectId();
  }
  circle->setRadius(size * 0.5);
  return id;
}

// Tag, prompt, default text and justification are set once, on creation. Text style and height are
// applied on every call, so they follow the record.
OdDbObjectId makeTagAttributeDefinition(const OdDbObjectId& blockId, const OdDbObjectId& textStyleId) {
  OdDbBlockTableRecordPtr block = openBlock(blockId);
  OdDbAttributeDefinitionPtr definition = firstOf<OdDbAttributeDefinition>(*block);
  OdDbObjectId id;
  if (definition.isNull()) {
    definition = OdDbAttributeDefinition::createObject();
    definition->setDatabaseDefaults(block->database());
    definition->setTag(u"Value");
    definition->setPrompt(u"Enter Value: ");
    definition->setTextString(u"Default");
    // Justification comes before the alignment point, which governs the position only of text that
    // is not left and baseline justified.
    definition->setHorizontalMode(OdDb::kTextCenter);
    definition->setVerticalMode(OdDb::kTextVertMid);
    definition->setAlignmentPoint(OdGePoint3d::kOrigin);
    definition->convertIntoMTextAttributeDefinition(true);
    block->upgradeOpen();
    id = block->appendOdDbEntity(definition);
  } else {
    id = definition->objectId();
  }
  definition->setTextStyle(textStyleId);
  OdDbTextStyleTableRecordPtr style = openAsOrNull<OdDbTextStyleTableRecord>(textStyleId);
  // A text size of 0 means the style fixes no height, so the definition keeps the one it has.
  if (!style.isNull() && style->textSize() > 0.0) definition->setHeight(style->textSize());
  definition->updateMTextAttributeDefinition();
  return id;
}

OdDbObjectId makeTagBlock(OdDbDatabase* db, const LegendLayoutData& record, int kind) {
  if (!db) throw OdError(eNoDatabase);
  // The kind indexes record.tags, so it is checked before the first access.
  if (kind < 0 || kind >= 10) throw OdError(eInvalidInput);
  const LegendTagStyle& tag = record.tags[kind];
  const OdDbObjectId blockId = blockNamed(db, tagBlockName(tag.shape, kind));
  const double s = tag.size;
  switch (tag.shape) {
    case VH_TAG_SQUARE: makeTagPolygon(blockId, 4, s, kPi / 4.0); break;
    case VH_TAG_CIRCLE: makeTagCircle(blockId, s); break;
    case VH_TAG_DIAMOND: makeTagPolygon(blockId, 4, s, 0.0); break;
    // A start angle of 90 degrees puts one corner straight above the centre.
    case VH_TAG_TRIANGLE: makeTagPolygon(blockId, 3, s, kPi / 2.0); break;
    case VH_TAG_HEXAGON: makeTagPolygon(blockId, 6, s, 0.0); break;
    default: break;
  }
  makeTagAttributeDefinition(blockId, makeLegendTextStyle(db, record, 0));
  return blockId;
}

// For size 10 a diamond gives 7.07, its full centre-to-corner distance. A triangle gives 4.33,
// half its height of 8.66, a middle value between its near sides and far corners.
double tagHalfExtent(const LegendTagStyle& tag) {
  const double s = tag.size;
  switch (tag.shape) {
    case VH_TAG_SQUARE:
    case VH_TAG_CIRCLE:
    case VH_TAG_HEXAGON: return s * 0.5;
    case VH_TAG_DIAMOND: return std::sqrt(2.0) * s * 0.5;
    case VH_TAG_TRIANGLE: return std::sqrt(3.0) * s * 0.25;
    default: return s;
  }
}
