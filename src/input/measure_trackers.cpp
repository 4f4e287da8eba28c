/*
 * Draws the length, height and area measures as screen overlays and composes their texts. Trackers
 * take the cursor through setValue, update their measure and invalidate; the viewport draw then
 * sizes marks and text from the current pixel density, so they keep their screen size at every
 * zoom. The length and height trackers hold finished measures in a list beside the live one, while
 * the area tracker rebuilds its triangles and text lines at each cursor move. Number formatting
 * comes from a dimension style, the surrounding wording from the host's format texts.
 */
#include "input/measure_trackers.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/triangle_operations.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDimStyleTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiContext.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiSubEntityTraitsSaver.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "views/view_tolerances.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Screen sizes of the height mark, in pixels: the circle's radius, the text's height and its
// distance from the point.
constexpr double kMarkPixels = 20.0;
constexpr double kTextPixels = 10.0;
// The fill's draw flag and its alpha as a transparency.
constexpr OdUInt32 kFillDrawFlag = 1;

// The world size of a pixel in x and y at the camera (a pixel counting kVhFallbackPixelSize
// where the viewport reports none).
OdGeVector2d pixelWorldSize(const OdGiViewportDraw* vd) {
  OdGePoint2d density;
  vd->viewport().getNumPixelsInUnitSquare(vd->viewport().getCameraLocation(), density, true);
  // The density counts pixels per unit, so its inverse is the size of a pixel: 4 pixels per unit
  // give 0.25. Each axis falls back on its own.
  return OdGeVector2d(density.x > 0.0 ? 1.0 / density.x : kVhFallbackPixelSize,
                      density.y > 0.0 ? 1.0 / density.y : kVhFallbackPixelSize);
}

// The length format the host gives once, kept for the process.
OdString& sharedLengthFormat() {
  static OdString format;
  return format;
}

OdGiTextStyle currentTextStyle(OdDbDatabase* db, double size) {
  OdGiTextStyle style;
  // Without a database the style keeps its defaults and only the size is set.
  if (db != nullptr) giFromDbTextStyle(db->getTEXTSTYLE(), style);
  style.setTextSize(size);
  return style;
}

// The initial values apply when no style can be opened: 4 decimals, no suffix, no scaling.
// measureText falls back to the same values for a measure without a dimension.
struct StyleNumber {
  int decimals = 4;
  OdString suffix;
  double factor = 1.0;
};

StyleNumber styleNumberOf(OdDbDatabase* db, const OdDbObjectId& styleId) {
  StyleNumber n;
  const OdDbObjectId id = !styleId.isNull() ? styleId : db != nullptr ? db->getDimStyleStandardId() : OdDbObjectId();
  OdDbDimStyleTableRecordPtr style = openAsOrNull<OdDbDimStyleTableRecord>(id);
  if (style.isNull()) return n;
  n.decimals = style->dimdec();
  n.suffix = style->dimpost();
  n.factor = style->dimlfac();
  return n;
}

}  // namespace

OdString formatStyleNumber(double value, int decimals, const OdString& suffix) {
  // The suffix is the style's text, never a template: a "%" in it stays a "%".
  char digits[64];
  // The clamp keeps the precision within 0 to 8, and snprintf cuts a number too long for the
  // buffer instead of writing past it. 2.5 with 2 decimals and the suffix " m" gives "2.50 m".
  std::snprintf(digits, sizeof digits, "%.*f", std::clamp(decimals, 0, 8), value);
  return OdString(digits) + suffix;
}

OdDbObjectId measureDimStyleId(OdDbDatabase* pDb) {
  // A null id is a usable result: createLiveDimension and styleNumberOf both replace it with the
  // drawing's standard style.
  if (pDb == nullptr) return OdDbObjectId();
  OdDbSymbolTablePtr table = openAsOrNull<OdDbSymbolTable>(pDb->getDimStyleTableId());
  return table.isNull() ? OdDbObjectId() : table->getAt(OdString(u"VhDimStyle"));
}

// --- lengths

OdSmartPtr<VhLenghMeausure> VhLenghMeausure::createObject() {
  // Empty stands for not fetched yet, so an empty answer from the host is asked for again at the
  // next measure.
  if (sharedLengthFormat().isEmpty()) sharedLengthFormat() = hostText("strVhCadMeasureLengthFrm");
  return OdSmartPtr<VhLenghMeausure>(new VhLenghMeausure);
}

