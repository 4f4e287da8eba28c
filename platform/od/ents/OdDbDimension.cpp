/*
 * Keeps a dimension's style, own variable values, plane and text, and turns them into a cached
 * list of entities. Setters change the state and mark the cache stale; drawing, extents and the
 * text position go through ensureBlock, which resolves the variables, projects the definition
 * points onto the plane with frame() and hands the result to the derived class's subBuildBlock.
 * m_blockLock guards the cached list and the values stored with it. It is not recursive, so code
 * holding it must not call a function that takes it.
 */
#include "od/ents/OdDbDimension.h"

#include <cmath>

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDimStyleTableRecord.h"
#include "od/ents/OdDbDimBlockBuilder.h"
#include "od/ents/OdDbDimFormat.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbHatch.h"
#include "od/ge/OdGeDoubleArray.h"
#include "od/ge/OdGePoint2dArray.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(OdDbDimension, OdDbEntity, nullptr, OdDb::kDHL_CURRENT, 0, 0, "OdDbDimension", "DIMENSION",
                       "VhCad Platform Classes", 0);

namespace {
// Written ahead of the dimension's own fields; a reader that finds a higher number gives up before
// reading them.
constexpr OdInt16 kDimensionFilingVersion = 1;
// Definition points read from a stream above this count are damage.
constexpr OdInt16 kMaxDefinitionPoints = 16;
}  // namespace

OdDbDimension::OdDbDimension() = default;

// A set bit in m_ownMask means the field in m_own counts; otherwise the value in m_own is ignored
// and the style is asked again on each call, so edits to the style show through.
template <class T>
T OdDbDimension::own(OdUInt32 bit, T OdDbDimVars::*field) const {
  assertReadEnabled();
  if (m_ownMask & bit) return m_own.*field;
  return styleVars().*field;
}

// The value becomes an override even when it equals the style's, and from then on changes to the
// style no longer reach this variable. V is separate from T so that the argument may be of a type
// that merely converts to the field's.
template <class T, class V>
void OdDbDimension::setOwn(OdUInt32 bit, T OdDbDimVars::*field, const V& value) {
  assertWriteEnabled();
  m_own.*field = value;
  m_ownMask |= bit;
  invalidateBlock();
}

OdDbDimVars OdDbDimension::styleVars() const {
  if (!m_style.isNull()) {
    OdDbDimStyleTableRecordPtr rec = OdDbDimStyleTableRecord::cast(m_style.openObject());
    if (!rec.isNull()) return rec->dimVars();
  }
  // Reached for a null style id and for one that does not open as a dimension style, so callers
  // get usable variables without a database.
  return OdDbDimVars::defaults(m_measurementSystem);
}

OdDbObjectId OdDbDimension::dimensionStyle() const {
  assertReadEnabled();
  return m_style;
}
// Own values and their mask stay as they are, so they go on overriding the new style.
void OdDbDimension::setDimensionStyle(const OdDbObjectId& styleId) {
  assertWriteEnabled();
  m_style = styleId;
  invalidateBlock();
}

void OdDbDimension::setDimstyleData(const OdDbObjectId& styleId) {
  OdDbDimStyleTableRecordPtr rec = OdDbDimStyleTableRecord::cast(styleId.openObject());
  if (!rec.isNull()) setDimstyleData(rec.get());
}
void OdDbDimension::setDimstyleData(const OdDbDimStyleTableRecord* pRecord) {
  if (!pRecord) return;
  assertWriteEnabled();
  // With every bit set, the copy replaces earlier overrides and hides the style completely.
  // m_style itself is left alone, so dimensionStyle() still reports the previous one.
  m_own = pRecord->dimVars();
  m_ownMask = kDimAllVars;
  invalidateBlock();
}
void OdDbDimension::getDimstyleData(OdDbDimStyleTableRecord* pRecord) const {
  if (pRecord) pRecord->setDimVars(effectiveDimVars());
}

