/*
 * Implements the part shared by elements that sit in a wall: their placement, sizes, filing,
 * grips, snaps and drawing. A guest stores its host's id, a plan position and its sizes, and reads
 * direction and depth from the host wall when they are needed. guestPlacementFrame turns these
 * into an oriented box, on which extents, plan drawing, export, line hits and the 3D box are
 * built. Structures are looked up by number in the database, so a lookup may give null. The
 * setters need the object open for write and record the graphics change themselves.
 */
#include "elements/vh_guest_obj.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vertical_side_hits.h"
#include "elements/vh_element_host.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "geometry/planar/loop_measures.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"

ODRX_DEFINE_MEMBERS_EX(VhGuestObj, VhSelectableObj, VhGuestObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhGuestObj", "VHGUESTOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhGuestObj);

namespace {

// Twelve set bits, one for each month.
constexpr std::uint16_t kAllMonths = 0x0FFF;
// Floor for the width and height passed to frameSection, so a guest of zero size still yields a
// section with some extent.
constexpr double kMinOutlineSize = 0.001;
// The least depth of a thin element's faces, as a share of the half wall width.
constexpr double kMinFaceDepthShare = 0.1;
// Applied to both sides of the middle, so the two faces of a centred element also end up at least
// 0.1 of the half wall width apart.
constexpr double kMinCentredDepthShare = 0.05;
constexpr OdUInt8 kGrey3d = 200;

OdGePoint3d lifted(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }

// The format must take exactly one double.
std::string formatted(const char* format, double a) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, a);
  return buffer;
}

// One face of the box: four corners and the first again, filled by the caller's traits.
void face(OdGiGeometry& geometry, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
          const OdGePoint3d& d) {
  const OdGePoint3d loop[5] = {a, b, c, d, a};
  geometry.polygon(5, loop);
}

// The face turned counter-clockwise about the normal (its second and fourth points swapped when
// it runs the other way).
void faceAbout(OdGiGeometry& geometry, OdGePoint3d a, OdGePoint3d b, OdGePoint3d c, OdGePoint3d d,
               const OdGeVector3d& normal) {
  const OdGePoint3d loop[4] = {a, b, c, d};
  if (signedAreaAboutNormal(loop, 4, normal) < 0.0) std::swap(b, d);
  face(geometry, a, b, c, d);
}

}  // namespace

VhGuestObj::VhGuestObj() = default;

// --- element operations

OdResult VhGuestObj::locationSegment3d(OdGeLineSeg3d& segment) const {
  assertReadEnabled();
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostId_);
  if (wall.isNull()) return eNotApplicable501;
  const OdGeVector2d half = wall->getCenterLine().direction() * (getWidth() / 2.0);
  const double z = levelElevation();
  // The segment runs against the wall's centre line: it starts at the end that lies further along
  // the wall. Without a host it is left untouched.
  segment.set(lifted(position_ + half, z), lifted(position_ - half, z));
  return eOk;
}

OdResult VhGuestObj::locationPoint3d(OdGePoint3d& point) const {
  assertReadEnabled();
  point = lifted(position_, levelElevation());
  return eOk;
}

OdResult VhGuestObj::outwardNormal(OdGeVector3d& normal) const {
  assertReadEnabled();
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostId_);
  if (wall.isNull()) {
    // The caller gets a usable vector even when the result says that no host was found.
    normal = OdGeVector3d(0.0, 1.0, 0.0);
    return eNotApplicable;
  }
  return wall->outwardNormal(normal);
}

void VhGuestObj::setStructureNumber(int number) {
  assertWriteEnabled();
  structureNumber_ = number;
  recordGraphicsModified();
}

void VhGuestObj::writeXml(std::ostream& out) const {
  VhSelectableObj::writeXml(out);
  assertReadEnabled();
  // Sizes and location are written with ten decimals, whatever their magnitude. The host id is
  // escaped because it stands inside a quoted attribute.
  out << "<host id=\"" << xmlEscaped(xmlIdText(hostId_)).toUtf8() << "\"/>"
      << formatted("<width>%.10f</width>", getWidth()) << formatted("<height>%.10f</height>", getHeight())
      << formatted("<bottomHeight>%.10f</bottomHeight>", getBottomHeight()) << "<thermic dbkey=\"" << structureNumber_
      << "\" shadowDbkey=\"" << shadowStructureNumber_ << "\"/>";
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "<location x=\"%.10f\" y=\"%.10f\"/>", position_.x, position_.y);
  out << buffer;
}

