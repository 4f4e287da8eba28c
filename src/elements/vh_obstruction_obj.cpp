/*
 * Draws, exports and files what the solar obstructions share: an outline supplied by the subclass,
 * raised to a height. The outline feeds a planar face built here, while the 3D shell comes from
 * the storey's level model; both are cached and rebuilt on demand once marked out of date. Extents
 * and the 3D drawing read the shell, the plan drawing works straight from the outline points, and
 * one hatch helper serves both drawings.
 */
#include "elements/vh_obstruction_obj.h"

#include <cstdio>
#include <ostream>
#include <utility>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/plain_entity_export.h"
#include "elements/vh_level_obj.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "elements/vh_level_host.h"
#include "elements/vh_obstruction_shells.h"
#include "engine/engine_names.h"
#include "geometry/planar/holed_polygon.h"
#include "geometry/solid/occ_utilities.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbHatch.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhObstructionObj, VhSelectableObj, VhObstructionObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhObstructionObj", "VHOBSTRUCTIONOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhObstructionObj);

namespace {

constexpr char16_t kObstructionPattern[] = u"ANSI31";
constexpr double kObstructionPatternScale = 0.1;
// The face builder's shortest edge and gap tolerance for outlines drawn by the user.
constexpr double kFaceMinEdgeLength = 0.001;
constexpr double kFaceTolerance = 0.01;

}  // namespace

VhObstructionShells* obstructionShellsOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId) {
  // A run-time cast to another interface of the level's content: no content, or content that
  // builds no shells, gives null, and outlineShell then stays out of date.
  return dynamic_cast<VhObstructionShells*>(levelContentOf(pDb, levelId));
}

VhObstructionObj::VhObstructionObj() = default;
VhObstructionObj::~VhObstructionObj() = default;

OdArray<OdGePoint2d> VhObstructionObj::outlinePoints() const { return {}; }

OrientedBox2d VhObstructionObj::placementFrame() const { return OrientedBox2d(); }

bool VhObstructionObj::constrainsHeight() const {
  assertReadEnabled();
  return constrainsHeight_;
}

void VhObstructionObj::setConstrainsHeight(bool on) {
  assertWriteEnabled();
  constrainsHeight_ = on;
  // The face is not marked, since it is built at z = 0 from the outline without this flag or the
  // height. Nothing in the base marks it, so a subclass that edits its outline has to.
  markShellOutOfDate();
  recordGraphicsModified();
}

double VhObstructionObj::height() const {
  assertReadEnabled();
  return height_;
}

void VhObstructionObj::setHeight(double height) {
  assertWriteEnabled();
  height_ = height;
  markShellOutOfDate();
  recordGraphicsModified();
}

const TopoDS_Face& VhObstructionObj::outlineFace() const {
  // Held over both the check and the build, so of several threads arriving together one builds and
  // the others find the finished face. The result refers to the member itself, which a later
  // rebuild overwrites.
  std::lock_guard guard(faceLock_);
  if (faceDirty_ == 0) return face_;
  const OdArray<OdGePoint2d> points = outlinePoints();
  HoledPolygon<OdGePoint2d> polygon;
  polygon.setOuterLoop(std::vector<OdGePoint2d>(points.begin(), points.end()));
  TopoDS_Face face = OCCUtilities::getFaceOf(polygon, kFaceMinEdgeLength, kFaceTolerance);
  face_ = std::move(face);
  // A failed build stays out of date and is tried again.
  if (!face_.IsNull()) faceDirty_ = 0;
  return face_;
}

const ShellData& VhObstructionObj::outlineShell(OdUInt8 mode) const {
  // One cache per mode: the 3D drawing builds on the absolute elevation, the extents on the own
  // one, and a linked storey tells them apart.
  const int index = shellIndex(mode);
  // One lock serves both modes and is held through the level model's build. It is not recursive,
  // so that build must never ask this same obstruction for its shell, in either mode; its face has
  // a lock of its own.
  std::lock_guard guard(shellLock_);
  ShellData& cache = shells_[index];
  if (shellDirty_[index] == 0) return cache;
  VhObstructionShells* shells = obstructionShellsOf(database(), levelId());
  // The flag stays set, so the next call tries again; meanwhile the caller gets the last shell,
  // empty if none was ever built.
  if (!shells) return cache;
  cache = shells->obstructionShell(objectId(), mode);
  shellDirty_[index] = 0;
  return cache;
}

OdResult VhObstructionObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  const ShellData& shell = outlineShell(VhObstructionShells::kOwnElevation);
  for (const OdGePoint3d& p : shell.vertices) extents.addPoint(p);
  // An empty shell adds no point, so a box that came in empty stays invalid and the caller gets
  // eInvalidExtents instead of a zero-size box.
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