OdDbDimVars OdDbDimension::effectiveDimVars() const {
  assertReadEnabled();
  // When every variable is an own value the style record need not be opened. Otherwise the style's
  // values are the base and the masked own values go on top: with only the kDimtxt bit set, dimtxt
  // comes from m_own and the rest from the style.
  OdDbDimVars v = m_ownMask == kDimAllVars ? m_own : styleVars();
  odDbCopyDimVars(m_own, v, m_ownMask);
  return v;
}
const OdDbDimVars& OdDbDimension::ownDimVars() const {
  assertReadEnabled();
  return m_own;
}
OdUInt32 OdDbDimension::ownDimVarsMask() const {
  assertReadEnabled();
  return m_ownMask;
}
void OdDbDimension::setOwnDimVars(const OdDbDimVars& vars, OdUInt32 mask) {
  assertWriteEnabled();
  // Bits outside the known variables are dropped, so the mask that is stored and filed stays
  // within kDimAllVars. Overrides set earlier and not named in mask are kept.
  mask &= kDimAllVars;
  odDbCopyDimVars(vars, m_own, mask);
  m_ownMask |= mask;
  invalidateBlock();
}

OdDbObjectId OdDbDimension::dimtxsty() const { return own<OdDbObjectId>(kDimtxsty, &OdDbDimVars::dimtxsty); }
void OdDbDimension::setDimtxsty(const OdDbObjectId& v) { setOwn(kDimtxsty, &OdDbDimVars::dimtxsty, v); }
double OdDbDimension::dimscale() const { return own<double>(kDimscale, &OdDbDimVars::dimscale); }
void OdDbDimension::setDimscale(double v) { setOwn(kDimscale, &OdDbDimVars::dimscale, v); }
double OdDbDimension::dimtxt() const { return own<double>(kDimtxt, &OdDbDimVars::dimtxt); }
void OdDbDimension::setDimtxt(double v) { setOwn(kDimtxt, &OdDbDimVars::dimtxt, v); }
bool OdDbDimension::dimsd1() const { return own<bool>(kDimsd1, &OdDbDimVars::dimsd1); }
void OdDbDimension::setDimsd1(bool v) { setOwn(kDimsd1, &OdDbDimVars::dimsd1, v); }
bool OdDbDimension::dimsd2() const { return own<bool>(kDimsd2, &OdDbDimVars::dimsd2); }
void OdDbDimension::setDimsd2(bool v) { setOwn(kDimsd2, &OdDbDimVars::dimsd2, v); }
bool OdDbDimension::dimtih() const { return own<bool>(kDimtih, &OdDbDimVars::dimtih); }
void OdDbDimension::setDimtih(bool v) { setOwn(kDimtih, &OdDbDimVars::dimtih, v); }
int OdDbDimension::dimtad() const { return own<OdInt16>(kDimtad, &OdDbDimVars::dimtad); }
// The interface uses int but the variable is stored in 16 bits, so values must fit that range; the
// other integer setters narrow in the same way.
void OdDbDimension::setDimtad(int v) { setOwn(kDimtad, &OdDbDimVars::dimtad, static_cast<OdInt16>(v)); }
int OdDbDimension::dimdec() const { return own<OdInt16>(kDimdec, &OdDbDimVars::dimdec); }
void OdDbDimension::setDimdec(int v) { setOwn(kDimdec, &OdDbDimVars::dimdec, static_cast<OdInt16>(v)); }
OdString OdDbDimension::dimpost() const { return own<OdString>(kDimpost, &OdDbDimVars::dimpost); }
void OdDbDimension::setDimpost(const OdString& v) { setOwn(kDimpost, &OdDbDimVars::dimpost, v); }
double OdDbDimension::dimlfac() const { return own<double>(kDimlfac, &OdDbDimVars::dimlfac); }
void OdDbDimension::setDimlfac(double v) { setOwn(kDimlfac, &OdDbDimVars::dimlfac, v); }
OdCmColor OdDbDimension::dimclrt() const { return OdCmColor(own<OdCmEntityColor>(kDimclrt, &OdDbDimVars::dimclrt)); }
// Only the entityColor() part of the colour is stored, and the getter builds a new OdCmColor from
// it.
void OdDbDimension::setDimclrt(const OdCmColor& v) { setOwn(kDimclrt, &OdDbDimVars::dimclrt, v.entityColor()); }
OdCmColor OdDbDimension::dimclrd() const { return OdCmColor(own<OdCmEntityColor>(kDimclrd, &OdDbDimVars::dimclrd)); }
void OdDbDimension::setDimclrd(const OdCmColor& v) { setOwn(kDimclrd, &OdDbDimVars::dimclrd, v.entityColor()); }
OdCmColor OdDbDimension::dimclre() const { return OdCmColor(own<OdCmEntityColor>(kDimclre, &OdDbDimVars::dimclre)); }
void OdDbDimension::setDimclre(const OdCmColor& v) { setOwn(kDimclre, &OdDbDimVars::dimclre, v.entityColor()); }
int OdDbDimension::dimtfill() const { return own<OdInt16>(kDimtfill, &OdDbDimVars::dimtfill); }
void OdDbDimension::setDimtfill(int v) { setOwn(kDimtfill, &OdDbDimVars::dimtfill, static_cast<OdInt16>(v)); }
OdCmColor OdDbDimension::dimtfillclr() const { return OdCmColor(own<OdCmEntityColor>(kDimtfillclr, &OdDbDimVars::dimtfillclr)); }
void OdDbDimension::setDimtfillclr(const OdCmColor& v) { setOwn(kDimtfillclr, &OdDbDimVars::dimtfillclr, v.entityColor()); }
double OdDbDimension::dimasz() const { return own<double>(kDimasz, &OdDbDimVars::dimasz); }
void OdDbDimension::setDimasz(double v) { setOwn(kDimasz, &OdDbDimVars::dimasz, v); }
OdDbObjectId OdDbDimension::dimblk() const { return own<OdDbObjectId>(kDimblk, &OdDbDimVars::dimblk); }
void OdDbDimension::setDimblk(const OdDbObjectId& v) { setOwn(kDimblk, &OdDbDimVars::dimblk, v); }
double OdDbDimension::dimexo() const { return own<double>(kDimexo, &OdDbDimVars::dimexo); }
void OdDbDimension::setDimexo(double v) { setOwn(kDimexo, &OdDbDimVars::dimexo, v); }
double OdDbDimension::dimexe() const { return own<double>(kDimexe, &OdDbDimVars::dimexe); }
void OdDbDimension::setDimexe(double v) { setOwn(kDimexe, &OdDbDimVars::dimexe, v); }
double OdDbDimension::dimgap() const { return own<double>(kDimgap, &OdDbDimVars::dimgap); }
void OdDbDimension::setDimgap(double v) { setOwn(kDimgap, &OdDbDimVars::dimgap, v); }
int OdDbDimension::dimadec() const { return own<OdInt16>(kDimadec, &OdDbDimVars::dimadec); }
void OdDbDimension::setDimadec(int v) { setOwn(kDimadec, &OdDbDimVars::dimadec, static_cast<OdInt16>(v)); }

