/*
 * Walks a drawable and what it nests, resolves the traits each one sets and passes its primitives
 * to the destination. doDraw is the recursive core: it saves the container's traits, lets the
 * drawable set its own and draw, then puts the saved ones back; draw leads nested drawables into
 * it again. The destination owns the stack of model transforms, and an output transform, if
 * needed, lies at its bottom from beginViewVectorization to endViewVectorization. By-layer values
 * are resolved through a cache of one layer, by-block values through what doDraw took from the
 * container.
 */
#include "od/gs/OdGsBaseVectorizer.h"

#include <algorithm>

#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbObjectId.h"
#include "od/gi/OdGiArcSampling.h"
#include "od/gi/OdGiDrawable.h"

// Stands in when no viewport is attached, so that viewport drawing can still ask its questions.
// Eye and world coincide: the camera at (0, 0, 1) looks at the origin along -Z with Y up, without
// perspective or clipping.
struct OdGsBaseVectorizer::NoViewport : OdGiViewport {
  OdGeMatrix3d getModelToEyeTransform() const override { return {}; }
  OdGeMatrix3d getEyeToModelTransform() const override { return {}; }
  OdGeMatrix3d getWorldToEyeTransform() const override { return {}; }
  OdGeMatrix3d getEyeToWorldTransform() const override { return {}; }
  bool isPerspective() const override { return false; }
  bool doPerspective(OdGePoint3d&) const override { return false; }
  bool doInversePerspective(OdGePoint3d&) const override { return false; }
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& density, bool) const override {
    // One pixel per unit, the same at every point.
    density = OdGePoint2d(1.0, 1.0);
  }
  OdGePoint3d getCameraLocation() const override { return OdGePoint3d(0, 0, 1); }
  OdGePoint3d getCameraTarget() const override { return OdGePoint3d(); }
  OdGeVector3d getCameraUpVector() const override { return OdGeVector3d::kYAxis; }
  OdGeVector3d viewDir() const override { return -OdGeVector3d::kZAxis; }
  OdUInt32 viewportId() const override { return 0; }
  OdInt16 acadWindowId() const override { return 0; }
  void getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override {
    lowerLeft = OdGePoint2d(-0.5, -0.5);
    upperRight = OdGePoint2d(0.5, 0.5);
  }
  bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override {
    clipFront = clipBack = false;
    front = back = 0.0;
    return false;
  }
};

namespace {

// Matrices that differ from the identity by less than rounding: output in world coordinates
// needs no transform at all, so that far coordinates reach the destination unchanged.
bool nearlyIdentity(const OdGeMatrix3d& m) {
  // Each of the 16 entries is tested by itself against an absolute limit, so a translation of
  // 1e-12 already counts as a real transform.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m.entry[r][c] - (r == c ? 1.0 : 0.0)) > 1e-14) return false;
  return true;
}

}  // namespace

// The viewport context reaches geometry, traits and context through this pointer, so it is set
// before anything can draw.
OdGsBaseVectorizer::OdGsBaseVectorizer() { m_vd.v = this; }

OdGiViewport& OdGsBaseVectorizer::ViewportDraw::viewport() const {
  // Shared by all vectorizers, which works because it has no state; being static, it outlives the
  // returned reference.
  static NoViewport none;
  return v->m_viewport != nullptr ? *v->m_viewport : none;
}

bool OdGsBaseVectorizer::isShadedMode() const {
  // Relies on the enumeration's order: every mode from the first of these to the last counts as
  // shaded.
  return m_renderMode >= OdGsView::kFlatShaded && m_renderMode <= OdGsView::kGouraudShadedWithWireframe;
}

OdGeMatrix3d OdGsBaseVectorizer::getEyeToWorldTransform() const {
  return m_viewport != nullptr ? m_viewport->getEyeToWorldTransform() : OdGeMatrix3d();
}

void OdGsBaseVectorizer::setDestination(OdGiGeometry* pDestination) {
  // Must run before the pointer changes: the transform was pushed on the old destination and has
  // to be popped from that one.
  releaseOutputTransform();
  m_destination = pDestination;
  // Outside a view nothing is pushed yet; beginViewVectorization does it then.
  if (m_inView) applyOutputTransform();
}

void OdGsBaseVectorizer::setEyeToOutputTransform(const OdGeMatrix3d& eyeToOutput) {
  // Takes off the matrix built from the old setting; the new one is composed and pushed below if a
  // view is being drawn.
  releaseOutputTransform();
  m_eyeToOutput = eyeToOutput;
  m_hasEyeToOutput = true;
  if (m_inView) applyOutputTransform();
}