std::uint16_t VhGuestObj::monthMask() const {
  const VhThermStructure* s = structure();
  if (!s) return 0;
  // The mask is all or nothing: twelve bits for these four structure types, 0 for another type or
  // when the structure is not found.
  return s->type == 1 || s->type == 2 || s->type == 7 || s->type == 8 ? kAllMonths : 0;
}

// --- the guest's operations

void VhGuestObj::snapToHost() {
  assertReadEnabled();
  const VhWallObjPtr wall = openAs<VhWallObj>(hostId_);
  if (wall.isNull()) return;
  const OdGeLineSeg2d centre = wall->getCenterLine();
  const double length = centre.length();
  // t is the signed distance of the position along the centre line. For a wall from (0, 0) to (10,
  // 0) and a position of (4, 0.3) it is 4, and the foot is (4, 0). A wall of no length has no
  // direction to project on, so its start point is taken.
  const double t = length > 0.0 ? (position_ - centre.startPoint()).dotProduct(centre.direction()) : 0.0;
  const OdGePoint2d foot = centre.startPoint() + centre.direction() * t;
  // A guest already on the line leaves here, before the upgrade to write, so a mere check does not
  // modify it.
  if (foot.isEqualTo(position_)) return;
  if (!isWriteEnabled()) upgradeOpen();
  // A foot beyond either end is not taken over: at t = 12 on a wall 10 long the position stays as
  // it was.
  if (t >= 0.0 && t <= length) position_ = foot;
  recordGraphicsModified();
}

int VhGuestObj::openingMask() const { return 0; }

double VhGuestObj::getWidth() const {
  assertReadEnabled();
  return width_;
}

double VhGuestObj::getHeight() const {
  assertReadEnabled();
  return height_;
}

double VhGuestObj::getBottomHeight() const {
  assertReadEnabled();
  return bottomHeight_;
}

double VhGuestObj::getThickness() const {
  // Only an opaque structure has a thickness here. For another kind, or none, the result is 0 and
  // drawGuestBox3d falls back to its least face depth.
  const auto* opaque = dynamic_cast<const VhStrOpaque*>(structure());
  return opaque ? opaque->thickness() : 0.0;
}

OdGeVector2d VhGuestObj::hostDirection() const {
  assertReadEnabled();
  const VhWallObjPtr wall = openAs<VhWallObj>(hostId_);
  // Without a host the direction is the zero vector, so callers must test it before they normalise
  // or divide by it.
  return wall.isNull() ? OdGeVector2d(0.0, 0.0) : wall->getCenterLine().direction();
}

void VhGuestObj::setWidth(double width) {
  assertWriteEnabled();
  width_ = width;
  // The graphics change is recorded in the setter itself, as in the other setters, so callers need
  // no step of their own to have the guest redrawn.
  recordGraphicsModified();
}

void VhGuestObj::setHeight(double height) {
  assertWriteEnabled();
  height_ = height;
  recordGraphicsModified();
}

void VhGuestObj::setBottomHeight(double bottomHeight) {
  assertWriteEnabled();
  bottomHeight_ = bottomHeight;
  recordGraphicsModified();
}

// The length of wall that subMoveGripPointsAt keeps free for the guest when it limits how near the
// wall's ends it may slide.
double VhGuestObj::effectiveWidth() const { return width_; }

double VhGuestObj::grossArea() const { return getWidth() * getHeight(); }

double VhGuestObj::netArea() const { return getWidth() * getHeight(); }

std::vector<OdGePoint3d> VhGuestObj::getOutline(const OdGePoint2d& p, double z) const {
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostId_);
  if (wall.isNull()) return {};
  const OdGeVector2d half = wall->getCenterLine().direction() * (getWidth() / 2.0);
  const double b = z + getBottomHeight(), t = b + getHeight();
  // The corners run round the rectangle, which the midpoint snap relies on. On a wall along X with
  // p = (5, 0), z = 0, width 2, height 1.2 and bottom height 0.9 they are (6, 0, 0.9), (6, 0,
  // 2.1), (4, 0, 2.1) and (4, 0, 0.9).
  return {lifted(p + half, b), lifted(p + half, t), lifted(p - half, t), lifted(p - half, b)};
}

// --- the outline in the wall plane

OdGeVector2d VhGuestObj::outlineAxis() const {
  assertReadEnabled();
  // This axis already carries the hand flip. It is the answer only when the structure or the host
  // is missing.
  OdGeVector2d axis = placementFrame().axisU;
  const VhThermStructure* s = structure();
  const VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostId_);
  if (!s || wall.isNull()) return axis;
  axis = wall->getCenterLine().direction();
  const auto* transparent = dynamic_cast<const VhStrTrasp*>(s);
  // The wall direction ignores the hand, so a reversed hand mirrors the outline for these two
  // shapes alone; other shapes keep the wall's direction.
  if (transparent && (transparent->shape == 2 || transparent->shape == 5) && flipHand_ == kHandReversed) axis.negate();
  return axis;
}

