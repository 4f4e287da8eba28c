/*
 * Builds the blocks, the multileader style and the labels that the legend tests work on.
 * addLabelStyle comes first: it fills the database with a tag block, an empty arrow block and a
 * style, and returns their ids. makeLabel then takes those ids to tie a new label to the style,
 * the tag block and the attribute definition, so both calls need the same database.
 */
#include "legend_test_support.h"

#include <cmath>

#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbPolyline.h"

namespace {
// Hands the new block back twice: its id as the result, and the open record through the reference,
// so that the caller can still append entities to it.
OdDbObjectId addBlock(OdDbDatabase* db, const OdString& name, OdDbBlockTableRecordPtr& block) {
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
  block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  return blocks->add(block);
}
}  // namespace

LabelFixtureIds addLabelStyle(OdDbDatabase* db) {
  LabelFixtureIds ids;
  OdDbBlockTableRecordPtr none, tag;
  ids.noneBlock = addBlock(db, u"_None", none);
  ids.tagBlock = addBlock(db, u"_TagSquare-3", tag);
  OdDbPolylinePtr frame = OdDbPolyline::createObject();
  frame->setDatabaseDefaults(db);
  // Half the diagonal of a square of side 2, which is the square root of 2. At 45 degrees both
  // coordinates are r * 0.7071 = 1, so the four passes give (1,1), (-1,1), (-1,-1) and (1,-1).
  const double r = 2.0 / std::sqrt(2.0);
  for (unsigned i = 0; i < 4; ++i) {
    const double a = M_PI / 2.0 * i + M_PI / 4.0;
    frame->addVertexAt(i, OdGePoint2d(r * std::cos(a), r * std::sin(a)));
  }
  frame->setClosed(true);
  tag->appendOdDbEntity(frame);
  OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();
  def->setDatabaseDefaults(db);
  def->setTag(u"Value");
  def->setPrompt(u"Enter Value: ");
  def->setTextString(u"Default");
  def->setHorizontalMode(OdDb::kTextCenter);
  def->setVerticalMode(OdDb::kTextVertMid);
  // Centred and middle-aligned text hangs on its alignment point, here the origin, which is also
  // the middle of the frame.
  def->setAlignmentPoint(OdGePoint3d::kOrigin);
  def->setHeight(0.3);
  // Done after the text, alignment and height are set, so that the conversion has them to work
  // from.
  def->convertIntoMTextAttributeDefinition(true);
  ids.attDef = tag->appendOdDbEntity(def);

  OdDbDictionaryPtr dict = OdDbDictionary::cast(db->getMLeaderStyleDictionaryId(true).openObject(OdDb::kForWrite));
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  style->setContentType(OdDbMLeaderStyle::kBlockContent);
  style->setArrowSymbolId(ids.noneBlock);
  style->setArrowSize(4);
  style->setBreakSize(3.75);
  style->setEnableDogleg(false);
  style->setDoglegLength(8);
  style->setBlockId(ids.tagBlock);
  ids.style = dict->setAt(u"VhLayout-3", style);
  return ids;
}

OdDbMLeaderPtr makeLabel(OdDbDatabase* db, const LabelFixtureIds& ids, const OdGePoint3d& blockPosition,
                         const OdGePoint3d& p) {
  OdDbMLeaderPtr label = OdDbMLeader::createObject();
  label->setDatabaseDefaults(db);
  label->setMLeaderStyle(ids.style);
  label->setBlockContentId(ids.tagBlock);
  OdDbAttributePtr value = OdDbAttribute::createObject();
  value->setDatabaseDefaults(db);
  value->setTextString(u"U-1\nValue");
  // The value is keyed by the id of the definition inside the tag block, so the block content is
  // set before it.
  label->setBlockAttributeValue(ids.attDef, value);
  label->setBlockPosition(blockPosition);
  // Receives the index of the new leader line, which the label's callers do not need.
  int index = -1;
  label->addLeaderLine(p, index);
  return label;
}