void OdGsBaseVectorizer::applyOutputTransform() {
  const OdGeMatrix3d toOutput = worldToOutput();
  // Leaves m_outputPushed false, by which worldLine and getModelToWorldTransform know that there
  // is no output transform to reckon with.
  if (m_destination == nullptr || nearlyIdentity(toOutput)) return;
  // Both directions are kept: this one for the points of worldLine, the inverse for taking the
  // output transform back out of the destination's stack.
  m_worldToOutput = toOutput;
  m_outputToWorld = toOutput.inverse();
  m_destination->pushModelTransform(toOutput);
  m_outputPushed = true;
}

void OdGsBaseVectorizer::releaseOutputTransform() {
  // The flag makes a second call harmless. The pop takes whatever is on top, so the drawables' own
  // transforms must already be off the stack.
  if (m_outputPushed && m_destination != nullptr) m_destination->popModelTransform();
  m_outputPushed = false;
}

OdGeMatrix3d OdGsBaseVectorizer::eyeToOutputTransform() const {
  return m_hasEyeToOutput ? m_eyeToOutput : getEyeToWorldTransform();
}

OdGeMatrix3d OdGsBaseVectorizer::worldToOutput() const {
  // Eye-to-world times world-to-eye would give the identity only up to rounding; this gives it
  // exactly.
  if (!m_hasEyeToOutput) return {};
  const OdGeMatrix3d worldToEye =
      m_viewport != nullptr ? m_viewport->getWorldToEyeTransform() : getEyeToWorldTransform().inverse();
  // Applied right to left. With a worldToEye that shifts x by -10 and an eyeToOutput that doubles,
  // world x 12 becomes eye x 2 and output x 4.
  const OdGeMatrix3d m = m_eyeToOutput * worldToEye;
  // Catches a caller that set eye-to-world itself as the output transform: the rounding left over
  // is dropped.
  return nearlyIdentity(m) ? OdGeMatrix3d() : m;
}

void OdGsBaseVectorizer::resetTraits() {
  m_color = OdCmEntityColor();  // ByLayer
  m_layer = nullptr;
  m_lineType = nullptr;
  m_ltScale = 1.0;
  m_marker = kNullSubentIndex;
  m_fill = kOdGiFillNever;
  m_lineWeight = OdDb::kLnWtByLwDefault;
  m_transparency = OdCmTransparency();
  m_drawFlags = 0;
  m_selectionFlags = kNoSelectionFlags;
}

void OdGsBaseVectorizer::beginViewVectorization() {
  // An exception in a drawable skips the decrement in doDraw, so the depth is not taken over from
  // the last view.
  m_depth = 0;
  m_byBlockColor = OdCmEntityColor(255, 255, 255);
  m_byBlockLinetype = nullptr;
  // Changes made to a layer between two vectorizations are seen because the cached copy is dropped
  // here.
  m_layerCache = LayerInfo();
  resetTraits();
  // Does nothing after a normal end; it matters when the previous view was left by an exception
  // and endViewVectorization never ran.
  releaseOutputTransform();
  m_inView = true;
  applyOutputTransform();
}

void OdGsBaseVectorizer::endViewVectorization() {
  releaseOutputTransform();
  // From here setDestination and setEyeToOutputTransform just store their values until the next
  // view begins.
  m_inView = false;
}