std::vector<OdGePoint3d> VhGuestObj::outlineWithFrame(const OdGePoint2d& p, double elevation, OdUInt8 noFrame,
                                                      OdUInt8 side, OdUInt8 sideFilter) const {
  const VhStrTrasp* s = transparentStructure();
  if (!s) return {};
  const OdGeVector2d a = outlineAxis();
  // With the frame included, the section starts lower by the height of its lower part: bottom
  // height 0.9, elevation 3 and lowerHeight 0.1 put the origin at 3.8. Without the frame, or with
  // no lower size set, it starts at 3.9.
  const double lower = noFrame != 0 || s->lowerSizeSet < 1 ? 0.0 : s->lowerHeight;
  const OdGePoint3d origin(p.x, p.y, getBottomHeight() + elevation - lower);
  OdGePoint3dArray points;
  s->frameSection(points, origin, OdGeVector3d(a.x, a.y, 0.0), OdGeVector3d::kZAxis,
                  std::max(getWidth(), kMinOutlineSize), std::max(getHeight(), kMinOutlineSize), noFrame != 0, side,
                  sideFilter);
  return std::vector<OdGePoint3d>(points.begin(), points.end());
}

std::vector<OdGePoint3d> VhGuestObj::openingOutline(const OdGePoint2d& p, double elevation, OdUInt8 side,
                                                    OdUInt8 sideFilter) const {
  // The 1 asks for the outline without its frame, which also leaves the lower height out of the
  // origin.
  return outlineWithFrame(p, elevation, 1, side, sideFilter);
}

// --- members

OdDbObjectId VhGuestObj::hostId() const {
  assertReadEnabled();
  return hostId_;
}

void VhGuestObj::setHostId(const OdDbObjectId& id) {
  assertWriteEnabled();
  hostId_ = id;
  recordGraphicsModified();
}

OdGePoint2d VhGuestObj::position() const {
  assertReadEnabled();
  return position_;
}

void VhGuestObj::setPosition(const OdGePoint2d& position) {
  assertWriteEnabled();
  position_ = position;
  recordGraphicsModified();
}

OdUInt8 VhGuestObj::alignment() const {
  assertReadEnabled();
  return alignment_;
}

void VhGuestObj::setAlignment(OdUInt8 alignment) {
  assertWriteEnabled();
  alignment_ = alignment;
  recordGraphicsModified();
}

OdUInt8 VhGuestObj::flipSide() const {
  assertReadEnabled();
  return flipSide_;
}

void VhGuestObj::setFlagA(OdUInt8 flag) {
  assertWriteEnabled();
  // This is the value flipSide() returns. guestPlacementFrame compares it with kSideReversed to
  // turn the box's V axis.
  flipSide_ = flag;
  recordGraphicsModified();
}

OdUInt8 VhGuestObj::flipHand() const {
  assertReadEnabled();
  return flipHand_;
}

void VhGuestObj::setFlipHand(OdUInt8 flag) {
  assertWriteEnabled();
  flipHand_ = flag;
  recordGraphicsModified();
}

OdInt32 VhGuestObj::structureNumber() const {
  assertReadEnabled();
  return structureNumber_;
}

OdInt32 VhGuestObj::shadowStructureNumber() const {
  assertReadEnabled();
  return shadowStructureNumber_;
}

void VhGuestObj::setIntValue(OdInt32 number) {
  assertWriteEnabled();
  // The number set here is the one shadowStructureNumber() returns; the main structure number is
  // not touched.
  shadowStructureNumber_ = number;
  recordGraphicsModified();
}

VhGuestHostRecord VhGuestObj::hostRecord() const {
  assertReadEnabled();
  VhGuestHostRecord record{hostId_, {}};
  // The room list stays empty when the level has no wall network; the host id is filled in either
  // way.
  if (VhWallNetwork* network = wallNetworkOf(database(), levelId())) record.roomIds = network->getRoomsBoundedBy(objectId());
  return record;
}

const VhThermStructure* VhGuestObj::structure() const {
  // The lookup is made anew on each call, so a changed number or table takes effect at once. The
  // result can be null and has to be tested.
  return findThermStructure(database(), structureNumber_, structureKind());
}

