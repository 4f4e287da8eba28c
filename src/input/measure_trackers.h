#pragma once
// The measures of the measure command, drawn while the user picks points and gone with the
// command; nothing of them enters the drawing. VhLenghMeausure is an aligned dimension between
// two points whose text gives the angle and the X and Y differences; MeasureLenghtsTracker keeps
// the finished ones and the one being picked. MeasureAreaTracker fills the polygon of the picked
// points closed through the cursor and writes its area and perimeter under the cursor.
// VhHeightMeasure marks a point with a cross in a circle and the room's clear height there;
// MeasureHeightTracker follows the cursor with one (red outside every room) and keeps the picked
// ones. Lengths, perimeters and heights use the decimals, suffix and factor of the dimension style
// ("VhDimStyle", else the drawing's standard style).

#include <cstdint>
#include <vector>

#include "geometry/planar/triangle_2d.h"
#include "input/live_dimension.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "input/overlay_point_tracker.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "views/vh_drawable_base.h"

class OdDbDatabase;
class OdDbDimStyleTableRecord;
class VhLevelObjManager;
class VhLevelsHost;

// A value in the style's number format: DIMDEC decimals followed by DIMPOST.
OdString formatStyleNumber(double value, int decimals, const OdString& suffix);

// The drawables are counted by their holders: a measure lives while a list or a tracker holds it.
class MeasureDrawable : public VhDrawableBase {
public:
  void addRef() override { ++refs_; }
  void release() override {
    if (--refs_ == 0) delete this;
  }
  long numRefs() const override { return refs_; }

private:
  long refs_ = 0;
};

class VhLenghMeausure : public MeasureDrawable {
public:
  static OdSmartPtr<VhLenghMeausure> createObject();

  OdGePoint3d firstPoint;
  OdGePoint3d secondPoint;
  LiveDimension dimension;

  // The text the dimension shows for its points (the angle and the differences).
  OdString measureText() const;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;
};
using VhLenghMeausurePtr = OdSmartPtr<VhLenghMeausure>;

class MeasureLenghtsTracker : public OverlayPointTracker<> {
public:
  // The second point of a new measure sits this far off the first in X and Y until the cursor moves.
  static constexpr double kInitialOffset = 1e-5;

  MeasureLenghtsTracker(OdDbDatabase* pDb, const OdDbObjectId& dimStyleId) : db_(pDb), dimStyleId_(dimStyleId) {}

  void setValue(const OdGePoint3d& point) override;

  void startMeasure(const OdGePoint3d& point);
  // The current measure ends at the point and joins the finished ones.
  void finishMeasure(const OdGePoint3d& point);
  const VhLenghMeausure* current() const { return current_.get(); }
  const std::vector<VhLenghMeausurePtr>& finished() const { return finished_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdDbDatabase* db_;
  OdDbObjectId dimStyleId_;
  VhLenghMeausurePtr current_;
  std::vector<VhLenghMeausurePtr> finished_;
};

class VhHeightMeasure : public MeasureDrawable {
public:
  static OdSmartPtr<VhHeightMeasure> createObject(const OdGePoint3d& point, double value, const OdString& format,
                                                  OdDbDatabase* pDb, const OdDbObjectId& dimStyleId);

  OdGePoint3d point;
  double value = 0.0;
  OdString format;
  OdDbObjectId dimStyleId;
  std::uint8_t showValue = 1;
  std::uint8_t insideRoom = 1;

  // The text shown beside the cross; empty while the value is off.
  OdString valueText() const;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdDbDatabase* db_ = nullptr;
};
using VhHeightMeasurePtr = OdSmartPtr<VhHeightMeasure>;

class MeasureHeightTracker : public OverlayPointTracker<> {
public:
  // The host's storeys of the drawing (the current one may change during the loop).
  MeasureHeightTracker(OdDbDatabase* pDb, VhLevelsHost* levels, int slopeWidthMethod, const OdDbObjectId& dimStyleId);

  void setValue(const OdGePoint3d& point) override;

  const OdString& heightFormat() const { return format_; }
  const VhHeightMeasure& live() const { return *live_; }
  std::vector<VhHeightMeasurePtr>& finished() { return finished_; }
  // The current storey's manager, fetched again when the current storey changed.
  VhLevelObjManager* levelManager();

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  VhLevelsHost* levels_;
  OdDbObjectId levelId_;
  VhLevelObjManager* manager_ = nullptr;
  int slopeWidthMethod_;
  OdString format_;
  OdDbObjectId dimStyleId_;
  VhHeightMeasurePtr live_;
  std::vector<VhHeightMeasurePtr> finished_;
};

class MeasureAreaTracker : public OverlayPointTracker<> {
public:
  // The fill's transparency.
  static constexpr OdUInt8 kFillAlpha = 75;

  MeasureAreaTracker(OdDbDatabase* pDb, const OdDbObjectId& dimStyleId);
  ~MeasureAreaTracker() override;

  void setValue(const OdGePoint3d& point) override;

  void addPoint(const OdGePoint2d& point) { picked_.push_back(point); }
  // Starts a new polygon.
  void clear();
  void updatePreview();
  std::size_t pickedCount() const { return picked_.size(); }
  const std::vector<OdString>& textLines() const { return lines_; }
  const std::vector<Triangle2D>& triangles() const { return triangles_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdDbDatabase* db_;
  std::vector<OdGePoint2d> picked_;
  OdGePoint2d cursor_;
  double cursorZ_ = 0.0;
  std::vector<Triangle2D> triangles_;
  OdString areaFormat_, perimeterFormat_;
  std::vector<OdString> lines_;
  int decimals_ = 4;
  OdString suffix_;
  double factor_ = 1.0;
};

// The dimension style of the measures: "VhDimStyle", else the drawing's standard style.
OdDbObjectId measureDimStyleId(OdDbDatabase* pDb);