void OdGsBaseVectorizer::doDraw(OdUInt32 /*drawableFlags*/, const OdGiDrawable* d) {
  // The root comes in at depth 0 and a call at depth 63 is still drawn; one at depth 64 is
  // dropped, which ends the recursion of a block that contains itself.
  if (d == nullptr || m_depth >= kMaxNesting) return;
  // Locals, so that each level of the recursion has its own copy and a container goes on after
  // draw() with the traits it had before.
  const OdCmEntityColor savedColor = m_color;
  OdDbStub* const savedLayer = m_layer;
  OdDbStub* const savedLineType = m_lineType;
  const double savedLtScale = m_ltScale;
  const OdGsMarker savedMarker = m_marker;
  const OdGiFillType savedFill = m_fill;
  const OdDb::LineWeight savedLineWeight = m_lineWeight;
  const OdCmTransparency savedTransparency = m_transparency;
  const OdUInt32 savedDrawFlags = m_drawFlags;
  const SelectionFlags savedSelectionFlags = m_selectionFlags;
  const OdCmEntityColor savedByBlock = m_byBlockColor;
  OdDbStub* const savedByBlockLinetype = m_byBlockLinetype;
  // A root keeps the by-block values set at the beginning of the view. Deeper down they are
  // resolved at each level, so they carry through: in a red container, a by-block drawable passes
  // red on to a by-block drawable inside it.
  if (m_depth > 0) {
    // By block inside a nested drawable is what its container was drawing with.
    m_byBlockColor = effectiveColor(m_color);
    m_byBlockLinetype = effectiveLinetype();
  }
  // Has to follow the block above, which still reads the container's colour, layer and linetype
  // from these members.
  resetTraits();
  // A nested drawable without a layer of its own is on its container's.
  if (m_depth > 0) m_layer = savedLayer;
  // Raised before the drawable is asked anything, so nestingDepth() is 1 while a root draws.
  ++m_depth;
  const OdUInt32 flags = d->setAttributes(this);
  // Comes before the visibility test, so a subclass also hears of drawables that are then not
  // drawn.
  drawableAttributesSet(d, flags);
  // The layer can be tested only now, since setAttributes may have changed it. Skipping a drawable
  // skips what it nests too, as that is reached only through its drawing.
  if ((flags & OdGiDrawable::kDrawableIsInvisible) == 0 && !layerHidden()) {
    // False from worldDraw asks for the viewport drawing. Its context m_vd leads back to this same
    // vectorizer, so both kinds share traits, transforms and destination.
    if (!d->worldDraw(this)) d->viewportDraw(&m_vd);
  }
  --m_depth;
  m_color = savedColor;
  m_layer = savedLayer;
  m_lineType = savedLineType;
  m_ltScale = savedLtScale;
  m_marker = savedMarker;
  m_fill = savedFill;
  m_lineWeight = savedLineWeight;
  m_transparency = savedTransparency;
  m_drawFlags = savedDrawFlags;
  m_selectionFlags = savedSelectionFlags;
  // The next drawable in the same container must resolve by block against the container, not
  // against what this one nested.
  m_byBlockColor = savedByBlock;
  m_byBlockLinetype = savedByBlockLinetype;
}

const OdGsBaseVectorizer::LayerInfo& OdGsBaseVectorizer::layerInfo(OdDbStub* layer) const {
  // There is one entry only: the reference returned is overwritten by the next call for another
  // layer, so callers use it at once.
  if (m_layerCache.valid && m_layerCache.id == layer) return m_layerCache;
  LayerInfo info;
  info.id = layer;
  // Set even if no record is found, so a layer that cannot be read is not opened again for each
  // trait.
  info.valid = true;
  if (layer != nullptr) {
    // The cast gives null for an object that is not a layer, and found then stays false.
    OdSmartPtr<OdDbLayerTableRecord> rec = OdDbLayerTableRecord::cast(OdDbObjectId(layer).openObject().get());
    if (rec.get() != nullptr) {
      info.found = true;
      info.hidden = rec->isOff() || rec->isFrozen();
      info.color = rec->color().entityColor();
      info.transparency = rec->transparency();
      info.lineWeight = rec->lineWeight();
      info.lineType = rec->linetypeObjectId();
    }
  }
  m_layerCache = info;
  return m_layerCache;
}

bool OdGsBaseVectorizer::layerHidden() const {
  const LayerInfo& info = layerInfo(m_layer);
  // A layer that was not found counts as visible, so drawables without a layer are drawn.
  return info.found && info.hidden;
}

OdCmEntityColor OdGsBaseVectorizer::effectiveColor(const OdCmEntityColor& c) const {
  const OdCmEntityColor foreground = OdCmEntityColor::fromColorIndex(OdCmEntityColor::kACIforeground);
  if (c.isByColor()) return c;
  if (c.isByBlock()) return m_byBlockColor;
  if (c.isByACI()) {
    const OdInt16 index = c.colorIndex();
    // The two special indices are sorted out before the clamp, which would turn them into ordinary
    // colours.
    if (index == OdCmEntityColor::kACIbyBlock) return m_byBlockColor;
    // A default colour is by layer, so this goes round once more into the by-layer branch below.
    if (index == OdCmEntityColor::kACIbyLayer) return effectiveColor(OdCmEntityColor());
    // Out-of-range indices go to the nearest end: 300 becomes 255 and -7 becomes 0.
    return OdCmEntityColor::fromColorIndex(static_cast<OdInt16>(std::clamp<int>(index, 0, 255)));
  }
  if (c.isByLayer()) {
    const LayerInfo& info = layerInfo(m_layer);
    // A layer has nothing further to refer to, so a layer colour that is itself by layer or by
    // block ends as the foreground colour.
    if (!info.found || info.color.isByLayer() || info.color.isByBlock()) return foreground;
    // The layer's colour takes the same path, which also clamps its index: a layer of colour index
    // 1 answers index 1.
    return effectiveColor(info.color);
  }
  return foreground;
}

