// The platform sample: what the storeys' backgrounds and obstructions draw with, made directly on
// the platform. A block of a room outline referenced twice, the second reference clipped to a
// triangle; a region with a hole; dashed lines of one linetype at three scales; and an external
// reference to a drawing written beside the sample.
#include "platform_sample.h"
#include "platform_run.h"

#include <string>

#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/db/OdDbXRefMan.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRegion.h"
#include "od/ents/OdDbSpatialFilter.h"

namespace {

OdDbObjectId appendTo(const OdDbObjectId& blockId, OdDbEntity* e, const OdCmEntityColor& color) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForWrite));
  e->setDatabaseDefaults(block->database());
  e->setColor(OdCmColor(color));
  return block->appendOdDbEntity(e);
}

OdDbPolylinePtr rectangle(double x, double y, double w, double h) {
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->addVertexAt(0, {x, y});
  p->addVertexAt(1, {x + w, y});
  p->addVertexAt(2, {x + w, y + h});
  p->addVertexAt(3, {x, y + h});
  p->setClosed(true);
  return p;
}

OdDbObjectId dashDotLinetype(OdDbDatabase* db) {
  OdDbLinetypeTablePtr table = OdDbLinetypeTable::cast(db->getLinetypeTableId().openObject(OdDb::kForWrite));
  OdDbLinetypeTableRecordPtr lt = OdDbLinetypeTableRecord::createObject();
  lt->setName(u"DashDot");
  lt->setNumDashes(4);
  lt->setDashLengthAt(0, 0.6);
  lt->setDashLengthAt(1, -0.3);
  lt->setDashLengthAt(2, 0.0);
  lt->setDashLengthAt(3, -0.3);
  lt->setPatternLength(1.2);
  return table->add(lt);
}

// The drawing the sample references: a cross of two lines in a circle.
void writeReferencedDrawing(OdDbHostAppServices& host, const std::string& path) {
  OdDbDatabasePtr db = host.createDatabase(true, OdDb::kMetric);
  const OdDbObjectId ms = db->getModelSpaceId();
  const OdCmEntityColor orange(250, 150, 30);
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->setCenter({0, 0, 0});
  c->setRadius(2.0);
  appendTo(ms, c, orange);
  for (const auto& [a, b] : {std::pair{OdGePoint3d(-2, 0, 0), OdGePoint3d(2, 0, 0)},
                             std::pair{OdGePoint3d(0, -2, 0), OdGePoint3d(0, 2, 0)}}) {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(a);
    l->setEndPoint(b);
    appendTo(ms, l, orange);
  }
  db->writeFile(OdString::fromUtf8(path));
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int vhsample::writePlatformSample(const std::string& path) {
  return runOnPlatform([&](OdDbHostAppServices& host) {
    const std::string referenced = "platform_reference.dwg";
    writeReferencedDrawing(host, folderOf(path) + referenced);

    OdDbDatabasePtr db = host.createDatabase(true, OdDb::kMetric);
    const OdDbObjectId ms = db->getModelSpaceId();
    // The block: a room outline 4 x 3 with a column.
    OdDbBlockTableRecordPtr room = OdDbBlockTableRecord::createObject();
    room->setName(u"Room");
    OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
    const OdDbObjectId roomId = blocks->add(room);
    room.release();
    appendTo(roomId, rectangle(0, 0, 4, 3), OdCmEntityColor(230, 230, 230));
    OdDbCirclePtr column = OdDbCircle::createObject();
    column->setCenter({2, 1.5, 0});
    column->setRadius(0.5);
    appendTo(roomId, column, OdCmEntityColor(80, 180, 255));
    // Twice: whole at the origin, clipped to a triangle beside it.
    for (double x : {0.0, 6.0}) {
      OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
      ref->setBlockTableRecord(roomId);
      ref->setPosition({x, 0, 0});
      appendTo(ms, ref, OdCmEntityColor(230, 230, 230));
      if (x == 0.0) continue;
      OdDbSpatialFilterPtr filter = OdDbSpatialFilter::createObject();
      filter->setDefinition(OdGePoint2dArray{{6, 0}, {10, 0}, {6, 3}}, OdGeVector3d::kZAxis, 0.0,
                            kOdDbInfiniteClipDepth, kOdDbInfiniteClipDepth, true);
      OdDbIndexFilterManager::addFilter(ref.get(), filter.get());
    }
    // A region 4 x 3 with a hole 1.5 x 1.
    OdRxObjectPtrArray curves, regions;
    curves.append(rectangle(0, 5, 4, 3).get());
    curves.append(rectangle(1.25, 6, 1.5, 1).get());
    if (OdDbRegion::createFromCurves(curves, regions) != eOk || regions.size() != 1)
      throw OdError(eInvalidInput, "the region of the sample was not made");
    appendTo(ms, OdDbRegion::cast(regions[0].get()), OdCmEntityColor(120, 220, 120));
    // Dashed lines of one linetype at the scales 0.5, 1 and 2.
    const OdDbObjectId dashDot = dashDotLinetype(db);
    double y = 5.5;
    for (double scale : {0.5, 1.0, 2.0}) {
      OdDbLinePtr l = OdDbLine::createObject();
      l->setStartPoint({6, y, 0});
      l->setEndPoint({10, y, 0});
      appendTo(ms, l, OdCmEntityColor(255, 230, 80));
      l->setLinetype(dashDot);
      l->setLinetypeScale(scale);
      y += 1.0;
    }
    // The external reference, found beside the sample when it is opened.
    OdDbBlockTableRecordPtr xref = OdDbXRefManExt::addNewXRefDefBlock(db, OdString::fromUtf8(referenced), u"[Reference]", false);
    if (xref.isNull()) throw OdError(eInvalidInput, "the external reference of the sample was not made");
    const OdDbObjectId xrefId = xref->objectId();
    xref.release();
    blocks.release();
    OdDbBlockReferencePtr xrefRef = OdDbBlockReference::createObject();
    xrefRef->setBlockTableRecord(xrefId);
    xrefRef->setPosition({14, 4, 0});
    appendTo(ms, xrefRef, OdCmEntityColor(230, 230, 230));
    // The drawing opens looking at all of it.
    OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(db->activeViewportId().openObject(OdDb::kForWrite));
    if (!vp.isNull()) {
      vp->setTarget({7.5, 4, 0});
      vp->setCenterPoint(OdGePoint2d(0, 0));
      vp->setHeight(13.0);
      vp->setWidth(13.0 * 4 / 3);
    }
    vp.release();
    db->writeFile(OdString::fromUtf8(path));
  });
}