// Null stands for two cases, no structure found and a structure of another kind; callers cannot
// tell them apart.
const VhStrTrasp* VhGuestObj::transparentStructure() const { return dynamic_cast<const VhStrTrasp*>(structure()); }

VhWallObjPtr VhGuestObj::hostWall() const { return openAsOrNull<VhWallObj>(hostId_); }

// --- filing

OdResult VhGuestObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  // The base class's fields come first in the record, so they must be read first, and a failure
  // there ends the reading before this class's fields are touched.
  if (const OdResult base = VhSelectableObj::dwgInFields(pFiler); base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // A record from a newer version has a layout this code does not know; the object is then kept as
  // a proxy instead of being misread.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    hostId_ = pFiler->rdSoftPointerId();
    position_ = pFiler->rdPoint2d();
    structureNumber_ = pFiler->rdInt32();
    shadowStructureNumber_ = pFiler->rdInt32();
    width_ = pFiler->rdDouble();
    height_ = pFiler->rdDouble();
    bottomHeight_ = pFiler->rdDouble();
  }
  // Alignment joined the record with version 2 and the two flips with version 3. An older record
  // must not be read for them, since those bytes belong to whatever follows.
  alignment_ = version >= 2 ? pFiler->rdUInt8() : OdUInt8(kCentred);
  if (version >= 3) {
    flipSide_ = pFiler->rdUInt8();
    flipHand_ = pFiler->rdUInt8();
  } else {
    flipSide_ = kSidePlain;
    flipHand_ = kHandPlain;
    // Older drawings kept the side the element opens to in the wall: a host whose side point lies
    // left of its location line reverses it.
    if (const VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostId_); !wall.isNull()) {
      const OdGeVector2d d = wall->getLocationLine().direction(), n = wall->perpDir();
      // The cross product is positive when the side vector lies left of the line: d = (1, 0) and n
      // = (0, 1) give 1, so the side is reversed. This needs hostId_, read above; if the host
      // cannot be opened the side stays plain.
      if (d.x * n.y - d.y * n.x > 0.0) flipSide_ = kSideReversed;
    }
  }
  recordGraphicsModified();
  // A record with sound bytes whose geometry is no usable number is damaged all the same.
  if (!allUsableValues(position_.x, position_.y, width_, height_, bottomHeight_)) return eInvalidInput;
  return pFiler->filerStatus();
}

void VhGuestObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  // The fields below must keep the order and types that dwgInFields reads. A new field goes at the
  // end, with a higher kFilingVersion and a matching version test in the reader.
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(hostId_);
  pFiler->wrPoint2d(position_);
  pFiler->wrInt32(structureNumber_);
  pFiler->wrInt32(shadowStructureNumber_);
  pFiler->wrDouble(width_);
  pFiler->wrDouble(height_);
  pFiler->wrDouble(bottomHeight_);
  pFiler->wrUInt8(alignment_);
  pFiler->wrUInt8(flipSide_);
  pFiler->wrUInt8(flipHand_);
}

// --- platform operations

OdResult VhGuestObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull()) return eInvalidExtents;
  const OrientedBox2d frame = placementFrame();
  const OdGePoint2d lo = frame.minPoint(), hi = frame.maxPoint();
  // The height range is that of the whole level, not the guest's own bottom and top; the guest's
  // frame limits the box in plan only.
  extents.set(lifted(lo, level->elevation()), lifted(hi, level->elevation() + level->getHeight()));
  return eOk;
}

OdResult VhGuestObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  OdGePoint3d p = lifted(position_, 0.0);
  p.transformBy(xform);
  // Only the plan part of the transform is kept: a move by (1, 2, 5) shifts the position by (1,
  // 2). Host, sizes and flips stay as they are.
  position_.set(p.x, p.y);
  recordGraphicsModified();
  return eOk;
}

OdResult VhGuestObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  // Guests on other levels offer no grips, so they cannot be dragged while another level is being
  // edited.
  if (!isOnCurrentLevel()) return eInvalidInput;
  grips.push_back(makeEntityGrip(lifted(position_, levelElevation()), VhGripAppData::kWholeEntityIndex,
                                 VhGripAppData::kWholeEntityKind));
  return eOk;
}

