/*
 * Writes an element's outline into a target drawing as two plain entities, a polyline and a hatch
 * bounded by it. appendElementOutline gathers the layer name and colour and hands them to
 * appendPolylineWithHatch, which appends both entities and uses putOnLayer for their layer.
 * putOnLayer can add a missing layer only through the entity's database, so an entity must be
 * appended before it is put on a layer.
 */
#include "elements/plain_entity_export.h"

#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbPolyline.h"

namespace {

OdSmartPtr<OdDbHatch> createHatch() {
  // Through the registered class: the entities module may not be loaded.
  if (!OdDbHatch::desc()) throw OdError(OdString(u"OdDbOdDbHatchis not loaded"));
  return OdDbHatch::createObject();
}

}  // namespace

void appendPolylineWithHatch(const OdDbObjectId& blockRecordId, const OdString& layerName, const OdCmColor& colour,
                             const OdString& patternName, const OdGePoint3d* points, int count,
                             double patternScale) {
  OdDbBlockTableRecordPtr record = openAsOrNull<OdDbBlockTableRecord>(blockRecordId, OdDb::kForWrite);
  if (record.isNull()) throw OdError(eNullObjectId);
  OdDbDatabase* db = record->database();

  OdSmartPtr<OdDbPolyline> outline = OdDbPolyline::createObject();
  // The defaults come first: set later, they would overwrite the layer and colour chosen below.
  outline->setDatabaseDefaults(db);
  const OdDbObjectId outlineId = record->appendOdDbEntity(outline);
  putOnLayer(*outline, layerName);
  outline->setColor(colour);
  outline->setElevation(0.0);
  for (int i = 0; i < count; ++i)
    outline->addVertexAt(static_cast<unsigned>(i), OdGePoint2d(points[i].x, points[i].y), 0.0, -1.0, -1.0);
  // The last edge comes from this flag, so the points need not repeat the first one.
  outline->setClosed(true);

  OdSmartPtr<OdDbHatch> hatch = createHatch();
  hatch->setDatabaseDefaults(db);
  record->appendOdDbEntity(hatch);
  // Not associative: the hatch does not follow later edits of the polyline.
  hatch->setAssociative(false);
  hatch->setPattern(OdDbHatch::kPreDefined, patternName);
  hatch->setPatternScale(patternScale);
  hatch->setHatchStyle(OdDbHatch::kNormal);
  putOnLayer(*hatch, layerName);
  hatch->setColor(colour);
  OdDbObjectIdArray loop;
  // The loop names its boundary by object id, which the polyline has only because it was appended
  // above.
  loop.append(outlineId);
  hatch->appendLoop(OdDbHatch::kPolyline, loop);
}

// Red is the lowest byte and the top byte is ignored: 0xFF1E140A gives red 10, green 20, blue 30.
OdCmColor plainColourOf(std::uint32_t colourWord) {
  OdCmColor colour;
  colour.setRGB(static_cast<OdUInt8>(colourWord & 0xFF), static_cast<OdUInt8>((colourWord >> 8) & 0xFF),
                static_cast<OdUInt8>((colourWord >> 16) & 0xFF));
  return colour;
}

OdDbObjectId addLayerRecord(OdDbDatabase* db, const OdString& name) {
  OdSmartPtr<OdDbSymbolTable> table = db->getLayerTableId().openObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(name);
  return table->add(layer.get());
}

void putOnLayer(OdDbEntity& entity, const OdString& layerName) {
  if (layerName.isEmpty()) return;
  OdResult r = entity.setLayer(layerName);
  // Only a missing layer is mended here. Other errors, and an entity in no drawing, go on to the
  // throw below.
  if (r == eKeyNotFound && entity.database()) {
    // A target drawing without the element's layer gets it: the record keeps its layer's name.
    const OdDbObjectId id = addLayerRecord(entity.database(), layerName);
    // A null id is turned back into an error code so that the check below still throws.
    r = id.isNull() ? eKeyNotFound : entity.setLayer(id);
  }
  if (r != eOk) throw OdError(r, OdString(u"No layer \"") + layerName + u"\" for an exported entity");
}

OdString layerNameOf(const OdDbEntity& entity) {
  const OdSmartPtr<OdDbLayerTableRecord> layer = openAsOrNull<OdDbLayerTableRecord>(entity.layerId());
  return layer.isNull() ? OdString() : layer->getName();
}

void appendElementOutline(OdDbDatabase* target, const OdDbEntity& element, std::uint32_t colourWord,
                          const OdGePoint3d* points, int count) {
  // The layer travels by name because a layer id belongs to one drawing and means nothing in
  // another.
  appendPolylineWithHatch(target->getModelSpaceId(), layerNameOf(element), plainColourOf(colourWord),
                          OdString(kSolidHatchPattern), points, count);
}