void VhObstructionObj::drawPlanOutline(OdGiViewportDraw* pVd, const OdCmEntityColor& fillColour,
                                       OdUInt8 fillAlpha) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return;
  bool own = false;
  const double z = level->getShowingElevation(kVhGhostOffset, own);
  const OdArray<OdGePoint2d> outline = outlinePoints();
  if (outline.size() < 3) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  traits.setLayer(layerId());
  std::vector<OdGePoint3d> points;
  points.reserve(outline.size() + 1);
  for (const OdGePoint2d& p : outline) points.emplace_back(p.x, p.y, z);
  if (own) {
    SubEntityTraitsSaver saved(&traits);
    traits.setFillType(kOdGiFillAlways);
    if (pVd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
    traits.setTrueColor(fillColour);
    traits.setTransparency(OdCmTransparency(fillAlpha));
    geometry.polygon(static_cast<OdInt32>(points.size()), points.data());
  } else {
    // Set with no saver around it, so the grey outlasts this branch and reaches the drawing below,
    // unlike the fill's traits, which are scoped to their block.
    traits.setTrueColor(OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
  }
  appendOutlineHatch(this, geometry, outline, z);
  // The polygon closes itself but the polyline does not: four corners are filled as 4 points, then
  // outlined as 5 with the first repeated. The reserve of size + 1 leaves room for it.
  points.push_back(points.front());
  geometry.polyline(static_cast<OdInt32>(points.size()), points.data());
}

void VhObstructionObj::drawPrism(OdGiViewportDraw* pVd, const OdCmEntityColor& colour) const {
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  const bool opaque = entityLevelOpaque(this) != 0;
  {
    SubEntityTraitsSaver saved(&traits);
    traits.setFillType(kOdGiFillAlways);
    if (opaque) {
      traits.setTransparency(OdCmTransparency(kVhOpaqueAlpha));
      traits.setTrueColor(colour);
    } else {
      traits.setTransparency(OdCmTransparency(entityLevelAlpha(this)));
      traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
      traits.setTrueColor(OdCmEntityColor(kVhPaleGrey, kVhPaleGrey, kVhPaleGrey));
    }
    // Drawn inside the block so that the shell takes the fill, colour and transparency set above
    // and the hatch below does not.
    outlineShell(VhObstructionShells::kAbsoluteElevation).draw(pVd->rawGeometry());
  }
  if (!opaque) return;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (!level.isNull()) appendOutlineHatch(this, pVd->rawGeometry(), outlinePoints(), level->getAbsoluteElevation());
}

void VhObstructionObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  VhSelectableObj::writeXml(out);
  out << "<constrainsHeight>" << (constrainsHeight_ ? "si" : "no") << "</constrainsHeight>";
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "<height>%.10f</height>", height_);
  out << buffer;
}

void VhObstructionObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  // dwgInFields reads these in the same order after the base class's data. A new field goes at the
  // end with a higher kFilingVersion and is read only when the filed version reaches it; otherwise
  // older drawings would be read out of step.
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrBool(constrainsHeight_);
  pFiler->wrDouble(height_);
}

OdResult VhObstructionObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = VhSelectableObj::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  // A record from a newer version may hold fields this code cannot place, so the object is kept as
  // a proxy instead of being half read.
  if (version > kFilingVersion) return eMakeMeProxy;
  // Below version 1 nothing more is read: the flag and height keep their values, true and 1.0 on a
  // new object.
  if (version >= 1) {
    constrainsHeight_ = pFiler->rdBool();
    height_ = pFiler->rdDouble();
  }
  recordGraphicsModified();
  // A record with sound bytes whose height is no usable number is damaged all the same: the
  // rooms' tops would be cut by a prism of that height.
  if (!isUsableValue(height_)) return eInvalidInput;
  return eOk;
}

OdSmartPtr<OdDbHatch> makeOutlineHatch(const OdDbEntity* entity, const OdArray<OdGePoint2d>& outline,
                                       double elevation) {
  if (!entity || outline.size() < 3) return {};
  // Through the registered class: the entities module may not be loaded.
  if (!OdDbHatch::desc()) throw OdError(OdString(u"OdDbHatch is not loaded"));
  OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();
  hatch->setDatabaseDefaults(entity->database());
  hatch->setPattern(OdDbHatch::kPreDefined, OdString(kObstructionPattern));
  hatch->setPatternScale(kObstructionPatternScale);
  hatch->setHatchStyle(OdDbHatch::kNormal);
  // Comes after setDatabaseDefaults, so the entity's layer and colour replace the database's
  // current ones.
  hatch->setPropertiesFrom(entity);
  hatch->setAssociative(false);
  std::vector<OdGeLineSeg2d> segments;
  segments.reserve(outline.size());
  // The modulo closes the loop: with 4 points, i = 3 joins point 3 to point 0.
  for (unsigned i = 0; i < outline.size(); ++i) segments.emplace_back(outline[i], outline[(i + 1) % outline.size()]);
  EdgeArray edges;
  for (OdGeLineSeg2d& s : segments) edges.append(&s);
  if (hatch->appendLoop(OdDbHatch::kDefault, edges) != eOk) return {};
  hatch->setNormal(OdGeVector3d::kZAxis);
  hatch->setElevation(elevation);
  // A pattern too fine for the outline cannot be laid: the obstruction shows without it.
  if (hatch->evaluateHatch() != eOk) return {};
  return hatch;
}

void appendOutlineHatch(const OdDbEntity* entity, OdGiGeometry& geometry, const OdArray<OdGePoint2d>& outline,
                        double elevation) {
  const OdSmartPtr<OdDbHatch> hatch = makeOutlineHatch(entity, outline, elevation);
  if (!hatch.isNull()) odDrawEntity(geometry, hatch.get());
}

bool appendObstructionHatch(OdDbDatabase* target, const OdString& layerName, const OdCmColor& colour,
                            const OdArray<OdGePoint2d>& outline) {
  if (!target || outline.empty()) return false;
  // The platform's region has no modeller body to write: the outline goes out as a closed
  // polyline under the hatch, which looks the same in the exported drawing.
  std::vector<OdGePoint3d> points;
  points.reserve(outline.size());
  // The export is flat: the corners go to z = 0 whatever the storey's elevation.
  for (const OdGePoint2d& p : outline) points.emplace_back(p.x, p.y, 0.0);
  appendPolylineWithHatch(target->getModelSpaceId(), layerName, colour, OdString(kObstructionPattern),
                          points.data(), static_cast<int>(points.size()), kObstructionPatternScale);
  return true;
}
