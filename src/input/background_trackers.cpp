/*
 * Draws the temporary graphics for placing a background: a block with two dimensions, a raster
 * image with its reference line, or a map image centred on the cursor. The trackers keep a pointer
 * to a record owned elsewhere, which must outlive them. setValue turns a cursor point into preview
 * state and requests a redraw, and subViewportDraw renders that state. In the raster tracker
 * drawing also feeds input: it sets the grip radius that the next hover test uses, and the end
 * hovered in step 4 is the one dragged in step 5.
 */
#include "input/background_trackers.h"

#include <algorithm>

#include "engine/open_as.h"
#include "od/base/OdCmColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/ents/OdGeScale3d.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiSubEntityTraitsSaver.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "views/view_tolerances.h"

namespace {

// The band's fill and outline alphas.
constexpr OdUInt8 kBandFillAlpha = 100;
constexpr OdUInt8 kBandOutlineAlpha = 255;
// The live dimensions lie this many pixels off the edge they measure.
constexpr double kDimensionOffsetPixels = 20.0;

// Limiting to 100 also keeps the later cast to the signed OdInt8 from going negative: 200 becomes
// 100 instead of -56.
OdUInt8 capped(OdUInt8 value) { return std::min<OdUInt8>(value, 100); }

OdCmEntityColor byAci(OdInt16 index) {
  OdCmEntityColor colour(OdCmEntityColor::kByACI);
  colour.setColorIndex(index);
  colour.setColorMethod(OdCmEntityColor::kByColor);
  return colour;
}

// A preview image of the definition, shown whole and unclipped.
OdDbRasterImagePtr makePreviewImage(const BackgroundImageData& data, OdDbDatabase* pDb) {
  // Without an image definition the result is null, so both image trackers test the preview before
  // using it.
  if (data.imageDefId.isNull()) return OdDbRasterImagePtr();
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  image->setDatabaseDefaults(pDb);
  image->setImageDefId(data.imageDefId);
  image->setOrientation(data.origin, data.uAxis, data.vAxis);
  image->setDisplayOpt(OdDbRasterImage::kShow, true);
  image->setDisplayOpt(OdDbRasterImage::kShowUnAligned, true);
  image->setDisplayOpt(OdDbRasterImage::kTransparent, false);
  image->setDisplayOpt(OdDbRasterImage::kClip, false);
  return image;
}

// Adjustments are applied at every draw, so a change in the shared data shows at the next redraw.
// They are capped again because the fields are public and can be set without readAdjustments.
void drawPreviewImage(OdGiViewportDraw* vd, OdDbRasterImage& image, const BackgroundImageData& data) {
  image.setBrightness(static_cast<OdInt8>(capped(data.brightness)));
  image.setContrast(static_cast<OdInt8>(capped(data.contrast)));
  image.setFade(static_cast<OdInt8>(capped(data.fade)));
  image.setTransparency(alphaTransparency(data.alpha));
  odDrawEntity(vd->geometry(), &image);
}

}  // namespace

// A line drawn 4 units long with a real length of 10 gives 2.5. The negated comparison also sends
// a NaN length to the neutral factor 1.
double BackgroundImageData::referenceScale() const {
  const double length = refLineEnd.distanceTo(refLineStart);
  if (length <= OdGeContext::gTol.equalPoint() || !(refLength > 0.0)) return 1.0;
  return refLength / length;
}

void BackgroundImageData::readAdjustments(std::uint8_t b, std::uint8_t c, std::uint8_t f, std::uint8_t a) {
  brightness = capped(b);
  contrast = capped(c);
  fade = capped(f);
  // Alpha keeps its full 0-255 range: 130 stays 130 here, while a brightness of 130 is stored as
  // 100.
  alpha = a;
}

OdCmTransparency alphaTransparency(std::uint8_t alpha) { return OdCmTransparency(static_cast<OdUInt8>(alpha)); }