double OdDbDimension::elevation() const {
  assertReadEnabled();
  return m_elevation;
}
// A non-finite elevation is stored as given; frame() then reports the dimension as not finite,
// which makes the measurement 0 and the block empty.
void OdDbDimension::setElevation(double elevation) {
  assertWriteEnabled();
  m_elevation = elevation;
  invalidateBlock();
}
OdGeVector3d OdDbDimension::normal() const {
  assertReadEnabled();
  return m_normal;
}
// The definition points are not moved: they keep their world coordinates and are projected onto
// the new plane at the next frame().
void OdDbDimension::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  m_normal = odents::safeNormal(normal);
  invalidateBlock();
}
OdString OdDbDimension::dimensionText() const {
  assertReadEnabled();
  return m_text;
}
void OdDbDimension::setDimensionText(const OdString& text) {
  assertWriteEnabled();
  m_text = text;
  invalidateBlock();
}

std::vector<const OdGePoint3d*> OdDbDimension::definitionPoints() const {
  std::vector<const OdGePoint3d*> out;
  // Borrows the derived class's non-const list so that each kind names its points once. The order
  // is the one used for filing and in OdDbDimFrame::points, and the pointers lead into this
  // object, so they must not outlive it.
  for (OdGePoint3d* p : const_cast<OdDbDimension*>(this)->definitionPoints()) out.push_back(p);
  return out;
}

OdDbDimFrame OdDbDimension::frame() const {
  OdDbDimFrame f;
  f.normal = m_normal;
  f.elevation = std::isfinite(m_elevation) ? m_elevation : 0.0;
  f.finite = std::isfinite(m_elevation);
  f.toWorld = odents::ocsToWorld(m_normal);
  const OdGeMatrix3d toOcs = odents::worldToOcs(m_normal);
  for (const OdGePoint3d* p : definitionPoints()) {
    OdGePoint3d q = toOcs.transformPoint(*p);
    // Overwriting z is the projection along the normal. With the normal on +Z and elevation 2, the
    // point (3, 4, 9) becomes (3, 4, 2). One non-finite point is enough to clear finite for the
    // whole frame.
    q.z = f.elevation;
    f.finite = f.finite && odents::isFinite(q);
    f.points.push_back(q);
  }
  return f;
}

