#pragma once
// The previews of a storey's background while it is placed: BlockReferenceTracker follows the
// cursor with the background drawing and red live dimensions of its width and height;
// RasterImageTracker shows the raster image and the reference line that scales it, with discs on
// the line's ends that light under the cursor; GeoMapTracker centres the map image on the cursor.
// BackgroundImageData is the placement state an image operation shares with its tracker.

#include <cstdint>

#include "elements/vh_block_ref_obj.h"
#include "input/live_dimension.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ge/OdGePoint3d.h"
#include "input/overlay_point_tracker.h"
#include "vhcad/vh_entity_records.h"

class OdDbDatabase;

// The state of an image background being placed or rescaled; the operation owns it, the
// trackers read it.
struct BackgroundImageData {
  std::int32_t step = 0;  // input step of the operation; 0 when finished
  OdDbObjectId imageDefId;
  OdGeVector3d uAxis;  // width vector of the image
  OdGeVector3d vAxis;  // height vector of the image
  std::uint8_t brightness = 0;  // 0-100
  std::uint8_t contrast = 0;    // 0-100
  std::uint8_t fade = 0;        // 0-100
  std::uint8_t alpha = 255;     // applied as transparency by alpha
  OdGePoint3d origin;           // lower-left corner of the image
  OdGePoint3d refLineStart;
  OdGePoint3d refLineEnd;
  double refLength = 0.0;  // real length of the reference line; 0 or less: not given

  // refLength over the line's length; 1 for a zero line or a length not given.
  double referenceScale() const;
  // Brightness, contrast, fade (capped at 100) and alpha from the host's record.
  void readAdjustments(std::uint8_t b, std::uint8_t c, std::uint8_t f, std::uint8_t a);
};

// The transparency of an alpha as the image entities take it.
OdCmTransparency alphaTransparency(std::uint8_t alpha);

class BlockReferenceTracker : public OverlayPointTracker<> {
public:
  // The record is the host's kind-11 payload; the block the external-reference block; the style
  // "VhDimStyle" (null: the drawing's standard style).
  BlockReferenceTracker(const vhBlockRefData* record, const OdDbObjectId& blockId, const OdDbObjectId& dimStyleId,
                        OdDbDatabase* pDb);

  void setValue(const OdGePoint3d& point) override;

  // The host's record read again into the preview (colour, mode, alpha, scale).
  void updateFromRecord();

  const VhBlockRefObj* preview() const { return preview_.get(); }
  OdDbAlignedDimension* widthDimension() const { return widthDimension_.get(); }
  OdDbAlignedDimension* heightDimension() const { return heightDimension_.get(); }
  const OdGePoint3d& extentsMin() const { return min_; }
  const OdGePoint3d& extentsMax() const { return max_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  VhBlockRefObjPtr preview_;
  const vhBlockRefData* record_;
  OdGePoint3d min_{1e20, 1e20, 1e20};
  OdGePoint3d max_{-1e20, -1e20, -1e20};
  LiveDimension widthDimension_;
  LiveDimension heightDimension_;
};

// The grip colours of the drawing's application services (by colour).
struct GripColours {
  OdCmEntityColor grip{0, 0, 255};
  OdCmEntityColor hover{255, 127, 127};
  OdCmEntityColor hot{255, 0, 0};
  static GripColours of(OdDbDatabase* pDb);
};

class RasterImageTracker : public OverlayPointTracker<OdEdPointDefTracker> {
public:
  // The world size of a grip disc's radius, in pixels.
  static constexpr double kGripPixels = 5.0;

  RasterImageTracker(const BackgroundImageData* data, OdDbDatabase* pDb);

  void setValue(const OdGePoint3d& point) override;
  // The fixed end of the reference line: its end while the start is dragged, else its start.
  OdGePoint3d basePoint() const override;

  // -1 none, 0 the line's start, 1 its end.
  int hoveredEnd() const { return hovered_; }
  void resetHover() { hovered_ = -1; }
  const OdGePoint3d& currentPoint() const { return current_; }
  const OdDbRasterImage* preview() const { return preview_.get(); }
  // The grip radius of the last drawing, world units (the hover test uses it).
  double gripRadius() const { return gripRadius_; }
  void setGripRadius(double radius) { gripRadius_ = radius; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  const BackgroundImageData* data_;
  int hovered_ = -1;
  OdDbRasterImagePtr preview_;
  OdGePoint3d current_;
  mutable double gripRadius_ = 0.0;
  GripColours colours_;
};

class GeoMapTracker : public OverlayPointTracker<> {
public:
  GeoMapTracker(const BackgroundImageData* data, OdDbDatabase* pDb);

  void setValue(const OdGePoint3d& point) override;

  const OdDbRasterImage* preview() const { return preview_.get(); }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  const BackgroundImageData* data_;
  OdDbRasterImagePtr preview_;
};

// Draws the reference band from a to b: discs of the radius in their colours, and between them
// a band green when the length is given (red otherwise), filled at alpha 100 and outlined.
void drawReferenceBand(OdGiViewportDraw* vd, const OdGePoint3d& a, const OdCmEntityColor& aColour,
                       const OdGePoint3d& b, const OdCmEntityColor& bColour, double radius, bool lengthGiven);