OdResult VhGuestObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  const VhElementHost* host = getEntityDocument(this);
  const bool rehost = host && host->rehostOnGripMove();
  bool moved = false;
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip || grip->index != VhGripAppData::kWholeEntityIndex) {
      // What earlier grips moved stays, and must be shown where it now is.
      if (moved) recordGraphicsModified();
      return eInvalidInput;
    }
    const OdGePoint2d wanted = position_ + OdGeVector2d(offset.x, offset.y);
    // The present host is the default; it is replaced only if rehosting is on and the network
    // finds a wall under the wanted point.
    OdDbObjectId candidate = hostId_;
    if (rehost) {
      OdDbObjectId under;
      if (VhWallNetwork* network = wallNetworkOf(database(), levelId()); network && network->findWallAt(wanted, under))
        candidate = under;
    }
    const VhWallObjPtr wall = openAsOrNull<VhWallObj>(candidate);
    if (!wall.isNull()) {
      const OdGeLineSeg2d centre = wall->getCenterLine();
      const double length = centre.length(), e = effectiveWidth();
      // A guest as long as the wall or longer has no room to slide, so neither its position nor
      // its host changes.
      if (e < length) {
        const OdGeVector2d d = centre.direction();
        // The track is the centre line cut by half the guest's width at both ends. On a wall 10
        // long with a guest 2 wide it runs from 1 to 9, so a drag to 9.7 stops at 9 and the guest
        // does not stick out.
        const OdGeLineSeg2d track(centre.startPoint() + d * (e / 2.0), centre.startPoint() + d * (length - e / 2.0));
        position_ = VhGeometric::_getClosestPointTo(track, wanted);
        // The host changes together with the position, so the guest never refers to a wall on
        // which it was not placed.
        if (rehost) hostId_ = candidate;
      }
    }
    moved = true;
  }
  recordGraphicsModified();
  return eOk;
}

OdResult VhGuestObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                       const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points,
                                       OdIntArray&) const {
  if (objectId().isNull()) return eInvalidInput;
  double z = 0.0;
  if (const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel()); !level.isNull()) {
    bool current = false;
    // Snap points use the elevation at which the level is shown, not its plain elevation, as the
    // plan drawing does too.
    z = level->getShowingElevation(0.0, current);
  }
  const std::vector<OdGePoint3d> outline = getOutline(position_, z);
  const std::size_t n = outline.size();
  switch (mode) {
    case OdDb::kOsModeEnd:
      for (const OdGePoint3d& p : outline) points.push_back(p);
      return eOk;
    case OdDb::kOsModeMid:
      // The index wraps round, so the last side, from the fourth corner back to the first, gets
      // its midpoint as well.
      for (std::size_t i = 0; i < n; ++i) points.push_back(outline[i] + (outline[(i + 1) % n] - outline[i]) * 0.5);
      return eOk;
    case OdDb::kOsModeCen:
      points.push_back(lifted(position_, z));
      return eOk;
    case OdDb::kOsModeNear: {
      if (n == 0) return eInvalidInput;
      // The outline stands in the wall plane: in plan its jambs are points, which the nearest
      // point of a loop would take for the pick itself. They are left out.
      OdArray<OdGePoint2d> plan;
      for (const OdGePoint3d& p : outline)
        if (plan.empty() || !plan.last().isEqualTo(p.convert2d())) plan.push_back(p.convert2d());
      if (plan.size() > 1 && plan.last().isEqualTo(plan.first())) plan.resize(plan.size() - 1);
      const OdGePoint2d pick(pickPoint.x, pickPoint.y);
      // A guest of no width folds into a single point, which is then the answer without a search
      // along a loop.
      const OdGePoint2d nearest = plan.size() == 1 ? plan.first() : VhGeometric::_getClosestPointTo(plan, pick);
      // The snap manager takes points only from a call that succeeds.
      points.push_back(lifted(nearest, z));
      return eOk;
    }
    default:
      return eInvalidInput;
  }
}

// --- what the subclasses share

OrientedBox2d VhGuestObj::placementFrame() const {
  assertReadEnabled();
  return guestPlacementFrame(hostId_, position_, width_, flipSide_, flipHand_);
}

double VhGuestObj::levelElevation() const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  return level.isNull() ? 0.0 : level->elevation();
}

double VhGuestObj::levelAbsoluteElevation() const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  return level.isNull() ? 0.0 : level->getAbsoluteElevation();
}

void VhGuestObj::setTransientTraits(OdGiSubEntityTraits& traits) const {
  // A guest not yet in a database has no linetype to ask for and may have no layer, so both are
  // tested before use.
  if (!layerId().isNull()) traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
}

bool VhGuestObj::beginPlanDrawing(OdGiViewportDraw* pVd, double& z, bool& fullyShown) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  // On false nothing has been set, neither z nor fullyShown nor the traits, and the caller must
  // draw nothing.
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return false;
  z = level->getShowingElevation(kVhGhostOffset, fullyShown);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  // A level that is not fully shown gets the ghost grey here; for a full one the colour is left
  // alone.
  if (!fullyShown) traits.setTrueColor(OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
  return true;
}

