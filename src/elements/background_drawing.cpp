/*
 * Draws the message text of a background and edits raster image backgrounds: grips, crop,
 * adjustments, source path and definition. The grips made by getImageBackgroundGrips carry the
 * index that moveImageBackgroundGrips reads back, so both must number the edges alike. A moved
 * edge changes the clip boundary in pixel space, while a whole-image grip translates the image
 * itself. The remaining helpers find an entity's level and write the first elements of its log.
 */
#include "elements/background_drawing.h"

#include <algorithm>
#include <ostream>
#include <cmath>
#include <limits>

#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_raster_img_obj.h"
#include "engine/open_as.h"
#include "engine/xml_text.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiTextStyle.h"

namespace {

constexpr OdUInt8 kMaxAdjustment = 100;
// A pixel-space step this small along an axis does not move the point on that axis.
constexpr double kPixelStepNoise = 1e-12;

OdSmartPtr<OdDbRasterImageDef> openDefinition(const OdDbRasterImage* image, OdDb::OpenMode mode) {
  const OdDbObjectId id = image->imageDefId();
  if (id.isNull()) return {};
  OdSmartPtr<OdDbRasterImageDef> def = openAs<OdDbRasterImageDef>(id, mode);
  if (def.isNull()) return {};
  return def;
}

// The most negative step along the pixel direction that keeps the pixel point on the picture (0
// for a point already outside it: nothing is pulled in).
double outwardLimit(const OdGePoint3d& p, const OdGeVector3d& du, const OdGeVector2d& size) {
  // Each axis narrows the range, and the larger lower bound wins. With p (30, 10), du (2, 0) and
  // size (100, 50), y is skipped and x gives a = -15 and b = 35, so the limit is -15.
  double lower = -std::numeric_limits<double>::infinity();
  const double at[2] = {p.x, p.y}, step[2] = {du.x, du.y}, extent[2] = {size.x, size.y};
  for (int k = 0; k < 2; ++k) {
    if (std::fabs(step[k]) < kPixelStepNoise) continue;
    // p + t * step stays within [0, extent] on this axis for t between a and b.
    const double a = -at[k] / step[k], b = (extent[k] - at[k]) / step[k];
    lower = std::max(lower, std::min(a, b));
  }
  // A positive bound is cut to 0: x = -10 with step 2 gives 5, hence 0. With no step on either
  // axis the bound stays infinite and 0 is returned.
  return std::isfinite(lower) ? std::min(lower, 0.0) : 0.0;
}

}  // namespace

void drawBackgroundText(OdGiGeometry& geometry, OdDbDatabase* db, const OdGePoint3d* corners, unsigned count,
                        const OdString& message, double textSize, double lift) {
  if (!corners || count == 0) return;
  // Ends as the upper left corner of the box around all corners; z stays that of the first corner.
  OdGePoint3d anchor = corners[0];
  for (unsigned i = 0; i < count; ++i) {
    anchor.x = std::min(anchor.x, corners[i].x);
    anchor.y = std::max(anchor.y, corners[i].y);
  }
  OdGiTextStyle style;
  if (db) giFromDbTextStyle(db->getTEXTSTYLE(), style);
  // Set after the database style is copied in, so that textSize replaces the style's own height.
  style.setTextSize(textSize);
  // lift counts in text heights: 0.5 with a textSize of 200 raises the text by 100.
  anchor.y += lift * textSize;
  geometry.text(anchor, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, message.c_str(), -1, false, &style);
}

void getImageBackgroundGrips(const OdDbRasterImage& image, OdDbGripDataPtrArray& grips) {
  OdGePoint3dArray v;
  image.getVertices(v);
  // The outline is closed, so four sides need five points, the last repeating the first.
  if (v.size() <= 4) return;
  const int whole = VhGripAppData::kWholeEntityIndex;
  // Midpoints of two opposite sides; halfway between them lies the centre of the outline.
  const OdGePoint3d a = v[0] + (v[1] - v[0]) / 2.0, b = v[2] + (v[3] - v[2]) / 2.0;
  grips.push_back(makeEntityGrip(a + (b - a) / 2.0, whole, VhGripAppData::kWholeEntityKind));
  for (unsigned c = 0; c < 4; ++c)
    grips.push_back(makeEntityGrip(v[c] + (v[(c + 1) % 4] - v[c]) / 2.0, static_cast<int>(c), VhGripAppData::kEdgeKind));
  grips.push_back(makeEntityGrip(v[1], whole, VhGripAppData::kWholeEntityKind));
}

