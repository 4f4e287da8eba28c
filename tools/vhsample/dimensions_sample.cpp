// The dimensions sample: a storey outline with aligned and angular dimensions, made directly on
// the platform the way another program would hand the engine a drawing.
#include "dimensions_sample.h"
#include "platform_run.h"


#include <cmath>
#include <numbers>
#include <string>

#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbLine.h"

namespace {

// The storey's first corner. Near the origin: the off-screen device hands vertices to the GL
// driver as they are, and at site coordinates (millions of metres) its single precision turns
// text into noise.
constexpr double kX0 = 0.0;
constexpr double kY0 = 0.0;

OdDbObjectId append(OdDbDatabase* db, OdDbEntity* e) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  e->setDatabaseDefaults(db);
  return ms->appendOdDbEntity(e);
}

OdGePoint3d at(double x, double y) { return {kX0 + x, kY0 + y, 0.0}; }

void dimensionStyleOf(OdDbDimension* d) {
  d->setDimtxt(0.3);
  d->setDimasz(0.25);
  d->setDimexo(0.1);
  d->setDimexe(0.2);
  d->setDimgap(0.08);
  d->setDimdec(2);
  d->setDimadec(1);
  d->setDimpost(u"m");
  d->setDimtad(1);
  d->setDimtih(false);
}

void aligned(OdDbDatabase* db, const OdGePoint3d& a, const OdGePoint3d& b, double offset, const OdString& text = {}) {
  OdDbAlignedDimensionPtr d = OdDbAlignedDimension::createObject();
  d->setDatabaseDefaults(db);
  dimensionStyleOf(d);
  d->setXLine1Point(a);
  d->setXLine2Point(b);
  const OdGeVector3d u = (b - a).normal();
  d->setDimLinePoint(b + OdGeVector3d(-u.y, u.x, 0) * offset);
  d->setDimensionText(text);
  d->setColor(OdCmColor(OdCmEntityColor(40, 200, 60)));
  append(db, d);
}

void angular(OdDbDatabase* db, const OdGePoint3d& vertex, double a1, double a2, double radius) {
  OdDb2LineAngularDimensionPtr d = OdDb2LineAngularDimension::createObject();
  d->setDatabaseDefaults(db);
  dimensionStyleOf(d);
  const OdGeVector3d u1(std::cos(a1), std::sin(a1), 0), u2(std::cos(a2), std::sin(a2), 0);
  d->setXLine1Start(vertex);
  d->setXLine1End(vertex + u1 * 2.0);
  d->setXLine2Start(vertex);
  d->setXLine2End(vertex + u2 * 2.0);
  const double mid = (a1 + a2) / 2;
  d->setArcPoint(vertex + OdGeVector3d(std::cos(mid), std::sin(mid), 0) * radius);
  d->setColor(OdCmColor(OdCmEntityColor(230, 50, 40)));
  append(db, d);
}

}  // namespace

int vhsample::writeDimensionsSample(const std::string& path) {
  return runOnPlatform([&](OdDbHostAppServices& host) {
    OdDbDatabasePtr db = host.createDatabase(true, OdDb::kMetric);
    // A storey outline: a rectangle with a bevelled corner.
    const OdGePoint3d outline[] = {at(0, 0), at(12, 0), at(12, 6), at(9, 9), at(0, 9)};
    for (int i = 0; i < 5; ++i) {
      OdDbLinePtr l = OdDbLine::createObject();
      l->setStartPoint(outline[i]);
      l->setEndPoint(outline[(i + 1) % 5]);
      append(db, l);
    }
    aligned(db, outline[0], outline[1], -1.2);                 // along the bottom, below it
    aligned(db, outline[1], outline[2], -1.2);                 // the right side, outside
    aligned(db, outline[2], outline[3], -1.0, u"<> bevel");   // the bevel, with a text around it
    aligned(db, outline[4], outline[0], 1.0);                  // the left side, drawn downwards
    angular(db, outline[2], std::numbers::pi / 2, 3 * std::numbers::pi / 4, 1.5);
    angular(db, outline[0], 0.0, std::numbers::pi / 2, 1.8);
    // The drawing opens looking at the storey: the active viewport's centre and height.
    OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(db->activeViewportId().openObject(OdDb::kForWrite));
    if (!vp.isNull()) {
      vp->setTarget(at(6, 4.5));
      vp->setCenterPoint(OdGePoint2d(0, 0));
      vp->setHeight(14.0);
      vp->setWidth(14.0 * 4 / 3);
      vp.release();
    }
    db->writeFile(OdString::fromUtf8(path));
    const std::size_t dot = path.rfind('.');
    OdDxfWriter::writeFile(db, OdString::fromUtf8(path.substr(0, dot == std::string::npos ? path.size() : dot) + ".dxf"));
  });
}
