/*
 * Draws a wall slit in plan, exports it as plain drawing entities and files the one field it adds
 * to its base class. The screen drawing and the export both take the rectangle from
 * placementFrame() and the hatch from makeSlitHatch(), so a change there shows in both. Host data
 * comes in through applyParams(), called by setFromHostRecord() for an existing slit and by
 * createSlit() for a new one.
 */
#include "elements/vh_slit_obj.h"

#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbPolyline.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/structure_key.h"

ODRX_DEFINE_MEMBERS_EX(VhSlitObj, VhGuestObj, VhSlitObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhSlitObj", "VHSLTEBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhSlitObj);

namespace {

constexpr char16_t kSlitPattern[] = u"ANSI31";
constexpr double kSlitPatternScale = 0.01;

}  // namespace

// Lengths are in metres: a new slit is 5 cm wide and 1 m high until host data or a drawing read
// replaces these values.
VhSlitObj::VhSlitObj() {
  width_ = 0.05;
  height_ = 1.0;
  bottomHeight_ = 0.0;
  alignment_ = kCentred;
}

int VhSlitObj::structureKind() const { return kVhStrSlit; }

// The width plays no part: a slit 0.05 wide and 2.0 high gives 2.0, not 0.1.
double VhSlitObj::netArea() const { return getHeight(); }

OdUInt8 VhSlitObj::fullHeightFlag() const {
  assertReadEnabled();
  return fullHeightFlag_;
}

void VhSlitObj::setFullHeightFlag(OdUInt8 flag) {
  assertWriteEnabled();
  fullHeightFlag_ = flag;
  recordGraphicsModified();
}

OdSmartPtr<OdDbHatch> makeSlitHatch(const OdDbEntity* entity, const OdArray<OdGePoint2d>& loop, double angle,
                                    double elevation) {
  if (!entity || loop.size() < 3 || !OdDbHatch::desc()) return {};
  OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();
  hatch->setDatabaseDefaults(entity->database());
  hatch->setPattern(OdDbHatch::kPreDefined, OdString(kSlitPattern));
  hatch->setPatternAngle(angle);
  hatch->setPatternScale(kSlitPatternScale);
  hatch->setHatchStyle(OdDbHatch::kNormal);
  // Comes after the database defaults, which would otherwise overwrite the layer and colour copied
  // from the entity.
  hatch->setPropertiesFrom(entity);
  // The loop is passed as bare points, so the hatch has no boundary object to follow.
  hatch->setAssociative(false);
  OdGeDoubleArray bulges;
  bulges.resize(loop.size(), 0.0);
  hatch->appendLoop(OdDbHatch::kDefault, loop, bulges);
  hatch->setNormal(OdGeVector3d::kZAxis);
  hatch->setElevation(elevation);
  // A pattern too fine for the loop cannot be laid: the slit shows without its hatch.
  if (hatch->evaluateHatch() != eOk) return {};
  return hatch;
}

void drawSlitSymbol(const OdDbEntity* entity, OdGiGeometry& geometry, const OrientedBox2d& box, double z,
                    bool filled) {
  drawGuestRectangle(geometry, box, z, filled);
  // Turning the pattern with the box's U axis keeps it fixed relative to the slit: ANSI31 lines
  // run at 45 degrees, so a U axis at 30 degrees gives lines at 75.
  const OdSmartPtr<OdDbHatch> hatch = makeSlitHatch(entity, box.corners(0.0), box.axisU.angle(), z);
  if (!hatch.isNull()) odDrawEntity(geometry, hatch.get());
}

bool VhSlitObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  setTransientTraits(pWd->subEntityTraits());
  drawSlitSymbol(this, pWd->rawGeometry(), placementFrame(), levelElevation(), false);
  return true;
}

void VhSlitObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  double z = 0.0;
  bool full = false;
  // Decides whether anything is drawn at all, and supplies the elevation and whether the filled
  // pass follows.
  if (!beginPlanDrawing(pVd, z, full)) return;
  const OrientedBox2d box = placementFrame();
  drawSlitSymbol(this, pVd->rawGeometry(), box, z, false);
  if (!full) return;
  setPlanFillTraits(pVd);
  // The hatch is drawn again with this pass, after the filled rectangle that would otherwise cover
  // it.
  drawSlitSymbol(this, pVd->rawGeometry(), box, z, true);
}

bool VhSlitObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  if (!VhSelectableObj::writePlainEntities(target, displayMode) || !target) return false;
  const OrientedBox2d box = placementFrame();
  const OdArray<OdGePoint2d> corners = box.corners(0.0);
  if (corners.size() <= 2) return false;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return false;
  const std::uint32_t word = structureDisplayColor(getEntityDocument(this), structureNumber_, kVhStrSlit,
                                                   displayMode, colourWordOf(effectiveColor()));
  const OdCmColor colour = plainColourOf(word);
  // The layer is carried over by name, since an object id is valid only within its own database.
  const OdString layerName = layerNameOf(*this);
  OdSmartPtr<OdDbPolyline> outline = OdDbPolyline::createObject();
  outline->setDatabaseDefaults(target);
  space->appendOdDbEntity(outline);
  putOnLayer(*outline, layerName);
  outline->setColor(colour);
  // The index runs one past the last corner and wraps: four corners give the vertices 0, 1, 2, 3,
  // 0, so the outline ends where it began without a closed flag.
  for (unsigned i = 0; i <= corners.size(); ++i)
    outline->addVertexAt(i, corners[i % corners.size()], 0.0, -1.0, -1.0);
  // The hatch copies the outline's properties, so the layer and colour must be set before this. A
  // hatch that cannot be made does not fail the export.
  if (const OdSmartPtr<OdDbHatch> hatch = makeSlitHatch(outline.get(), corners, box.axisU.angle(), 0.0);
      !hatch.isNull())
    space->appendOdDbEntity(hatch);
  return true;
}

void VhSlitObj::applyParams(const vhGuestData* p) {
  if (!p) return;
  applyGuestData(*p, false);
  setFullHeightFlag(p->flag1);
  setAlignment(p->flag2);
}

void VhSlitObj::setFromHostRecord(const vhEntityData* record) {
  // The payload is untyped, so the kind must match before the cast in the next step.
  if (!record || record->kind != VH_KIND_SLIT || !record->payload) return;
  applyParams(static_cast<const vhGuestData*>(record->payload));
}

OdResult VhSlitObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult base = VhGuestObj::dwgInFields(pFiler); base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kSlitFilingVersion) return eMakeMeProxy;
  // Data filed with a version below 1 has no flag, and the member keeps the value it had.
  if (version >= 1) fullHeightFlag_ = pFiler->rdBool() ? 1 : 0;
  recordGraphicsModified();
  return pFiler->filerStatus();
}

void VhSlitObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhGuestObj::dwgOutFields(pFiler);
  // A further field needs a higher version here and a matching version test in dwgInFields(),
  // which reads in this same order.
  pFiler->wrInt16(kSlitFilingVersion);
  pFiler->wrBool(fullHeightFlag_ != 0);
}

VhSlitObjPtr createSlit(const vhGuestData* params, const OdGePoint2d& position, const OdDbObjectId& levelId,
                        const OdDbObjectId& hostId, const OdDbObjectId& layerId) {
  VhSlitObjPtr slit = createThroughClass<VhSlitObj>();
  slit->applyParams(params);
  placeNewGuest(*slit, levelId, position, hostId, layerId);
  return slit;
}