OdResult moveImageBackgroundGrips(OdDbRasterImage& image, const OdDbVoidPtrArray& grips, const OdGeVector3d& offset) {
  image.assertWriteEnabled();
  if (grips.empty()) return eOk;
  OdGePoint3dArray v;
  image.getVertices(v);
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip) return eInvalidInput;
    if (grip->index == VhGripAppData::kWholeEntityIndex) {
      image.transformBy(OdGeMatrix3d::translation(offset));
      // The outline has moved with the image, so it is read again for edge grips later in the
      // list.
      image.getVertices(v);
      continue;
    }
    if (grip->index < 0 || grip->index > 3) return eInvalidInput;
    if (v.size() < 5) continue;
    // The edge from b to d moves along the side from d to e, towards the opposite edge. Index 3
    // gives b = 3, d = 0, e = 1.
    const unsigned b = static_cast<unsigned>(grip->index), d = (b + 1) % 4, e = (b + 2) % 4;
    const OdGeMatrix3d toModel = image.getPixelToModelTransform();
    const OdGeMatrix3d toPixels = toModel.inverse();
    const OdGeVector3d side = v[e] - v[d];
    const double length = side.length();
    // A side without length gives no direction to move along, and the division below would yield
    // no usable vector.
    if (length <= 0.0) continue;
    const OdGeVector3d u = side / length;
    // Inwards up to the opposite edge, outwards up to the border of the whole picture (where the
    // moving corner leaves the picture's pixels).
    const double t = std::max(outwardLimit(toPixels * v[b], toPixels.transformVector(u), image.imageSize()),
                              std::min(length, u.dotProduct(offset)));
    // With a side of 10 and an outward limit of -4, offsets that project to 3, 14 and -9 give t =
    // 3, 10 and -4. Both ends get the same shift, so the edge keeps its direction.
    v[b] += u * t;
    v[d] += u * t;
    // Keeps the outline closed when the moved edge contains corner 0, as it does for indexes 0 and
    // 3.
    v[4] = v[0];
    OdGePoint2dArray clip;
    for (const OdGePoint3d& p : v) {
      const OdGePoint3d q = toPixels * p;
      clip.append(OdGePoint2d(q.x, q.y));
    }
    image.setClipBoundary(OdDbRasterImage::kPoly, clip);
  }
  image.recordGraphicsModified();
  return eOk;
}

void setImageAdjustments(OdDbRasterImage& image, OdUInt8 brightness, OdUInt8 contrast, OdUInt8 fade, OdUInt8 alpha) {
  // Capping at 100 before the cast keeps the value inside the signed byte: 200 becomes 100 and not
  // a negative number. The alpha below is passed on uncapped.
  image.setBrightness(static_cast<OdInt8>(std::min(brightness, kMaxAdjustment)));
  image.setContrast(static_cast<OdInt8>(std::min(contrast, kMaxAdjustment)));
  image.setFade(static_cast<OdInt8>(std::min(fade, kMaxAdjustment)));
  image.setTransparency(OdCmTransparency(alpha));
}

OdString imageSourcePath(const OdDbRasterImage* image) {
  if (!image) return {};
  const OdSmartPtr<OdDbRasterImageDef> def = openDefinition(image, OdDb::kForRead);
  return def.isNull() ? OdString() : def->sourceFileName();
}

void eraseRasterImageDef(const OdDbObjectId& defId) {
  if (defId.isNull()) return;
  OdSmartPtr<OdDbRasterImageDef> def = openAsOrNull<OdDbRasterImageDef>(defId, OdDb::kForWrite);
  if (def.isNull()) return;
  // A loaded definition gives up its picture before it is erased.
  if (def->isLoaded()) def->unload();
  def->erase();
}

// Null for an entity of any other class, and for a null entity, on which each dynamic_cast yields
// null.
OdDbObjectId backgroundLevelId(const OdDbEntity* entity) {
  if (const auto* ref = dynamic_cast<const VhBlockRefObj*>(entity)) return ref->levelId();
  if (const auto* image = dynamic_cast<const VhRasterImgObj*>(entity)) return image->levelId();
  if (const auto* map = dynamic_cast<const VhGeoMapObj*>(entity)) return map->levelId();
  return {};
}

void writeBackgroundLogHead(std::ostream& out, const OdDbObjectId& levelId, const OdString& path) {
  // Writes two sibling elements without a root, so the caller supplies the enclosing one. Escaping
  // keeps an ampersand in the path from breaking the XML.
  out << "<level id=\"" << xmlEscaped(xmlIdText(levelId)).toUtf8() << "\"/>";
  out << "<path>" << xmlEscaped(path).toUtf8() << "</path>";
}