void VhGuestObj::setPlanFillTraits(OdGiViewportDraw* pVd) const {
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setFillType(kOdGiFillAlways);
  if (pVd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  const std::uint32_t colour = structureColorForView(database(), structureNumber_, structureKind(),
                                                     OdDbObjectId(pVd->viewportObjectId()), colourWordOf(effectiveColor()));
  traits.setTrueColor(trueColourOf(colour));
  // The colour word holds the alpha in its top eight bits: 0x80 there gives alpha 128. A selected
  // guest uses the selection alpha instead.
  traits.setTransparency(OdCmTransparency(isSelected() ? kVhSelectedAlpha : static_cast<OdUInt8>(colour >> 24)));
}

void VhGuestObj::setThermalTraits(OdGiViewportDraw* pVd) const {
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  traits.setFillType(kOdGiFillAlways);
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  // The level decides between two looks: the structure's own colour at the opaque alpha, or one
  // grey for every guest at the level's alpha.
  const bool opaque = entityLevelOpaque(this) != 0;
  traits.setTransparency(OdCmTransparency(opaque ? kVhOpaqueAlpha : entityLevelAlpha(this)));
  if (opaque) {
    traits.setTrueColor(trueColourOf(structureColorForView(database(), structureNumber_, structureKind(),
                                                           OdDbObjectId(pVd->viewportObjectId()),
                                                           colourWordOf(effectiveColor()))));
  } else {
    traits.setTrueColor(OdCmEntityColor(kGrey3d, kGrey3d, kGrey3d));
    traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  }
}

void VhGuestObj::applyGuestData(const vhGuestData& p, bool withShadow) {
  setStructureNumber(p.structure);
  // The shadow structure is replaced only on request; otherwise the guest keeps the number it has.
  if (withShadow) setIntValue(p.shadowStructure);
  applyHostSizes(p.width, p.height, p.bottomHeight);
}

void VhGuestObj::applyHostSizes(double width, double height, double bottomHeight) {
  // The sizes are passed on one by one, so a value that is turned away does not hold back the
  // other two.
  setIfFinite(width, [&](double v) { setWidth(v); });
  setIfFinite(height, [&](double v) { setHeight(v); });
  setIfFinite(bottomHeight, [&](double v) { setBottomHeight(v); });
}

void VhGuestObj::drawOpeningPrism(OdGiViewportDraw* pVd) const {
  // Traits apply to what is drawn after them, so they must be set before the box.
  setThermalTraits(pVd);
  // The 3D box stands on the absolute elevation of the level, unlike the outline and the line
  // hits, which use levelElevation().
  const double z = levelAbsoluteElevation() + bottomHeight_;
  drawGuestBox3d(pVd->rawGeometry(), *this, placementFrame(), z, z + height_);
}

void VhGuestObj::drawPlainOpeningPlan(OdGiViewportDraw* pVd,
                                      void (*symbol)(OdGiGeometry&, const OrientedBox2d&, double, bool)) const {
  double z = 0.0;
  bool full = false;
  if (!beginPlanDrawing(pVd, z, full)) return;
  const OrientedBox2d box = placementFrame();
  // The symbol is drawn before the fill traits are set, so it keeps the traits of
  // beginPlanDrawing. On a ghosted level it is the only thing drawn.
  symbol(pVd->rawGeometry(), box, z, false);
  if (!full) return;
  setPlanFillTraits(pVd);
  const OdArray<OdGePoint3d> corners = box.corners3d(z);
  if (corners.size() == 4) pVd->rawGeometry().polygon(4, corners.asArrayPtr());
}

bool VhGuestObj::writeOpeningRectangle(OdDbDatabase* target, int displayMode) const {
  // The base class's export runs first, and its failure or a missing target ends the call before
  // an outline is added.
  if (!VhSelectableObj::writePlainEntities(target, displayMode) || !target) return false;
  const OdArray<OdGePoint3d> corners = placementFrame().corners3d(kVhExportElevation);
  if (corners.size() != 4) return false;
  const std::uint32_t word = structureDisplayColor(getEntityDocument(this), structureNumber_, structureKind(),
                                                   displayMode, colourWordOf(effectiveColor()));
  appendElementOutline(target, *this, word, corners.asArrayPtr(), 4);
  return true;
}

OdResult VhGuestObj::intersectOpeningWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                                              OdGePoint3d& intersection) const {
  assertReadEnabled();
  const double z0 = bottomHeight_ + levelElevation();
  // The four plan corners at the guest's bottom are raised by its height; the sides between are
  // what the line is tested against.
  return nearestHitOnVerticalSides(placementFrame().corners3d(z0), height_, reference, line, intersection);
}