GripColours GripColours::of(OdDbDatabase* pDb) {
  GripColours colours;
  const OdDbHostAppServices* services = pDb != nullptr ? pDb->appServices() : nullptr;
  // Without a database or its services the struct's default colours stand.
  if (services == nullptr) return colours;
  colours.grip = byAci(services->getGRIPCOLOR());
  colours.hover = byAci(services->getGRIPHOVER());
  colours.hot = byAci(services->getGRIPHOT());
  return colours;
}

// --- BlockReferenceTracker

BlockReferenceTracker::BlockReferenceTracker(const vhBlockRefData* record, const OdDbObjectId& blockId,
                                             const OdDbObjectId& dimStyleId, OdDbDatabase* pDb)
    : preview_(VhBlockRefObj::createObject()), record_(record) {
  preview_->setDatabaseDefaults(pDb);
  preview_->setBlockTableRecord(blockId);
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(blockId);
  OdGeExtents3d extents;
  // These extents are in the block's own coordinates, before scale and position; setValue applies
  // both.
  if (!block.isNull() && block->getGeomExtents(extents) == eOk) {
    min_ = extents.minPoint();
    max_ = extents.maxPoint();
  }
  widthDimension_ = createLiveDimension(pDb, dimStyleId);
  heightDimension_ = createLiveDimension(pDb, dimStyleId);
  // The dimensions draw in their own colour: red, whatever the layer's.
  for (OdDbAlignedDimension* d : {widthDimension_.get(), heightDimension_.get()})
    d->setColor(OdCmColor(OdCmEntityColor(255, 0, 0)));
  updateFromRecord();
}

void BlockReferenceTracker::updateFromRecord() {
  if (record_ == nullptr) return;
  // Red sits in the lowest byte: 0x00FF8040 gives red 64, green 128, blue 255.
  const OdUInt32 packed = record_->color;
  preview_->setColor(OdCmColor(OdCmEntityColor(static_cast<OdUInt8>(packed & 0xFF), static_cast<OdUInt8>((packed >> 8) & 0xFF),
                                               static_cast<OdUInt8>((packed >> 16) & 0xFF))));
  const bool own = record_->ownColors != 0;
  if (own != preview_->ownColors()) preview_->setOwnColors(own);
  preview_->setTransparency(alphaTransparency(record_->alpha));
  // The position and the dimension points depend on the scale too, but setValue computes them, so
  // a new scale reaches them with the next cursor point.
  preview_->setScaleFactors(OdGeScale3d(record_->scaleX, record_->scaleY, 1.0));
  invalidate();
}

void BlockReferenceTracker::setValue(const OdGePoint3d& point) {
  if (record_ == nullptr) return;
  const double sx = record_->scaleX, sy = record_->scaleY;
  // A non-zero scaleAnchor holds the block's minimum corner at the cursor, zero the centre of its
  // extents.
  const bool corner = record_->scaleAnchor != 0;
  const OdGePoint3d anchor = corner ? min_ : OdGePoint3d((min_.x + max_.x) / 2.0, (min_.y + max_.y) / 2.0,
                                                         (min_.z + max_.z) / 2.0);
  // The anchor is scaled before it is subtracted, so that it lands on the cursor: minimum corner
  // (10, 20), scale 2 and cursor (100, 100) give position (80, 60), and 80 + 2 * 10 is 100 again.
  // Z is not scaled, matching the factor 1.0 set in updateFromRecord.
  preview_->setPosition(OdGePoint3d(point.x - sx * anchor.x, point.y - sy * anchor.y, point.z - anchor.z));
  const double w = (max_.x - min_.x) * sx, h = (max_.y - min_.y) * sy;
  // In plan, o is where the scaled minimum corner falls in either mode; with the centre anchored,
  // w = 8 and h = 4 put it 4 left of and 2 below the cursor.
  const OdGePoint3d o = corner ? point : point - OdGeVector3d(w / 2.0, h / 2.0, 0.0);
  widthDimension_->setXLine1Point(o);
  widthDimension_->setXLine2Point(o + OdGeVector3d(w, 0.0, 0.0));
  widthDimension_->setElevation(o.z);
  heightDimension_->setXLine1Point(o + OdGeVector3d(w, 0.0, 0.0));
  heightDimension_->setXLine2Point(o + OdGeVector3d(w, h, 0.0));
  heightDimension_->setElevation(o.z);
  invalidate();
}

void BlockReferenceTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  odDrawEntity(vd->geometry(), preview_.get());
  const double px = pixelsPerUnit(vd);
  // Text height and offset are both divided by px, so without a usable pixel scale only the block
  // is drawn.
  if (!(px > 0.0)) return;
  for (OdDbAlignedDimension* d : {widthDimension_.get(), heightDimension_.get()}) d->setDimtxt(kLiveDimensionTextPixels / px);
  // Pixel sizes are converted at each draw to stay constant on screen while zooming: at 0.5 pixels
  // per unit the 20 pixels become 40 units.
  const double off = kDimensionOffsetPixels / px;
  widthDimension_->setDimLinePoint(widthDimension_->xLine2Point() - OdGeVector3d(0.0, off, 0.0));
  heightDimension_->setDimLinePoint(heightDimension_->xLine2Point() + OdGeVector3d(off, 0.0, 0.0));
  OdGiSubEntityTraitsSaver saved(&vd->subEntityTraits());
  vd->subEntityTraits().setTrueColor(OdCmEntityColor(255, 0, 0));
  for (OdDbAlignedDimension* d : {widthDimension_.get(), heightDimension_.get()}) {
    // The dimension's graphics must be rebuilt after its text size and line point change, or the
    // previous ones would be drawn.
    d->recomputeDimBlock(true);
    odDrawEntity(vd->geometry(), d);
  }
}

// --- the reference band

void drawReferenceBand(OdGiViewportDraw* vd, const OdGePoint3d& a, const OdCmEntityColor& aColour,
                       const OdGePoint3d& b, const OdCmEntityColor& bColour, double radius, bool lengthGiven) {
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  OdGiSubEntityTraitsSaver saved(&traits);
  traits.setFillType(kOdGiFillAlways);
  traits.setTrueColor(aColour);
  vd->geometry().circle(a, radius, OdGeVector3d::kZAxis);
  traits.setTrueColor(bColour);
  vd->geometry().circle(b, radius, OdGeVector3d::kZAxis);
  // Coincident ends give no direction for the normal below, so only the discs are drawn.
  if (a.isEqualTo(b)) return;
  // n is perpendicular to the line in plan and as long as the radius: from (0, 0) to (10, 0) with
  // radius 2 it is (0, 2), and the corners run (0, -2), (10, -2), (10, 2), (0, 2).
  OdGeVector3d n = OdGeVector3d::kZAxis.crossProduct(b - a);
  n.normalize();
  n *= radius;
  const OdGePoint3d band[4] = {a - n, b - n, b + n, a + n};
  traits.setTrueColor(lengthGiven ? OdCmEntityColor(0, 255, 0) : OdCmEntityColor(255, 0, 0));
  traits.setTransparency(OdCmTransparency(kBandFillAlpha));
  vd->geometry().polygon(4, band);
  // Fill must be off for this second pass over the same corners, or the opaque outline colour
  // would cover the translucent band.
  traits.setFillType(kOdGiFillNever);
  traits.setTransparency(OdCmTransparency(kBandOutlineAlpha));
  vd->geometry().polygon(4, band);
}

// --- RasterImageTracker

RasterImageTracker::RasterImageTracker(const BackgroundImageData* data, OdDbDatabase* pDb)
    : data_(data), preview_(makePreviewImage(*data, pDb)), colours_(GripColours::of(pDb)) {}