// The angle keeps its direction while the differences are absolute and scaled by the style's
// factor. From (0,0) to (3,-3), with factor 1, 2 decimals and no suffix, the host's format
// receives -45, "3.00" and "3.00".
OdString VhLenghMeausure::measureText() const {
  const OdGeVector3d d = secondPoint - firstPoint;
  double angle = std::atan2(d.y, d.x) * 180.0 / kPi;
  if (angle > 180.0) angle -= 360.0;
  const double k = dimension.isNull() ? 1.0 : dimension->dimlfac();
  const int decimals = dimension.isNull() ? 4 : dimension->dimdec();
  const OdString suffix = dimension.isNull() ? OdString() : dimension->dimpost();
  const OdString dx = formatStyleNumber(k * std::fabs(firstPoint.x - secondPoint.x), decimals, suffix);
  const OdString dy = formatStyleNumber(k * std::fabs(firstPoint.y - secondPoint.y), decimals, suffix);
  return formatHostText(sharedLengthFormat(), angle, dx, dy);
}

void VhLenghMeausure::subViewportDraw(OdGiViewportDraw* vd) const {
  // createObject leaves the dimension null; the measure draws nothing until startMeasure has
  // assigned one.
  if (dimension.isNull()) return;
  const double px = pixelsPerUnit(vd);
  if (px > 0.0) dimension->setDimtxt(kLiveDimensionTextPixels / px);
  dimension->setXLine1Point(firstPoint);
  dimension->setXLine2Point(secondPoint);
  // With the line point on the second point, the dimension line runs through the measured points
  // themselves, without an offset.
  dimension->setDimLinePoint(secondPoint);
  dimension->setDimensionText(measureText());
  // The block holds the drawn geometry, so it is rebuilt after the height, points and text are
  // set; otherwise the previous state would be drawn.
  dimension->recomputeDimBlock(true);
  odDrawEntity(vd->geometry(), dimension.get());
}

void MeasureLenghtsTracker::startMeasure(const OdGePoint3d& point) {
  VhLenghMeausurePtr m = VhLenghMeausure::createObject();
  m->firstPoint = point;
  // The small offset keeps the two points apart, so the dimension has a direction (about 45
  // degrees) before the cursor moves.
  m->secondPoint = point + OdGeVector3d(kInitialOffset, kInitialOffset, 0.0);
  m->dimension = createLiveDimension(db_, dimStyleId_);
  m->dimension->setElevation(point.z);
  // A measure still being picked is replaced here and does not join the finished ones.
  current_ = m;
  invalidate();
}

void MeasureLenghtsTracker::finishMeasure(const OdGePoint3d& point) {
  if (current_.isNull()) return;
  current_->secondPoint = point;
  // The list takes its reference before current_ gives up its own, so the count never drops to
  // zero in between.
  finished_.push_back(current_);
  current_.release();
  invalidate();
}

void MeasureLenghtsTracker::setValue(const OdGePoint3d& point) {
  if (current_.isNull()) return;
  current_->secondPoint = point;
  invalidate();
}

void MeasureLenghtsTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  for (const VhLenghMeausurePtr& m : finished_) m->viewportDraw(vd);
  if (!current_.isNull()) current_->viewportDraw(vd);
}

// --- heights

OdSmartPtr<VhHeightMeasure> VhHeightMeasure::createObject(const OdGePoint3d& point, double value, const OdString& format,
                                                         OdDbDatabase* pDb, const OdDbObjectId& dimStyleId) {
  OdSmartPtr<VhHeightMeasure> m(new VhHeightMeasure);
  m->point = point;
  m->value = value;
  m->format = format;
  m->db_ = pDb;
  m->dimStyleId = !dimStyleId.isNull() ? dimStyleId : pDb != nullptr ? pDb->getDimStyleStandardId() : OdDbObjectId();
  return m;
}

OdString VhHeightMeasure::valueText() const {
  // Both a switched-off value and a NaN, as the live mark starts with, give no text; the circle
  // and cross are still drawn.
  if (showValue == 0 || !std::isfinite(value)) return OdString();
  // The style is read at each call, so a changed factor shows at the next draw. With factor 100 a
  // height of 2.5 reaches the format as 250.
  const StyleNumber n = styleNumberOf(db_, dimStyleId);
  // The host's height format takes the number itself.
  return formatHostText(format, n.factor * value);
}