// --- free functions

OrientedBox2d guestPlacementFrame(const OdDbObjectId& hostId, const OdGePoint2d& p, double w, OdUInt8 flipSide,
                                  OdUInt8 flipHand) {
  // Without a host, or with one whose centre line has no length, the box runs along X. With no
  // host its depth is also 0.
  OdGeVector2d d(1.0, 0.0);
  double t = 0.0;
  if (const VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostId); !wall.isNull()) {
    const OdGeVector2d along = wall->getCenterLine().direction();
    if (!along.isZeroLength()) d = along;
    t = wall->width();
  }
  const OdGeLineSeg2d segment(p - d * (w / 2.0), p + d * (w / 2.0));
  // The V axis starts as the direction turned left by a quarter: (1, 0) gives (0, 1).
  OrientedBox2d box = OrientedBox2d::fromSegment(segment, OdGeVector2d(-d.y, d.x), t);
  // The flips turn the axes only; centre and half sizes stay. Code that reads an axis sees the
  // flip, while the rectangle covers the same ground. Negating a zero axis would change nothing,
  // so a fixed one is put in.
  if (flipSide == VhGuestObj::kSideReversed) box.axisV = box.axisV.isZeroLength() ? OdGeVector2d(0.0, 1.0) : -box.axisV;
  if (flipHand == VhGuestObj::kHandReversed)
    box.axisU = box.axisU.isZeroLength() ? OdGeVector2d(1.0, 0.0) : -box.axisU;
  return box;
}

void drawGuestRectangle(OdGiGeometry& geometry, const OrientedBox2d& box, double z, bool filled) {
  OdArray<OdGePoint3d> c = box.corners3d(z);
  if (c.size() != 4) return;
  // Repeating the first corner closes the ring for the polygon and lets the line loop reach c[i +
  // 1] for its last side.
  c.push_back(c[0]);
  if (filled) {
    geometry.polygon(5, c.asArrayPtr());
    return;
  }
  for (unsigned i = 0; i < 4; ++i) {
    const OdGePoint3d side[2] = {c[i], c[i + 1]};
    geometry.worldLine(side);
  }
}

void guestOutline3d(const VhGuestObj& guest, const OdGePoint2d& position, std::vector<OdGePoint3d>& points) {
  // Points from an earlier call are cleared first, so a guest without a level leaves an empty
  // list, not a stale one.
  points.clear();
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(guest.openLevel());
  if (level.isNull()) return;
  points = guest.getOutline(position, level->elevation());
}

int hostNormalAt(const VhWallObj& wall, const OdGePoint2d& point, OdGeVector2d& normal) {
  const OdGeVector2d d = wall.getCenterLine().direction();
  // The left normal is the default, so normal is set on every path, including the one without a
  // network.
  normal = OdGeVector2d(-d.y, d.x);
  VhWallNetwork* network = wallNetworkOf(wall.database(), wall.levelId());
  if (!network) return 0;
  const std::vector<WallRoomSide> rooms = network->roomsAtWall(wall.objectId(), point);
  // With exactly one room the wall has an outer side, and the room's own vector tells which. With
  // two or more the left normal stays. The returned count lets the caller tell these cases apart;
  // 0 also stands for no network.
  if (rooms.size() == 1 && !rooms.front().normalAway.isZeroLength()) normal = rooms.front().normalAway;
  return static_cast<int>(rooms.size());
}