void RasterImageTracker::setValue(const OdGePoint3d& point) {
  switch (data_->step) {
    case 1:
      if (!preview_.isNull()) preview_->setOrientation(point, data_->uAxis, data_->vAxis);
      break;
    case 2:
    case 3:
      current_ = point;
      break;
    case 4: {
      const OdGePoint2d p(point.x, point.y);
      // Distance is measured in plan, so a difference in z does not prevent a hit. The radius
      // comes from the last drawing; while it is still 0 the strict comparison matches nothing.
      // Where both discs overlap, the start wins because it is tested first.
      const auto within = [&](const OdGePoint3d& end) { return p.distanceTo(OdGePoint2d(end.x, end.y)) < gripRadius_; };
      if (within(data_->refLineStart)) {
        current_ = data_->refLineStart;
        hovered_ = 0;
      } else if (within(data_->refLineEnd)) {
        current_ = data_->refLineEnd;
        hovered_ = 1;
      } else {
        hovered_ = -1;
      }
      break;
    }
    case 5: {
      const OdGePoint3d fixed = hovered_ == 1 ? data_->refLineStart : data_->refLineEnd;
      // hovered_ is left alone in this step, so the drag stays with its end however far the cursor
      // moves. A point on the fixed end is ignored because it would shrink the line to nothing.
      if (!(fixed - point).isZeroLength()) current_ = point;
      break;
    }
    default:
      break;
  }
  invalidate();
}

OdGePoint3d RasterImageTracker::basePoint() const {
  return data_->step == 5 && hovered_ == 0 ? data_->refLineEnd : data_->refLineStart;
}

void RasterImageTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!preview_.isNull()) {
    // Once placed, the image stays where the operation put it (a typed corner never reached
    // setValue).
    if (data_->step != 1) preview_->setOrientation(data_->origin, data_->uAxis, data_->vAxis);
    drawPreviewImage(vd, *preview_, *data_);
  }
  const double px = pixelsPerUnit(vd);
  // Stored from a const method, hence mutable, so that the hover test matches the disc on screen:
  // at 0.1 pixels per unit the radius is 50 units.
  gripRadius_ = px > 0.0 ? kGripPixels / px : kGripPixels * kVhFallbackPixelSize;
  const bool given = data_->refLength > 0.0;
  const int step = data_->step;
  if (step == 3) {
    drawReferenceBand(vd, data_->refLineStart, colours_.grip, current_, colours_.grip, gripRadius_, given);
  } else if (step == 4 || step == 5) {
    const OdCmEntityColor& active = step == 4 ? colours_.hover : colours_.hot;
    // current_ stands in for the active end, so the band follows the drag while the shared data
    // still holds the old end.
    if (hovered_ == 0)
      drawReferenceBand(vd, current_, active, data_->refLineEnd, colours_.grip, gripRadius_, given);
    else if (hovered_ == 1)
      drawReferenceBand(vd, data_->refLineStart, colours_.grip, current_, active, gripRadius_, given);
    else
      drawReferenceBand(vd, data_->refLineStart, colours_.grip, data_->refLineEnd, colours_.grip, gripRadius_, given);
  }
}

// --- GeoMapTracker

GeoMapTracker::GeoMapTracker(const BackgroundImageData* data, OdDbDatabase* pDb)
    : data_(data), preview_(makePreviewImage(*data, pDb)) {}

void GeoMapTracker::setValue(const OdGePoint3d& point) {
  if (data_->step != 1 || preview_.isNull()) return;
  // The orientation takes the lower-left corner, so half of each side is subtracted: a 200 by 100
  // image with the cursor at (50, 50) starts at (-50, 0).
  preview_->setOrientation(point - data_->uAxis / 2.0 - data_->vAxis / 2.0, data_->uAxis, data_->vAxis);
  invalidate();
}

void GeoMapTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!preview_.isNull()) drawPreviewImage(vd, *preview_, *data_);
}