void VhHeightMeasure::subViewportDraw(OdGiViewportDraw* vd) const {
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  OdGiSubEntityTraitsSaver saved(&traits);
  // Only a mark outside a room is coloured here; one inside keeps the colour the traits already
  // have.
  if (insideRoom == 0) traits.setTrueColor(OdCmEntityColor(255, 0, 0));
  const double px = pixelsPerUnit(vd);
  // d is the size of a pixel in drawing units. At 2 pixels per unit it is 0.5: the circle's radius
  // is 10, the cross arms are 2.5 long and the text starts 15 to the right, clear of the circle.
  const double d = px > 0.0 ? 1.0 / px : kVhFallbackPixelSize;
  vd->geometry().circle(point, kMarkPixels * d, OdGeVector3d::kZAxis);
  const double arm = kMarkPixels * 0.25 * d;
  const OdGePoint3d x[2] = {point + OdGeVector3d(arm, 0, 0), point - OdGeVector3d(arm, 0, 0)};
  const OdGePoint3d y[2] = {point + OdGeVector3d(0, arm, 0), point - OdGeVector3d(0, arm, 0)};
  vd->geometry().polyline(2, x);
  vd->geometry().polyline(2, y);
  const OdString text = valueText();
  if (text.isEmpty()) return;
  const OdGiTextStyle style = currentTextStyle(db_, kTextPixels * d);
  vd->geometry().text(point + OdGeVector3d(kMarkPixels * 1.5 * d, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                      text.c_str(), -1, false, &style);
}

MeasureHeightTracker::MeasureHeightTracker(OdDbDatabase* pDb, VhLevelsHost* levels, int slopeWidthMethod,
                                           const OdDbObjectId& dimStyleId)
    : levels_(levels), slopeWidthMethod_(slopeWidthMethod), format_(hostText("strVhCadMeasureHeightFrm")),
      dimStyleId_(dimStyleId) {
  // The live mark starts without a value and as outside a room; setValue later changes its point
  // and room flag, never the value.
  live_ = VhHeightMeasure::createObject(OdGePoint3d(), std::numeric_limits<double>::quiet_NaN(), format_, pDb, dimStyleId);
  live_->showValue = 0;
  live_->insideRoom = 0;
  levelManager();
}

VhLevelObjManager* MeasureHeightTracker::levelManager() {
  const OdDbObjectId current = levels_ != nullptr ? levels_->levelsManager().currentLevelId() : OdDbObjectId();
  // The lookup is repeated when the current storey changed, and also when a real storey gave no
  // manager last time, so a failed lookup is not kept.
  if (current != levelId_ || (manager_ == nullptr && !current.isNull())) {
    levelId_ = current;
    manager_ = levels_ != nullptr ? levels_->getLevelObjManager(current) : nullptr;
  }
  return manager_;
}

void MeasureHeightTracker::setValue(const OdGePoint3d& point) {
  live_->point = point;
  VhLevelObjManager* manager = levelManager();
  const OdDbObjectId room = manager != nullptr ? manager->findRoomAt(OdGePoint2d(point.x, point.y), OdGeContext::gTol)
                                               : OdDbObjectId();
  // Finding an id is not enough: a room whose object does not open counts as outside.
  live_->insideRoom = !room.isNull() && !room.openObject().isNull() ? 1 : 0;
  invalidate();
}

void MeasureHeightTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  for (const VhHeightMeasurePtr& m : finished_) m->viewportDraw(vd);
  live_->viewportDraw(vd);
}

// --- areas

MeasureAreaTracker::MeasureAreaTracker(OdDbDatabase* pDb, const OdDbObjectId& dimStyleId)
    : db_(pDb), areaFormat_(hostText("strVhCadMeasureAreaFrm")), perimeterFormat_(hostText("strVhCadMeasurePerimFrm")) {
  // The number format is read once here, so later changes to the style do not reach this tracker.
  const StyleNumber n = styleNumberOf(pDb, dimStyleId);
  decimals_ = n.decimals;
  suffix_ = n.suffix;
  factor_ = n.factor;
}

MeasureAreaTracker::~MeasureAreaTracker() = default;

void MeasureAreaTracker::setValue(const OdGePoint3d& point) {
  cursor_ = OdGePoint2d(point.x, point.y);
  cursorZ_ = point.z;
  updatePreview();
  invalidate();
}

