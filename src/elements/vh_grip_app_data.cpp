/*
 * Builds the grip records the engine offers and supplies the functions those records carry.
 * gripWith ties a newly made data object to a record through one counted reference kept in an
 * untyped pointer, tagged with its class. Marker drawing and the hot-grip action get their data
 * back through gripAppDataOf, which tests that tag before it casts. The reference is given up
 * once: by gripStatusChanged when gripping ends or aborts, otherwise by the record's deleter.
 */
#include "elements/vh_grip_app_data.h"

#include <cmath>

#include "elements/vh_selectable_obj.h"
#include "od/db/OdDbObjectId.h"
#include "od/gi/OdGiArcSampling.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(VhGripAppData, OdRxObject, VhGripAppData::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhGripAppData);

namespace {

// The record owns its data: the reference taken here is released with the record, unless the
// status function let go of it first.
OdDbGripDataPtr gripWith(const OdGePoint3d& point, VhGripAppDataPtr data) {
  auto release = [](OdDbGripData* grip) {
    // The pointer is null once gripStatusChanged has let go of the data, so this test prevents a
    // second release.
    if (auto* owned = static_cast<OdRxObject*>(grip->appData())) owned->release();
    delete grip;
  };
  OdDbGripDataPtr grip(new OdDbGripData, release);
  grip->setGripPoint(point);
  grip->setViewportDraw(&drawGripMarker);
  grip->setGripOpStatFunc(&gripStatusChanged);
  // The data travels untyped; this class tag is what gripAppDataOf and gripStatusChanged compare
  // before they touch it.
  grip->setAppDataOdRxClass(VhGripAppData::desc());
  // detach hands over the smart pointer's reference without releasing it; with a plain get the
  // record would hold no reference of its own.
  grip->setAppData(data.detach());
  return grip;
}

VhGripAppDataPtr newData(int kind, int index, int shape) {
  // Made directly, not through the class: grips are asked for while the class table may still be
  // coming up.
  VhGripAppDataPtr data = OdRxObjectImpl<VhGripAppData>::createObject();
  data->kind = kind;
  data->index = index;
  data->shape = shape;
  return data;
}

constexpr int kRoundSamples = 8;

}  // namespace

const VhGripAppData* gripAppDataOf(const OdDbGripData& grip) {
  if (!grip.appData() || !grip.appDataOdRxClass() || grip.appDataOdRxClass() != VhGripAppData::desc()) return nullptr;
  return static_cast<const VhGripAppData*>(static_cast<OdRxObject*>(grip.appData()));
}

OdDbGripDataPtr makeEntityGrip(const OdGePoint3d& point, int index, int kind) {
  const int shape = kind == 0 ? VhGripAppData::kSquare : kind == 2 ? VhGripAppData::kTriangle : VhGripAppData::kRound;
  return gripWith(point, newData(kind, index, shape));
}

OdDbGripDataPtr makeOpeningGrip(const OdGePoint3d& point, int index, int shape, const OdGeVector3d& direction) {
  VhGripAppDataPtr data = newData(VhGripAppData::kOpeningKind, index, shape);
  data->direction = direction;
  // The pointer is copied in, so two references exist until the local one goes out of scope and
  // leaves the record's.
  OdDbGripDataPtr grip = gripWith(point, data);
  grip->setHotGripFunc(&openingGripHot);
  return grip;
}

int gripWarmColorIndex(int kind) {
  switch (kind) {
    case 0:
    case 3:
      return 4;
    case 2:
      return 3;
    default:
      return 5;
  }
}

int gripMarkerColorIndex(int kind, int drawType) {
  switch (drawType) {
    case OdDbGripOperations::kWarmGrip: return gripWarmColorIndex(kind);
    case OdDbGripOperations::kHoverGrip: return 1;
    case OdDbGripOperations::kHotGrip: return 6;
    case OdDbGripOperations::kDragImageGrip: return 5;
    default: return -1;
  }
}

double gripSizeInEye(const OdGiViewport& viewport, const OdGePoint3d& worldPoint, int gripSize) {
  OdGePoint2d density;
  viewport.getNumPixelsInUnitSquare(worldPoint, density, true);
  // The negated comparison also catches NaN. A density that is zero, negative or not finite gives
  // size 0, which shrinks the marker to a point.
  if (!(density.x > 0.0) || !std::isfinite(density.x)) return 0.0;
  // Pixels over pixels per unit give world units: 5 pixels at 20 pixels per unit make 0.25. The
  // transform then applies the view's scale, and taking the length drops its rotation.
  OdGeVector3d v(gripSize / density.x, 0.0, 0.0);
  v.transformBy(viewport.getWorldToEyeTransform());
  return v.length();
}