double OdDbDimension::measurement() const {
  assertReadEnabled();
  const OdDbDimFrame f = frame();
  if (!f.finite) return 0.0;
  const double m = subMeasurement(f);
  return std::isfinite(m) ? m : 0.0;
}

OdString OdDbDimension::textFor(double measured, const OdDbDimVars& vars) const {
  return odDimApplyTextOverride(m_text, subFormatMeasurement(measured, vars));
}

OdString OdDbDimension::formattedText() const { return textFor(measurement(), effectiveDimVars()); }

OdGePoint3d OdDbDimension::textPosition() const {
  // ensureBlock takes and releases the lock itself, so it has to run before the lock is taken
  // here.
  ensureBlock(false);
  std::lock_guard<std::mutex> lock(m_blockLock);
  return m_textPosition;
}

void OdDbDimension::invalidateBlock() {
  std::lock_guard<std::mutex> lock(m_blockLock);
  m_blockValid = false;
}

void OdDbDimension::recomputeDimBlock(bool forceUpdate) { ensureBlock(forceUpdate); }

void OdDbDimension::ensureBlock(bool force) const {
  // Resolved before locking, and compared with m_builtWith below because an edit to the style
  // record does not call invalidateBlock on the dimensions that use it.
  const OdDbDimVars vars = effectiveDimVars();
  std::lock_guard<std::mutex> lock(m_blockLock);
  if (!force && m_blockValid && vars == m_builtWith) return;
  const OdDbDimFrame f = frame();
  OdDbDimBlockBuilder builder(f, vars);
  // Runs with m_blockLock held, so an implementation must not call invalidateBlock, textPosition
  // or dimBlockEntities on this dimension. A frame that is not finite skips the call, leaving an
  // empty block, the text position at the origin and no background index; that result is cached
  // like any other.
  if (f.finite) subBuildBlock(f, builder);
  m_block = std::move(builder.entities());
  m_textPosition = builder.textPosition();
  m_backgroundIndex = builder.backgroundIndex();
  m_builtWith = vars;
  m_blockValid = true;
}

std::vector<OdDbEntityPtr> OdDbDimension::dimBlockEntities() const {
  ensureBlock(false);
  std::lock_guard<std::mutex> lock(m_blockLock);
  // Copies the list under the lock, not the entities, so the caller shares them with the dimension
  // until the next rebuild.
  return m_block;
}

bool OdDbDimension::subWorldDraw(OdGiWorldDraw* pWd) const {
  if (visibility() == OdDb::kInvisible) return true;
  ensureBlock(false);
  std::vector<OdDbEntityPtr> block;
  int background;
  {
    // The list and its background index are copied together so that they match, and the lock is
    // released before drawing calls out to other code.
    std::lock_guard<std::mutex> lock(m_blockLock);
    block = m_block;
    background = m_backgroundIndex;
  }
  for (std::size_t i = 0; i < block.size(); ++i) {
    // Only the entity at the background index is handled specially, and only if it is a hatch;
    // with index -1 everything is drawn as an ordinary entity.
    OdDbHatchPtr fill = static_cast<int>(i) == background ? OdDbHatch::cast(block[i]) : OdDbHatchPtr();
    if (fill.isNull()) {
      odDrawEntity(pWd->geometry(), block[i]);
      continue;
    }
    // A background in the drawing's background colour, as the view draws it.
    OdUInt32 bg = 0;
    if (const auto* ctx = dynamic_cast<const OdGiContextForDbDatabase*>(pWd->context())) bg = ctx->paletteBackground();
    OdInt32 type;
    OdGePoint2dArray loop;
    OdGeDoubleArray bulges;
    fill->getLoopAt(0, type, loop, bulges);
    const OdGeMatrix3d toWorld = odents::ocsToWorld(m_normal);
    std::vector<OdGePoint3d> pts;
    // The hatch loop is 2D in the dimension's OCS, so each vertex gets the elevation as z before
    // going to world coordinates. The edges are drawn straight, without using the bulges.
    for (const OdGePoint2d& p : loop) pts.push_back(toWorld.transformPoint(OdGePoint3d(p.x, p.y, m_elevation)));
    pWd->subEntityTraits().setTrueColor(
        OdCmEntityColor(static_cast<OdUInt8>(bg), static_cast<OdUInt8>(bg >> 8), static_cast<OdUInt8>(bg >> 16)));
    pWd->subEntityTraits().setFillType(kOdGiFillAlways);
    pWd->geometry().polygon(static_cast<OdInt32>(pts.size()), pts.data());
  }
  return true;
}