void MeasureAreaTracker::clear() {
  // The cursor position stays, but with no picked point the draw returns at once, so nothing shows
  // until a new point is added.
  picked_.clear();
  lines_.clear();
  triangles_.clear();
  invalidate();
}

void MeasureAreaTracker::updatePreview() {
  lines_.clear();
  triangles_.clear();
  std::vector<OdGePoint2d> polygon = picked_;
  // The cursor serves as the last corner, so two picked points are enough for the first area.
  polygon.push_back(cursor_);
  if (polygon.size() < 3) return;
  // Relative to the first point: the drawing's large coordinates keep their digits.
  const OdGePoint2d base = polygon.front();
  std::vector<OdGePoint2d> local;
  for (const OdGePoint2d& p : polygon) local.emplace_back(p.x - base.x, p.y - base.y);
  try {
    triangles_ = tessellate2d({local});
  } catch (const OdError&) {
    // A polygon that cannot be tessellated ends with no triangles and area 0, leaving only the
    // outline on screen.
    triangles_.clear();
  }
  double area = 0.0;
  for (Triangle2D& t : triangles_) {
    // The area is summed on the small local coordinates, before the triangle is moved back to its
    // place in the drawing.
    area += t.area();
    t = Triangle2D(t.p0 + base.asVector(), t.p1 + base.asVector(), t.p2 + base.asVector());
  }
  // Written as a negation so that a NaN area is rejected along with zero. lines_ then stays empty,
  // which also keeps the draw from filling.
  if (!(area > 0.0)) return;
  // The area goes to the host's format unscaled; the style's factor applies to the perimeter
  // alone.
  lines_.push_back(formatHostText(areaFormat_, area));
  double perimeter = 0.0;
  // The modulo joins the last corner to the first: (0,0), (4,0), (0,3) give 4 + 5 + 3 = 12.
  for (std::size_t i = 0; i < polygon.size(); ++i) perimeter += polygon[i].distanceTo(polygon[(i + 1) % polygon.size()]);
  lines_.push_back(formatHostText(perimeterFormat_, formatStyleNumber(factor_ * perimeter, decimals_, suffix_)));
}

void MeasureAreaTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (picked_.empty()) return;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setFillType(kOdGiFillAlways);
  std::vector<OdGePoint3d> outline;
  for (const OdGePoint2d& p : picked_) outline.emplace_back(p.x, p.y, cursorZ_);
  outline.emplace_back(cursor_.x, cursor_.y, cursorZ_);
  // Repeating the first point closes the outline. With a single picked point it is a line to the
  // cursor and back.
  outline.push_back(outline.front());
  vd->geometry().polyline(static_cast<OdInt32>(outline.size()), outline.data());
  if (lines_.empty()) return;
  {
    // The saver's block ends before the text is drawn, so red and the fill's transparency do not
    // carry over to it.
    OdGiSubEntityTraitsSaver saved(&traits);
    traits.setDrawFlags(traits.drawFlags() | kFillDrawFlag);
    traits.setTransparency(OdCmTransparency(kFillAlpha));
    const OdCmEntityColor red(255, 0, 0);
    traits.setTrueColor(red);
    buildShellFromTriangles2d(vd->geometry(), triangles_, cursorZ_, static_cast<int>(red.color()));
  }
  const OdGeVector2d pixel = pixelWorldSize(vd);
  const OdGiTextStyle style = currentTextStyle(db_, kTextPixels * pixel.x);
  double h = 0.0;
  for (const OdString& line : lines_) {
    OdGePoint3d lo, hi;
    if (vd->context() != nullptr) {
      vd->context()->textExtentsBox(style, line.c_str(), -1, 0, lo, hi);
      // The tallest line sets the height for all, so the spacing does not depend on which
      // characters a line holds.
      h = std::max(h, hi.y - lo.y);
    }
  }
  // Without a context or usable extents the nominal text height of 10 pixels takes its place.
  if (!(h > 0.0)) h = kTextPixels * pixel.x;
  const OdGePoint3d cursor(cursor_.x, cursor_.y, cursorZ_);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // The first line starts a full text height below the cursor, so it does not cover the point
    // being picked.
    const double down = h + static_cast<double>(i) * h * (1.0 + 20.0 * pixel.y);
    vd->geometry().text(cursor - OdGeVector3d(0, down, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, lines_[i].c_str(),
                        -1, false, &style);
  }
}