void drawGripMarker(OdDbGripData* grip, OdGiViewportDraw* vd, const OdDbObjectId&, OdDbGripOperations::DrawType type,
                    OdGePoint3d* imagePoint, int gripSize) {
  if (grip == nullptr || vd == nullptr) return;
  const VhGripAppData* data = gripAppDataOf(*grip);
  // A grip without the engine's data still gets a marker: round, in the colours of kind 0.
  const int kind = data != nullptr ? data->kind : 0;
  const int shape = data != nullptr ? data->shape : VhGripAppData::kRound;
  const OdGePoint3d world = imagePoint != nullptr ? *imagePoint : grip->gripPoint();
  const OdGiViewport& viewport = vd->viewport();
  OdGePoint3d p = world;
  p.transformBy(viewport.getWorldToEyeTransform());
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  if (const int colour = gripMarkerColorIndex(kind, type); colour >= 0) traits.setColor(static_cast<OdUInt16>(colour));
  traits.setFillType(kOdGiFillAlways);
  // The size is measured at the untransformed world point, while the shapes below are laid out
  // around the eye point p.
  const double d = gripSizeInEye(viewport, world, gripSize);
  OdGiViewportGeometry& geometry = vd->geometry();
  switch (shape) {
    case VhGripAppData::kSquare: {
      const OdGePoint3d v[4] = {{p.x - d, p.y - d, p.z}, {p.x - d, p.y + d, p.z}, {p.x + d, p.y + d, p.z},
                                {p.x + d, p.y - d, p.z}};
      geometry.polygonEye(4, v);
      return;
    }
    case VhGripAppData::kTriangle: {
      const OdGePoint3d v[3] = {{p.x - d, p.y - d, p.z}, {p.x + d, p.y - d, p.z}, {p.x, p.y + d, p.z}};
      geometry.polygonEye(3, v);
      return;
    }
    case VhGripAppData::kArrow: {
      OdGeVector3d a = data != nullptr ? data->direction : OdGeVector3d::kXAxis;
      // A zero vector has no direction to normalise, so the arrow then points along X.
      if (a.isZeroLength()) a = OdGeVector3d::kXAxis;
      a = a.normal() * d;
      // q is a turned left by a quarter and cut to three quarters. With d = 4 along X, a is (4, 0)
      // and q is (0, 3): the tip lies at (4, 0), the barbs at (0, 3) and (0, -3), and the shaft, 3
      // wide, ends at x = -4.
      const OdGeVector3d q = OdGeVector3d(-a.y, a.x, a.z) * 0.75;
      const OdGePoint3d v[7] = {p + q / 2.0, p + q, p + a, p - q, p - q / 2.0, p - a - q / 2.0, p - a + q / 2.0};
      geometry.polygonEye(7, v);
      return;
    }
    default: {
      OdGePoint3d v[kRoundSamples];
      for (int i = 0; i < kRoundSamples; ++i) {
        // Eight samples stand 45 degrees apart, so the round marker is an octagon with its corners
        // at distance d.
        const double t = 2.0 * 3.141592653589793 * i / kRoundSamples;
        v[i] = OdGePoint3d(p.x + d * std::cos(t), p.y + d * std::sin(t), p.z);
      }
      geometry.polygonEye(kRoundSamples, v);
      return;
    }
  }
}

void gripStatusChanged(OdDbGripData* grip, const OdDbObjectId&, OdDbGripOperations::GripStatus status) {
  if (grip == nullptr || grip->appDataOdRxClass() != VhGripAppData::desc()) return;
  if (status != OdDbGripOperations::kGripEnd && status != OdDbGripOperations::kGripAbort) return;
  if (auto* owned = static_cast<OdRxObject*>(grip->appData())) owned->release();
  // Clearing the pointer tells the record's deleter, and a repeated status report, that nothing is
  // left to release.
  grip->setAppData(nullptr);
}

OdResult openingGripHot(OdDbGripData* grip, const OdDbObjectId& entityId, int contextFlags) {
  if (grip == nullptr || (contextFlags & OdDbGripOperations::kSharedGrip) != 0) return eOk;
  const VhGripAppData* data = gripAppDataOf(*grip);
  if (data == nullptr || data->kind != VhGripAppData::kOpeningKind) return eOk;
  OdDbObjectPtr object = entityId.openObject(OdDb::kForWrite);
  // The cast gives null both for an object that did not open and for one of another class, and
  // either way the call ends with eOk.
  auto* element = dynamic_cast<VhSelectableObj*>(object.get());
  if (element == nullptr) return eOk;
  return static_cast<OdResult>(element->applyGripAction(*grip));
}