OdCmTransparency OdGsBaseVectorizer::effectiveTransparency() const {
  OdCmTransparency t = m_transparency;
  if (t.isByLayer()) {
    const LayerInfo& info = layerInfo(m_layer);
    // Alpha 255 is opaque, the answer when there is no layer to ask.
    t = info.found ? info.transparency : OdCmTransparency(OdUInt8(255));
  }
  // Whatever is still not an alpha value, be it the drawable's own or its layer's, is drawn
  // opaque.
  return t.isByAlpha() ? t : OdCmTransparency(OdUInt8(255));
}

OdDb::LineWeight OdGsBaseVectorizer::effectiveLineWeight() const {
  // Only by layer is looked up; any other value is returned as it was set.
  if (m_lineWeight != OdDb::kLnWtByLayer) return m_lineWeight;
  const LayerInfo& info = layerInfo(m_layer);
  return info.found ? info.lineWeight : OdDb::kLnWtByLwDefault;
}

OdDbStub* OdGsBaseVectorizer::effectiveLinetype() const {
  // By layer and by block are linetype records known by their names, so the record has to be
  // opened to tell them from a real linetype.
  OdDbLinetypeTableRecordPtr rec = OdDbLinetypeTableRecord::cast(OdDbObjectId(m_lineType).openObject().get());
  if (rec.isNull()) return nullptr;
  if (rec->getName().iCompare(u"ByLayer") == 0) {
    const LayerInfo& info = layerInfo(m_layer);
    // The layer's linetype is returned as it is, without a second look at its name.
    return info.found ? info.lineType : nullptr;
  }
  // Already resolved when the container called doDraw; at the root it is null.
  if (rec->getName().iCompare(u"ByBlock") == 0) return m_byBlockLinetype;
  return m_lineType;
}

OdGsEffectiveTraits OdGsBaseVectorizer::effectiveTraits() const {
  OdGsEffectiveTraits t;
  t.color = effectiveColor(m_color);
  t.layer = m_layer;
  t.lineType = effectiveLinetype();
  t.lineWeight = effectiveLineWeight();
  t.transparency = effectiveTransparency();
  t.fillType = fillType();
  return t;
}

// Overrides the answer only: m_fill keeps what the drawable set, and that is what doDraw saves and
// restores.
OdGiFillType OdGsBaseVectorizer::fillType() const { return isShadedMode() ? kOdGiFillAlways : m_fill; }

// The context's accessors are const but must return something drawable into, hence the casts. All
// three give this same object.
OdGiGeometry& OdGsBaseVectorizer::rawGeometry() const { return const_cast<OdGsBaseVectorizer&>(*this); }
OdGiWorldGeometry& OdGsBaseVectorizer::geometry() const { return const_cast<OdGsBaseVectorizer&>(*this); }
OdGiSubEntityTraits& OdGsBaseVectorizer::subEntityTraits() const { return const_cast<OdGsBaseVectorizer&>(*this); }

double OdGsBaseVectorizer::deviation(int, const OdGePoint3d&) const { return kOdGiDefaultDeviation; }

// Geometry: on to the destination.

void OdGsBaseVectorizer::circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  // Points go on in model coordinates here and in the calls below, since the destination applies
  // its own transform stack. Without a destination the primitive is dropped.
  if (m_destination != nullptr) m_destination->circle(center, radius, normal);
}

void OdGsBaseVectorizer::circle(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) {
  if (m_destination != nullptr) m_destination->circle(p1, p2, p3);
}

void OdGsBaseVectorizer::polyline(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d* pNormal, OdGsMarker base) {
  if (m_destination != nullptr) m_destination->polyline(n, pts, pNormal, base);
}

void OdGsBaseVectorizer::polygon(OdInt32 n, const OdGePoint3d* pts) {
  if (m_destination != nullptr) m_destination->polygon(n, pts);
}