void drawGuestBox3d(OdGiGeometry& geometry, const VhGuestObj& guest, const OrientedBox2d& frame, double zb,
                    double zt) {
  const OdArray<OdGePoint2d> c = frame.corners(0.0);
  if (c.size() != 4) return;
  const OdGeVector3d U(frame.axisU.x, frame.axisU.y, 0.0);
  // Bottom, top and the two ends close the box at the wall's full depth. The long sides are left
  // out here because their depth depends on alignment and thickness; they follow below.
  faceAbout(geometry, lifted(c[0], zb), lifted(c[1], zb), lifted(c[2], zb), lifted(c[3], zb), OdGeVector3d::kZAxis);
  faceAbout(geometry, lifted(c[0], zt), lifted(c[3], zt), lifted(c[2], zt), lifted(c[1], zt), -OdGeVector3d::kZAxis);
  faceAbout(geometry, lifted(c[0], zb), lifted(c[3], zb), lifted(c[3], zt), lifted(c[0], zt), U);
  faceAbout(geometry, lifted(c[2], zb), lifted(c[1], zb), lifted(c[1], zt), lifted(c[2], zt), -U);

  double s = 1.0;
  if (const VhWallObjPtr wall = guest.hostWall(); !wall.isNull()) {
    OdGeVector2d n;
    hostNormalAt(*wall, guest.position(), n);
    // s is 1 when the wall's normal runs along the V axis and -1 when it runs against it. Offsets
    // below are multiplied by it, so turning the V axis with the side flip does not move the faces
    // to the other side of the wall.
    if (n.dotProduct(frame.axisV) < 0.0) s = -1.0;
  }
  const double hv = frame.halfV, hu = frame.halfU, th = guest.getThickness();
  // o1 and o2 are the offsets of the two faces from the middle of the wall along V; q1 and q2 tell
  // how far each sticks out past the wall, 0 when it does not.
  double o1 = 0.0, o2 = 0.0, q1 = 0.0, q2 = 0.0;
  switch (guest.alignment()) {
    case VhGuestObj::kOnFirstFace:
      o1 = s * hv;
      // With hv = 0.15 and s = 1, a thickness of 0.1 puts the faces at 0.15 and 0.05. A thickness
      // of 0.4 puts the second at -0.25, which is 0.1 beyond the wall face at -0.15, so q2 is
      // -0.1.
      o2 = o1 - s * std::max(th, kMinFaceDepthShare * hv);
      q2 = -s * std::max(0.0, th - 2.0 * hv);
      break;
    case VhGuestObj::kOnSecondFace:
      o2 = -s * hv;
      o1 = o2 + s * std::max(th, kMinFaceDepthShare * hv);
      q1 = s * std::max(0.0, th - 2.0 * hv);
      break;
    default:  // centred, also for values the element code does not produce
      // The thickness is shared equally: 0.4 in a wall with hv = 0.15 puts the faces at 0.2 and
      // -0.2, and both stick out by 0.05.
      o1 = s * std::max(th / 2.0, kMinCentredDepthShare * hv);
      o2 = -o1;
      q1 = s * std::max(0.0, th / 2.0 - hv);
      q2 = -q1;
      break;
  }
  const OdGePoint2d centre = frame.centre;
  const auto ends = [&](double o, double a, OdGePoint2d& g, OdGePoint2d& h) {
    // g and h are the two ends of a face. The sign a swaps them between the two faces, so these
    // wind in opposite senses; s keeps that winding in step with the side.
    g = centre + frame.axisU * (a * s * hu) + frame.axisV * o;
    h = centre - frame.axisU * (a * s * hu) + frame.axisV * o;
  };
  for (const auto& [o, a] : {std::pair{o1, 1.0}, std::pair{o2, -1.0}}) {
    OdGePoint2d g, h;
    ends(o, a, g, h);
    face(geometry, lifted(g, zb), lifted(h, zb), lifted(h, zt), lifted(g, zt));
  }
  for (const auto& [q, o, a] : {std::tuple{q1, o1, 1.0}, std::tuple{q2, o2, -1.0}}) {
    // The exact comparison holds because max yields a true 0 when the thickness stays within the
    // wall; there is then nothing to close.
    if (q == 0.0) continue;
    OdGePoint2d g, h;
    ends(o, a, g, h);
    const OdGeVector2d out = frame.axisV * q;
    // Taking q back from the face offset leads to the wall face: -0.25 with q = -0.1 gives -0.15.
    // The four panels below close the gap between there and the face: top, both ends and bottom.
    const OdGePoint2d go = g - out, ho = h - out;
    face(geometry, lifted(g, zt), lifted(h, zt), lifted(ho, zt), lifted(go, zt));
    face(geometry, lifted(g, zb), lifted(g, zt), lifted(go, zt), lifted(go, zb));
    face(geometry, lifted(h, zt), lifted(h, zb), lifted(ho, zb), lifted(ho, zt));
    face(geometry, lifted(g, zb), lifted(h, zb), lifted(ho, zb), lifted(go, zb));
  }
}

void placeNewGuest(VhGuestObj& guest, const OdDbObjectId& levelId, const OdGePoint2d& position,
                   const OdDbObjectId& hostId, const OdDbObjectId& layerId) {
  guest.setLevelId(levelId);
  guest.setPosition(position);
  guest.setHostId(hostId);
  guest.setColorIndex(OdCmEntityColor::kACIbyLayer);
  // A null layer leaves the guest on the layer it already has; its colour follows the layer in
  // either case.
  if (!layerId.isNull()) guest.setLayer(layerId);
}