OdResult OdDbDimension::subTransformBy(const OdGeMatrix3d& xform) {
  std::vector<OdGePoint3d*> pts = definitionPoints();
  std::vector<OdGePoint3d> moved;
  for (OdGePoint3d* p : pts) {
    moved.push_back(xform.transformPoint(*p));
    // Results are collected and checked before anything is assigned, so a transform that yields a
    // non-finite point returns an error with the dimension unchanged.
    if (!odents::isFinite(moved.back())) return eInvalidInput;
  }
  const OdGePoint3d origin = odents::ocsToWorld(m_normal).transformPoint(OdGePoint3d(0.0, 0.0, m_elevation));
  const OdGePoint3d originImage = xform.transformPoint(origin);
  if (!odents::isFinite(originImage)) return eInvalidInput;
  assertWriteEnabled();
  odents::PlaneImage image;
  // A flattening keeps the plane's direction when the plane survives; its elevation follows
  // the image of a point of it.
  if (odents::mapPlane(xform, origin, m_normal, image) == eOk) m_normal = image.normal;
  // Must follow the update of m_normal, since the elevation is measured along the new normal.
  // Moving a dimension with normal +Z and elevation 2 by (0, 0, 5) puts the image of the origin at
  // z 7, which becomes the elevation.
  m_elevation = odents::worldToOcs(m_normal).transformPoint(originImage).z;
  for (std::size_t i = 0; i < pts.size(); ++i) *pts[i] = moved[i];
  invalidateBlock();
  return eOk;
}

OdResult OdDbDimension::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  for (const OdDbEntityPtr& e : dimBlockEntities()) {
    OdGeExtents3d part;
    if (e->getGeomExtents(part) == eOk && part.isValidExtents()) extents.addExt(part);
  }
  // With no usable extents from the block, for instance when it is empty, the projected definition
  // points stand in, so finite points still give a box.
  if (!extents.isValidExtents()) {
    const OdDbDimFrame f = frame();
    if (!f.finite) return eInvalidExtents;
    for (const OdGePoint3d& p : f.points) extents.addPoint(f.toWorld.transformPoint(p));
  }
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

void OdDbDimension::subSetDatabaseDefaults(OdDbDatabase* pDb) {
  m_measurementSystem = pDb->getMEASUREMENT();
  // Falls back to the standard style when the database has no current dimension style.
  m_style = pDb->getDIMSTYLE().isNull() ? pDb->getDimStyleStandardId() : pDb->getDIMSTYLE();
  invalidateBlock();
}

OdResult OdDbDimension::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kDimensionFilingVersion) return eMakeMeProxy;
  m_style = pFiler->rdHardPointerId();
  // The fields are read in exactly the order dwgOutFields writes them; a change to one function
  // needs the same change in the other.
  m_ownMask = pFiler->rdUInt32() & kDimAllVars;
  odDbReadDimVars(pFiler, m_own, true);
  m_elevation = pFiler->rdDouble();
  m_normal = odents::safeNormal(pFiler->rdVector3d());
  m_text = pFiler->rdString();
  m_measurementSystem = pFiler->rdInt16() == OdDb::kMetric ? OdDb::kMetric : OdDb::kEnglish;
  std::vector<OdGePoint3d*> pts = definitionPoints();
  const OdInt16 count = pFiler->rdInt16();
  // The derived class decides how many points there are, so the stored count must equal its list;
  // otherwise the points would be read into the wrong places.
  if (count < 0 || count > kMaxDefinitionPoints || static_cast<std::size_t>(count) != pts.size()) return eInvalidInput;
  for (OdGePoint3d* p : pts) *p = pFiler->rdPoint3d();
  invalidateBlock();
  return eOk;
}

void OdDbDimension::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kDimensionFilingVersion);
  pFiler->wrHardPointerId(m_style);
  pFiler->wrUInt32(m_ownMask);
  // The own values are written along with the mask that tells which of them count. The generated
  // block is not filed, since it can be rebuilt from these fields.
  odDbWriteDimVars(pFiler, m_own);
  pFiler->wrDouble(m_elevation);
  pFiler->wrVector3d(m_normal);
  pFiler->wrString(m_text);
  pFiler->wrInt16(static_cast<OdInt16>(m_measurementSystem));
  const std::vector<const OdGePoint3d*> pts = definitionPoints();
  pFiler->wrInt16(static_cast<OdInt16>(pts.size()));
  for (const OdGePoint3d* p : pts) pFiler->wrPoint3d(*p);
}
