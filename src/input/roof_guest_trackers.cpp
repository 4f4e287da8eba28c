/*
 * Turns cursor moves into edits of a roof element still being placed and draws that element as its
 * own preview. Each setValue writes what the current stage asks for straight into the held
 * element, then calls invalidate to have it redrawn through the shared subViewportDraw, which gets
 * the element from previewEntity. The stage is set from outside and must go from 0 to 1, because
 * the second stage measures from the location the first one left.
 */
#include "input/roof_guest_trackers.h"

#include <cmath>
#include <numbers>

#include "levels/vh_level_obj_manager.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiViewportDraw.h"
#include "roofs/roof_slope.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

OdGePoint2d plan(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }

// The roof of the storey under the point; the null id when there is none.
OdDbObjectId roofUnder(VhLevelObjManager* levelManager, const OdGePoint3d& point) {
  OdDbObjectId roofId;
  if (levelManager == nullptr || !levelManager->findRoofAtPoint(point, roofId)) return OdDbObjectId();
  return roofId;
}

}  // namespace

void EntityPreviewTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (const OdDbEntity* entity = previewEntity()) odDrawEntity(vd->geometry(), entity);
}

// --- saw-tooth roof

SawToothRoofTracker::SawToothRoofTracker(VhSawToothRoofObj* entity, VhLevelObjManager* levelManager)
    : entity_(entity), levelManager_(levelManager) {}

const OdDbEntity* SawToothRoofTracker::previewEntity() const { return entity_; }

void SawToothRoofTracker::setValue(const OdGePoint3d& point) {
  if (entity_ == nullptr) return;
  if (stage == 0) {
    // Off every roof this sets the null id, so a host found by an earlier move does not linger.
    entity_->setHost(roofUnder(levelManager_, point));
    entity_->setLocation(plan(point));
  } else if (stage == 1) {
    // A cursor on the location gives the zero direction: the element's own default then.
    entity_->setDirection(plan(point) - entity_->location());
  } else {
    return;
  }
  invalidate();
}

// --- skylight

SkylightTracker::SkylightTracker(VhSkylightObj* entity, VhLevelObjManager* levelManager)
    : entity_(entity), levelManager_(levelManager) {}

const OdDbEntity* SkylightTracker::previewEntity() const { return entity_; }

OdGePoint2d SkylightTracker::anchoredLocation(const OdGePoint2d& p, const RoofSlope* slope, double width,
                                              double length, std::int32_t anchorMode) {
  if (slope == nullptr) return p;
  OdGeVector3d normal = slope->getPlane(false).normal();
  if (normal.z < 0.0) normal = -normal;
  // The plan direction up the slope. With it along +y, width 2, length 4 and a 60 degree slope, n
  // is (-1, 0) and e is (0, 0.5), so mode 1 puts the centre at p + (-1, -1) and the cursor holds
  // the upper right corner.
  OdGeVector2d d;
  if (normal.isParallelTo(OdGeVector3d::kZAxis, OdGeContext::gTol)) {
    const OdGeLineSeg2d base = slope->getFallLine();
    d = base.endPoint() - base.startPoint();
  } else {
    // An upward normal leans downhill, so its reversed plan part points uphill.
    d = -OdGeVector2d(normal.x, normal.y);
  }
  const double dl = d.length();
  if (!(dl > 0.0)) return p;
  d /= dl;
  // The length lies along the slope and looks shorter in plan by the cosine of the angle; the
  // width runs level and keeps its size.
  const double c = slope->isSloped() ? std::cos(slope->record.slopeAngle * std::numbers::pi / 180.0) : 1.0;
  const OdGeVector2d e = d * c;
  const OdGeVector2d n(-d.y, d.x);
  const double w = width / 2.0, l = length / 2.0;
  switch (anchorMode) {
    case 1: return p + n * w - e * l;
    case 2: return p - n * w - e * l;
    case 3: return p + e * l - n * w;
    case 4: return p + n * w + e * l;
    default: return p;
  }
}

void SkylightTracker::setValue(const OdGePoint3d& point) {
  if (entity_ == nullptr) return;
  if (stage == 0) {
    const OdDbObjectId roofId = roofUnder(levelManager_, point);
    entity_->setHostRoof(roofId);
    if (!roofId.isNull()) {
      VhRoofBaseObjPtr roof = openRoof(roofId);
      const RoofSlope* slope =
          roof.isNull() ? nullptr : findSlopeAtPoint(plan(point), roof->slopes(), true, OdGeContext::gTol);
      entity_->setLocation(anchoredLocation(plan(point), slope, entity_->width(), entity_->length(), anchorMode));
    }
  } else if (stage == 1) {
    const OdGeVector2d a = entity_->getPlacement().axisV;
    const OdGeVector2d v = plan(point) - entity_->location();
    if (a.isZeroLength() || v.isZeroLength()) return;
    // Adds the signed angle from the present axis to the cursor. With rotation 0, axis (0, 1) and
    // the cursor toward (1, 0), atan2(-1, 0) gives -90 degrees, stored as 270.
    double rotation = entity_->rotation() + std::atan2(a.x * v.y - a.y * v.x, a.x * v.x + a.y * v.y);
    if (rotation < 0.0) rotation += kTwoPi;
    entity_->setRotation(std::fmod(rotation, kTwoPi));
  } else {
    return;
  }
  invalidate();
}

// --- dormer

const OdDbEntity* DormerTracker::previewEntity() const { return entity_.get(); }

void DormerTracker::setValue(const OdGePoint3d& point) {
  if (entity_.isNull()) return;
  entity_->setLocation(plan(point));
  invalidate();
}