void OdGsBaseVectorizer::shell(OdInt32 nv, const OdGePoint3d* verts, OdInt32 faceListSize, const OdInt32* faceList,
                               const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
                               const OdGiVertexData* pVertexData) {
  // Counts and arrays are handed on unread and uncopied, so checking them is left to the
  // destination.
  if (m_destination != nullptr) m_destination->shell(nv, verts, faceListSize, faceList, pEdgeData, pFaceData, pVertexData);
}

void OdGsBaseVectorizer::mesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* verts, const OdGiEdgeData* pEdgeData,
                              const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData) {
  if (m_destination != nullptr) m_destination->mesh(rows, columns, verts, pEdgeData, pFaceData, pVertexData);
}

void OdGsBaseVectorizer::circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                     const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType) {
  if (m_destination != nullptr) m_destination->circularArc(center, radius, normal, startVector, sweepAngle, arcType);
}

void OdGsBaseVectorizer::circularArc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                                     OdGiArcType arcType) {
  if (m_destination != nullptr) m_destination->circularArc(p1, p2, p3, arcType);
}

void OdGsBaseVectorizer::worldLine(const OdGePoint3d points[2]) {
  if (m_destination == nullptr) return;
  // World points are not subject to the drawables' transforms, only to the output one. If that
  // doubles, a line from x 1 to x 3 goes on as x 2 to x 6.
  if (!m_outputPushed) {
    m_destination->worldLine(points);
    return;
  }
  // World points still go through the output transform.
  const OdGePoint3d out[2] = {m_worldToOutput * points[0], m_worldToOutput * points[1]};
  m_destination->worldLine(out);
}

void OdGsBaseVectorizer::polylineEye(OdInt32 n, const OdGePoint3d* pts) {
  if (m_destination != nullptr) m_destination->polylineEye(n, pts);
}

void OdGsBaseVectorizer::polygonEye(OdInt32 n, const OdGePoint3d* pts) {
  if (m_destination != nullptr) m_destination->polygonEye(n, pts);
}

void OdGsBaseVectorizer::text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                              double height, double width, double oblique, const OdString& msg) {
  if (m_destination != nullptr) m_destination->text(position, normal, direction, height, width, oblique, msg);
}

void OdGsBaseVectorizer::text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                              const OdChar* msg, OdInt32 length, bool raw, const OdGiTextStyle* pTextStyle) {
  if (m_destination != nullptr) m_destination->text(position, normal, direction, msg, length, raw, pTextStyle);
}

void OdGsBaseVectorizer::rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                       const OdGiRasterImage* pImage, bool transparency) {
  if (m_destination != nullptr) m_destination->rasterImageDc(origin, u, v, pImage, transparency);
}

// Calls the virtual doDraw, so a subclass that overrides it sees nested drawables as well as
// roots.
void OdGsBaseVectorizer::draw(const OdGiDrawable* pDrawable) { doDraw(0, pDrawable); }

void OdGsBaseVectorizer::pushModelTransform(const OdGeMatrix3d& xMat) {
  // No copy is kept here; without a destination the push is lost and getModelToWorldTransform
  // answers the identity.
  if (m_destination != nullptr) m_destination->pushModelTransform(xMat);
}

void OdGsBaseVectorizer::pushModelTransform(const OdGeVector3d& normal) {
  if (m_destination != nullptr) m_destination->pushModelTransform(normal);
}

void OdGsBaseVectorizer::popModelTransform() {
  // Each push needs exactly one pop: one too many would take off the output transform lying
  // beneath.
  if (m_destination != nullptr) m_destination->popModelTransform();
}

OdGeMatrix3d OdGsBaseVectorizer::getModelToWorldTransform() const {
  if (m_destination == nullptr) return {};
  // The destination's stack holds the output transform beneath the drawables' own.
  const OdGeMatrix3d m = m_destination->getModelToWorldTransform();
  // Removes the output part. With an output that doubles and a drawable shifted by 5, the stack
  // takes x 1 to 12, and the inverse brings that back to world x 6.
  return m_outputPushed ? m_outputToWorld * m : m;
}

OdGeMatrix3d OdGsBaseVectorizer::getWorldToModelTransform() const { return getModelToWorldTransform().inverse(); }

void OdGsBaseVectorizer::pushClipBoundary(OdGiClipBoundary* pBoundary) {
  // Handed on as given, with no transform applied here; as with the model transforms, the
  // destination keeps the nesting, so pushes and pops must pair up.
  if (m_destination != nullptr) m_destination->pushClipBoundary(pBoundary);
}

void OdGsBaseVectorizer::popClipBoundary() {
  if (m_destination != nullptr) m_destination->popClipBoundary();
}
