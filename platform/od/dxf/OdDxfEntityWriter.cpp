// The DXF groups of each entity class the writer knows.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "od/db/OdDbSymbolTableRecord.h"
#include "od/dxf/OdDxfDimensionWriter.h"
#include "od/dxf/OdDxfLegendWriter.h"
#include "od/dxf/OdDxfWriterImpl.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbHelix.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbDimension.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRegion.h"
#include "od/ents/OdDbText.h"
#include "od/ents/OdDbViewport.h"
#include "od/gi/OdGiArcSampling.h"

namespace oddxf {

namespace {

// The default extrusion is left out, as other writers do.
void writeNormal(OdDxfOutput& out, const OdGeVector3d& n) {
  // DXF readers assume (0,0,1) when group 210 is missing, so dropping it loses nothing.
  if (n.isEqualTo(OdGeVector3d::kZAxis)) return;
  out.point(210, n);
}

// Circles, arcs, texts and inserts store their points in the object coordinate system that DXF
// derives from the normal. With normal (0,0,1) nothing changes; with (0,0,-1) the arbitrary axis
// rule flips X, so world (5,2,0) goes out as (-5,2,0).
OdGePoint3d toOcs(const OdGePoint3d& p, const OdGeVector3d& normal) {
  return odents::worldToOcs(normal).transformPoint(p);
}

// Unlike the circle and text points, both ends of a LINE stay in world coordinates whatever the
// normal is, so they do not pass through toOcs. The normal only tells in which direction the
// thickness extrudes.
void writeLine(OdDxfOutput& out, const OdDbLine* e) {
  out.str(100, "AcDbLine");
  if (e->thickness() != 0.0) out.real(39, e->thickness());
  out.point(10, e->startPoint());
  out.point(11, e->endPoint());
  writeNormal(out, e->normal());
}

// Serves both CIRCLE and ARC: an arc in DXF is the circle subclass followed by an AcDbArc one with
// its angles, which writeEntity appends after this call.
void writeCircleBody(OdDxfOutput& out, const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     double thickness) {
  out.str(100, "AcDbCircle");
  if (thickness != 0.0) out.real(39, thickness);
  out.point(10, toOcs(center, normal));
  out.real(40, radius);
  writeNormal(out, normal);
}

// The sign of the constant width picks the form: above zero, one group 43 serves the whole
// polyline; below zero, the widths differ and each vertex carries its own 40 and 41; at exactly
// zero no width group is written. The vertices are 2D points in the plane of the normal, so their
// height goes out once, as the elevation in group 38.
void writePolyline(OdDxfOutput& out, const OdDbPolyline* e) {
  out.str(100, "AcDbPolyline");
  const unsigned n = e->numVerts();
  // The count must equal the number of group 10 points below, which is why both come from the same
  // n.
  out.integer(90, n);
  out.integer(70, e->isClosed() ? 1 : 0);
  const double constant = e->getConstantWidth();
  if (constant > 0.0) out.real(43, constant);
  if (e->elevation() != 0.0) out.real(38, e->elevation());
  if (e->thickness() != 0.0) out.real(39, e->thickness());
  for (unsigned i = 0; i < n; ++i) {
    OdGePoint2d p;
    e->getPointAt(i, p);
    out.point2d(10, p);
    if (constant < 0.0) {
      double s, t;
      e->getWidthsAt(i, s, t);
      out.real(40, s);
      out.real(41, t);
    }
    // The bulge belongs to the segment that starts at this vertex and must follow its group 10. It
    // is the tangent of a quarter of the arc's included angle: 1 is a half circle and 0 is a
    // straight segment, which needs no group.
    const double bulge = e->getBulgeAt(i);
    if (bulge != 0.0) out.real(42, bulge);
  }
  writeNormal(out, e->normal());
}

// The groups of a text; the second AcDbText subclass marker (with the vertical mode) is the
// caller's, since attributes and their definitions carry it differently.
void writeTextBody(OdDxfOutput& out, const OdDbText* e, RecordNames& names) {
  // One normal serves both the conversion of the two points and the closing group 210. They must
  // agree, since a reader uses that normal to turn the points back into world coordinates.
  const OdGeVector3d n = e->normal();
  out.str(100, "AcDbText");
  if (e->thickness() != 0.0) out.real(39, e->thickness());
  out.point(10, toOcs(e->position(), n));
  out.real(40, e->height());
  out.str(1, e->textString());
  // The angle is normalized while still in radians, then converted, because DXF gives text angles
  // in degrees.
  if (e->rotation() != 0.0) out.real(50, radToDeg(odents::normalizeAngle(e->rotation())));
  if (e->widthFactor() != 1.0) out.real(41, e->widthFactor());
  if (e->oblique() != 0.0) out.real(51, radToDeg(odents::normalizeAngle(e->oblique())));
  out.str(7, names.nameOf(e->textStyle(), u"Standard"));
  if (e->horizontalMode() != OdDb::kTextLeft) out.integer(72, e->horizontalMode());
  // The second point matters only for texts that are not left and baseline aligned, where a reader
  // places the text by group 11 instead of group 10.
  if (!e->isDefaultAlignment()) out.point(11, toOcs(e->alignmentPoint(), n));
  writeNormal(out, n);
}

// For a plain text the vertical mode is group 73, after a repeated AcDbText marker. In attributes
// and definitions 73 is the field length and the vertical mode moves to 74, so this tail cannot be
// shared with them.
void writeText(OdDxfOutput& out, const OdDbText* e, RecordNames& names) {
  writeTextBody(out, e, names);
  out.str(100, "AcDbText");
  if (e->verticalMode() != OdDb::kTextBase) out.integer(73, e->verticalMode());
}

// Packs the four switches into the bits of group 70. An invisible preset attribute gives 1 | 8 =
// 9, and one with no switch set gives 0.
int attributeFlags(bool invisible, bool constant, bool verify, bool preset) {
  return (invisible ? 1 : 0) | (constant ? 2 : 0) | (verify ? 4 : 0) | (preset ? 8 : 0);
}

// A definition differs from an attribute by its subclass marker and by the prompt in group 3. The
// value in group 1, written by writeTextBody, is here the default text.
void writeAttDef(OdDxfOutput& out, const OdDbAttributeDefinition* e, RecordNames& names) {
  writeTextBody(out, e, names);
  out.str(100, "AcDbAttributeDefinition");
  out.integer(280, 0);
  out.str(3, e->prompt());
  out.str(2, e->tag());
  out.integer(70, attributeFlags(e->isInvisible(), e->isConstant(), e->isVerifiable(), e->isPreset()));
  out.integer(73, e->fieldLength());
  if (e->verticalMode() != OdDb::kTextBase) out.integer(74, e->verticalMode());
}

// Keeps the tag, flags, field length and vertical mode on the same group codes as writeAttDef, so
// a change to one layout usually concerns the other too.
void writeAttrib(OdDxfOutput& out, const OdDbAttribute* e, RecordNames& names) {
  writeTextBody(out, e, names);
  out.str(100, "AcDbAttribute");
  out.integer(280, 0);
  out.str(2, e->tag());
  out.integer(70, attributeFlags(e->isInvisible(), e->isConstant(), e->isVerifiable(), e->isPreset()));
  out.integer(73, e->fieldLength());
  if (e->verticalMode() != OdDb::kTextBase) out.integer(74, e->verticalMode());
}

void writeInsert(OdDxfOutput& out, const OdDbBlockReference* e, EntityContext& ctx,
                 const std::vector<OdDbAttributePtr>& attributes) {
  const OdGeVector3d n = e->normal();
  out.str(100, "AcDbBlockReference");
  // Group 66 promises a reader that ATTRIB entities and a closing SEQEND follow this insert.
  // writeEntity writes them under the same test, attributes not being empty, and the two must stay
  // in step.
  if (!attributes.empty()) out.integer(66, 1);
  out.str(2, ctx.names.nameOf(e->blockTableRecord()));
  out.point(10, toOcs(e->position(), n));
  const OdGeScale3d s = e->scaleFactors();
  // Scales of 1 are what a reader assumes for a missing group, so only the axes that differ are
  // written. A mirrored block, with sx = -1, still gets its 41.
  if (s.sx != 1.0) out.real(41, s.sx);
  if (s.sy != 1.0) out.real(42, s.sy);
  if (s.sz != 1.0) out.real(43, s.sz);
  if (e->rotation() != 0.0) out.real(50, radToDeg(e->rotation()));
  writeNormal(out, n);
}

// Contents longer than this go out in pieces, the last one on group 1 and the others on 3.
constexpr std::size_t kMTextChunk = 250;

// The position and the direction go out in world coordinates, not through toOcs as for a
// single-line text. The contents are first rewritten into one string and then cut, so that the
// chunk limit applies to what is really written.
void writeMText(OdDxfOutput& out, const OdDbMText* e, RecordNames& names) {
  out.str(100, "AcDbMText");
  out.point(10, e->location());
  out.real(40, e->textHeight());
  out.real(41, e->width());
  out.integer(71, e->attachment());
  out.integer(72, 1);
  // A line break in the contents is a paragraph break in the format.
  std::u16string text;
  const OdString contents = e->contents();
  // Walks the contents up to their terminating null. Dropping the carriage return makes a line end
  // of two characters yield one break: "a", CR, LF, "b" becomes a\Pb.
  for (const OdChar* c = contents.c_str(); *c; ++c) {
    if (*c == u'\n') {
      text += u"\\P";
    } else if (*c != u'\r') {
      text += *c;
    }
  }
  std::size_t at = 0;
  // The test is strict, so a text of exactly 250 units goes out whole on group 1. One of 600 gives
  // two pieces of 250 on group 3 and the last 100 on group 1. Group 1 is written even for empty
  // contents.
  while (text.size() - at > kMTextChunk) {
    std::size_t n = kMTextChunk;
    // The length is counted in UTF-16 units. When the last unit of a piece is the first half of a
    // pair, the piece shrinks to 249 and the whole pair opens the next one; advancing by n rather
    // than by the chunk size keeps that unit from being lost.
    if (text[at + n - 1] >= 0xD800 && text[at + n - 1] < 0xDC00) --n;  // keep surrogate pairs whole
    out.str(3, OdString(text.substr(at, n).c_str()));
    at += n;
  }
  out.str(1, OdString(text.substr(at).c_str()));
  out.str(7, names.nameOf(e->textStyle(), u"Standard"));
  writeNormal(out, e->normal());
  out.point(11, e->direction());
  out.integer(73, 1);
  out.real(44, e->lineSpacingFactor());
}

void writeImage(OdDxfOutput& out, const OdDbRasterImage* e) {
  OdGePoint3d origin;
  OdGeVector3d u, v;
  e->getOrientation(origin, u, v);
  const OdGeVector2d size = e->imageSize();
  out.str(100, "AcDbRasterImage");
  out.integer(90, 0);
  out.point(10, origin);
  // The orientation vectors span the whole image, while the format wants the step of a single
  // pixel. An edge 200 units long over 400 pixels gives a vector of length 0.5.
  out.point(11, u / size.x);
  out.point(12, v / size.y);
  out.point2d(13, OdGePoint2d(size.x, size.y));
  out.handle(340, e->imageDefId().getHandle());
  int flags = 0;
  // The value of each display option is itself its bit in group 70, so the options that are set
  // are simply combined.
  for (auto opt : {OdDbRasterImage::kShow, OdDbRasterImage::kShowUnAligned, OdDbRasterImage::kClip,
                   OdDbRasterImage::kTransparent}) {
    if (e->isSetDisplayOpt(opt)) flags |= opt;
  }
  out.integer(70, flags);
  out.integer(280, e->isClipped() ? 1 : 0);
  out.integer(281, e->brightness());
  out.integer(282, e->contrast());
  out.integer(283, e->fade());
  // The format counts pixels from the centre of the top-left one; the boundary goes out as a
  // rectangle of the whole image unless one was set.
  const OdGePoint2dArray& clip = e->clipBoundary();
  // A boundary counts only if it has both a valid type and at least one point. The second
  // condition also lets the code below read the first and last points.
  const bool own = e->clipBoundaryType() != OdDbRasterImage::kInvalid && !clip.isEmpty();
  out.integer(71, own ? e->clipBoundaryType() : OdDbRasterImage::kRect);
  if (own) {
    // A polygon has to end on its starting point. If the stored one does not, the first point is
    // repeated at the end and counted in group 91: an open triangle of 3 points goes out as 4.
    const bool closeIt = e->clipBoundaryType() == OdDbRasterImage::kPoly && !clip[0].isEqualTo(clip[clip.size() - 1]);
    out.integer(91, clip.size() + (closeIt ? 1 : 0));
    // The half pixel moves the origin from the corner of the image to the centre of its first
    // pixel, so a clip point at (0,0) becomes (-0.5,-0.5).
    for (const OdGePoint2d& p : clip) out.point2d(14, OdGePoint2d(p.x - 0.5, p.y - 0.5));
    if (closeIt) out.point2d(14, OdGePoint2d(clip[0].x - 0.5, clip[0].y - 0.5));
  } else {
    // A rectangle takes just two opposite corners. For an image of 400 by 300 pixels they are
    // (-0.5,-0.5) and (399.5,299.5).
    out.integer(91, 2);
    out.point2d(14, OdGePoint2d(-0.5, -0.5));
    out.point2d(14, OdGePoint2d(size.x - 0.5, size.y - 0.5));
  }
}

// The centre, size, status, number, view centre, direction, target, view height and twist come
// from the viewport. The other groups are constants that complete the record.
void writeViewport(OdDxfOutput& out, const OdDbViewport* e) {
  out.str(100, "AcDbViewport");
  out.point(10, e->centerPoint());
  out.real(40, e->width());
  out.real(41, e->height());
  // Status: 0 off; on viewports are numbered in their stacking order, the sheet's own first.
  out.integer(68, e->isOn() ? std::max<OdInt16>(e->number(), 1) : 0);
  // The number goes out as stored, while the status above is raised to at least 1 for a viewport
  // that is on, because 0 there would mean off.
  out.integer(69, e->number());
  out.point2d(12, e->viewCenter());
  out.point2d(13, OdGePoint2d(0.0, 0.0));
  out.point2d(14, OdGePoint2d(10.0, 10.0));
  out.point2d(15, OdGePoint2d(10.0, 10.0));
  out.point(16, e->viewDirection());
  out.point(17, e->viewTarget());
  out.real(42, 50.0);
  out.real(43, 0.0);
  out.real(44, 0.0);
  out.real(45, e->viewHeight());
  out.real(50, 0.0);
  out.real(51, radToDeg(e->twistAngle()));
  out.integer(72, 1000);
  out.integer(90, 32864);  // the usual view flags; on and off are told by the status
  out.str(1, "");
  out.integer(281, 0);
  out.integer(71, 1);
  out.integer(74, 0);
  // These three groups give the viewport's coordinate system an origin and axes equal to the
  // world's.
  out.point(110, OdGePoint3d::kOrigin);
  out.point(111, OdGeVector3d::kXAxis);
  out.point(112, OdGeVector3d::kYAxis);
  out.integer(79, 0);
  out.real(146, 0.0);
  out.integer(170, 0);
  out.integer(61, 5);
}

// The ANSI31 pattern: lines at 45 degrees, 3.175 apart at scale 1.
constexpr double kAnsi31Spacing = 3.175;
constexpr double kAnsi31AngleDeg = 45.0;

// Writes the groups after the entity header, so it serves a stored hatch and the temporary one
// built by writeRegion alike. The order of the groups matters: a reader takes the loops, the
// pattern lines and the seed points by the counts that precede them.
void writeHatch(OdDxfOutput& out, const OdDbHatch* e) {
  const bool solid = e->isSolidFill();
  out.str(100, "AcDbHatch");
  // Only the Z of this point has a meaning, the height of the hatch plane. The loop points are 2D
  // within that plane.
  out.point(10, OdGePoint3d(0.0, 0.0, e->elevation()));
  // The normal is written even when it is the default, unlike in writeNormal.
  out.point(210, e->normal());
  out.str(2, e->patternName());
  out.integer(70, solid ? 1 : 0);
  out.integer(71, e->associative() ? 1 : 0);
  out.integer(91, e->numLoops());
  for (int i = 0; i < e->numLoops(); ++i) {
    OdInt32 type;
    OdGePoint2dArray pts;
    OdGeDoubleArray bulges;
    e->getLoopAt(i, type, pts, bulges);
    // Group 72 announces bulges for the whole loop, so a single curved segment makes every vertex
    // carry a 42, zeros included. The loop is scanned first because the flag comes before the
    // points.
    bool hasBulge = false;
    for (double b : bulges) hasBulge = hasBulge || b != 0.0;
    // Every loop goes out in polyline form, which holds segments and arcs exactly.
    out.integer(92, (type | OdDbHatch::kPolyline) & 0x1F);
    out.integer(72, hasBulge ? 1 : 0);
    out.integer(73, 1);
    out.integer(93, pts.size());
    for (unsigned k = 0; k < pts.size(); ++k) {
      out.point2d(10, pts[k]);
      if (hasBulge) out.real(42, bulges[k]);
    }
    out.integer(97, 0);
  }
  out.integer(75, e->hatchStyle());
  out.integer(76, e->patternType());
  // A solid fill has no pattern lines, so its angle, scale and line definition are left out.
  // Otherwise one family of parallel lines is described, already turned by the pattern angle and
  // spaced by the scale.
  if (!solid) {
    const double angleDeg = radToDeg(e->patternAngle());
    out.real(52, angleDeg);
    out.real(41, e->patternScale());
    out.integer(77, 0);
    out.integer(78, 1);
    const double lineAngle = (kAnsi31AngleDeg + angleDeg) * std::numbers::pi / 180.0;
    const double d = kAnsi31Spacing * e->patternScale();
    out.real(53, kAnsi31AngleDeg + angleDeg);
    out.real(43, 0.0);
    out.real(44, 0.0);
    // The offset from one line to the next, perpendicular to the lines. At pattern angle 0 and
    // scale 2 the spacing d is 6.35 and the lines run at 45 degrees, giving about (-4.49, 4.49).
    out.real(45, -d * std::sin(lineAngle));
    out.real(46, d * std::cos(lineAngle));
    // No dash lengths follow, which makes the lines continuous.
    out.integer(79, 0);
  }
  out.integer(98, 0);
}

// A region needs a solid modeller's body in DXF; it goes out as what it looks like: each loop a
// closed lightweight polyline, and the loops together one SOLID hatch.
void writeRegion(OdDxfOutput& out, const OdDbRegion* e, EntityContext& ctx, OdUInt64 handle) {
  // The temporary hatch collects each loop while its polyline is written, and goes out last. The
  // headers are made from the region itself, so the outlines and the fill all take its layer,
  // colour and other common properties.
  OdDbHatchPtr fill = OdDbHatch::createObject();
  fill->setNormal(e->normal());
  fill->setElevation(e->elevation());
  fill->setPattern(OdDbHatch::kPreDefined, u"SOLID");
  for (int i = 0; i < e->numLoops(); ++i) {
    OdGePoint2dArray pts;
    OdGeDoubleArray bulges;
    e->getLoopAt(i, pts, bulges);
    // The first outline takes the region's handle; later outlines and the hatch draw new ones,
    // since a handle must be unique in the file. A region with 3 loops becomes 4 entities and uses
    // 3 new handles.
    writeEntityHeader(out, "LWPOLYLINE", e, ctx, i == 0 ? handle : ctx.newHandle());
    out.str(100, "AcDbPolyline");
    out.integer(90, pts.size());
    out.integer(70, 1);
    if (e->elevation() != 0.0) out.real(38, e->elevation());
    for (unsigned k = 0; k < pts.size(); ++k) {
      out.point2d(10, pts[k]);
      if (k < bulges.size() && bulges[k] != 0.0) out.real(42, bulges[k]);
    }
    writeNormal(out, e->normal());
    // The first loop is entered as the external one and those after it as default loops.
    fill->appendLoop(i == 0 ? OdDbHatch::kExternal : OdDbHatch::kDefault, pts, bulges);
  }
  // Without loops nothing has been written so far, and the hatch is left out as well.
  if (e->numLoops() == 0) return;
  writeEntityHeader(out, "HATCH", e, ctx, ctx.newHandle());
  writeHatch(out, fill);
}

}  // namespace

// A plain conversion with no wrapping: half of pi gives 90, and a negative angle stays negative.
double radToDeg(double radians) { return radians * 180.0 / std::numbers::pi; }

// A generated block takes three pieces that share the record handle: this table entry, then the
// BLOCK and ENDBLK of the two functions below, with the block's entities between them. The caller
// supplies all handles, and the name given here must be the one given to writeGeneratedBlockBegin.
void writeGeneratedBlockRecord(OdDxfOutput& out, OdUInt64 record, OdUInt64 blockTable, const OdString& name) {
  out.str(0, "BLOCK_RECORD");
  out.handle(5, record);
  out.handle(330, blockTable);
  out.str(100, "AcDbSymbolTableRecord");
  out.str(100, "AcDbBlockTableRecord");
  out.str(2, name);
  out.handle(340, 0);
  out.integer(70, 0);
  out.integer(280, 1);
  out.integer(281, 0);
}

// The owner is the block record, not the block table. The flag 1 in group 70 marks the block as
// anonymous, and the name goes out twice because the format has it on groups 2 and 3.
void writeGeneratedBlockBegin(OdDxfOutput& out, OdUInt64 begin, OdUInt64 record, const OdString& name) {
  out.str(0, "BLOCK");
  out.handle(5, begin);
  out.handle(330, record);
  out.str(100, "AcDbEntity");
  out.str(8, "0");
  out.str(100, "AcDbBlockBegin");
  out.str(2, name);
  out.integer(70, 1);
  out.point(10, OdGePoint3d::kOrigin);
  out.str(3, name);
  out.str(1, "");
}

// Closes the block opened by writeGeneratedBlockBegin. It has a handle of its own but the same
// owner record.
void writeGeneratedBlockEnd(OdDxfOutput& out, OdUInt64 end, OdUInt64 record) {
  out.str(0, "ENDBLK");
  out.handle(5, end);
  out.handle(330, record);
  out.str(100, "AcDbEntity");
  out.str(8, "0");
  out.str(100, "AcDbBlockEnd");
}

// Opens each record once and then answers from the cache. The key is the bare handle, which is
// unique only within one database, so one cache must not serve two. A name changed after its first
// use is not picked up.
OdString RecordNames::nameOf(const OdDbObjectId& id, const OdString& fallback) {
  if (id.isNull()) return fallback;
  const auto key = id.getHandle().value();
  const auto it = m_cache.find(key);
  if (it != m_cache.end()) return it->second;
  OdDbSymbolTableRecordPtr rec = OdDbSymbolTableRecord::cast(id.openObject());
  const OdString name = rec.isNull() ? fallback : rec->getName();
  // The fallback is stored too when the id does not open as a symbol table record, which spares
  // later calls another attempt.
  m_cache.emplace(key, name);
  return name;
}

// Writes what all entities share and must come before the groups of the particular class.
// Properties at their default are left out, as a reader then assumes the same value. The entity
// passed in supplies only the properties; type and handle are the caller's, so one source entity
// can produce several in the file.
void writeEntityHeader(OdDxfOutput& out, const char* type, const OdDbEntity* e, EntityContext& ctx, OdUInt64 handle) {
  out.str(0, type);
  out.handle(5, handle);
  OdUInt64 owner = e->ownerId().getHandle().value();
  // A forced owner wins over everything. The context's owner is used only for entities that are
  // not in the database and so have no owner to rely on; the others keep their own.
  if (ctx.forcedOwner != 0) {
    owner = ctx.forcedOwner;
  } else if (ctx.owner != 0 && !e->isPersistent()) {
    owner = ctx.owner;
  }
  out.handle(330, owner);
  out.str(100, "AcDbEntity");
  if (ctx.inPaperSpace) out.integer(67, 1);
  out.str(8, ctx.names.nameOf(e->layerId(), u"0"));
  const OdString linetype = ctx.names.nameOf(e->linetypeId(), u"ByLayer");
  // The comparison ignores case, so a linetype stored as BYLAYER is left out too.
  if (linetype.iCompare(u"ByLayer") != 0) out.str(6, linetype);
  const OdCmEntityColor color = e->entityColor();
  if (color.isByColor()) {
    // The true colour goes into group 420 as 0xRRGGBB, next to an index of 7 in group 62. Red 255,
    // green 128, blue 0 gives 0xFF8000, or 16744448. A colour by layer matches none of these
    // branches and writes no group.
    out.integer(62, 7);
    out.integer(420, (OdInt64(color.red()) << 16) | (OdInt64(color.green()) << 8) | color.blue());
  } else if (color.isByBlock()) {
    out.integer(62, 0);
  } else if (color.isByACI()) {
    out.integer(62, color.colorIndex());
  }
  const OdDb::LineWeight lw = e->lineWeight();
  if (lw != OdDb::kLnWtByLayer) out.integer(370, lw);
  if (e->linetypeScale() != 1.0) out.real(48, e->linetypeScale());
  if (e->visibility() == OdDb::kInvisible) out.integer(60, 1);
  const OdCmTransparency t = e->transparency();
  if (t.isByAlpha()) {
    // The top byte tells the kind of transparency and the lowest byte holds the alpha: 127 goes
    // out as 33554559. Transparency by layer writes nothing.
    out.integer(440, 0x02000000 | t.alpha());
  } else if (t.method() == OdCmTransparency::kByBlock) {
    out.integer(440, 0x01000000);
  }
}

bool writeEntity(OdDxfOutput& out, const OdDbEntity* e, EntityContext& ctx) {
  OdUInt64 h = ctx.forcedHandle;
  // A forced handle comes first, then the entity's own if it is in the database, and otherwise a
  // new one. Sub-entities and SEQEND records below refer back to h as their owner.
  if (h == 0) h = e->isPersistent() ? e->getDbHandle().value() : ctx.newHandle();
  // The order of the tests matters where classes derive from one another. Attribute definitions
  // and attributes are texts as well, so they must be tried before OdDbText or they would go out
  // as plain TEXT.
  if (const auto* line = OdDbLine::cast(e).get()) {
    writeEntityHeader(out, "LINE", e, ctx, h);
    writeLine(out, line);
  } else if (const auto* circle = OdDbCircle::cast(e).get()) {
    writeEntityHeader(out, "CIRCLE", e, ctx, h);
    writeCircleBody(out, circle->center(), circle->radius(), circle->normal(), circle->thickness());
  } else if (const auto* arc = OdDbArc::cast(e).get()) {
    writeEntityHeader(out, "ARC", e, ctx, h);
    writeCircleBody(out, arc->center(), arc->radius(), arc->normal(), arc->thickness());
    out.str(100, "AcDbArc");
    out.real(50, radToDeg(arc->startAngle()));
    out.real(51, radToDeg(arc->endAngle()));
  } else if (const auto* pline = OdDbPolyline::cast(e).get()) {
    writeEntityHeader(out, "LWPOLYLINE", e, ctx, h);
    writePolyline(out, pline);
  } else if (const auto* attdef = OdDbAttributeDefinition::cast(e).get()) {
    writeEntityHeader(out, "ATTDEF", e, ctx, h);
    writeAttDef(out, attdef, ctx.names);
  } else if (const auto* attrib = OdDbAttribute::cast(e).get()) {
    writeEntityHeader(out, "ATTRIB", e, ctx, h);
    writeAttrib(out, attrib, ctx.names);
  } else if (const auto* text = OdDbText::cast(e).get()) {
    writeEntityHeader(out, "TEXT", e, ctx, h);
    writeText(out, text, ctx.names);
  } else if (const auto* ref = OdDbBlockReference::cast(e).get()) {
    // The attributes are opened before the insert is written because its group 66 has to know
    // whether there are any. Ids that do not open as an attribute are passed over.
    std::vector<OdDbAttributePtr> attributes;
    for (const OdDbObjectId& id : ref->attributeIds()) {
      OdDbAttributePtr a = OdDbAttribute::cast(id.openObject());
      if (!a.isNull()) attributes.push_back(a);
    }
    writeEntityHeader(out, "INSERT", e, ctx, h);
    writeInsert(out, ref, ctx, attributes);
    if (!attributes.empty()) {
      // Each attribute goes through this same function and lands in the ATTRIB branch, which gives
      // it its header.
      for (const OdDbAttributePtr& a : attributes) writeEntity(out, a, ctx);
      out.str(0, "SEQEND");
      out.handle(5, ctx.newHandle());
      out.handle(330, h);
      out.str(100, "AcDbEntity");
      out.str(8, ctx.names.nameOf(e->layerId(), u"0"));
    }
  } else if (const auto* mtext = OdDbMText::cast(e).get()) {
    writeEntityHeader(out, "MTEXT", e, ctx, h);
    writeMText(out, mtext, ctx.names);
  } else if (const auto* image = OdDbRasterImage::cast(e).get()) {
    writeEntityHeader(out, "IMAGE", e, ctx, h);
    writeImage(out, image);
  } else if (const auto* mesh = OdDbPolyFaceMesh::cast(e).get()) {
    // The mesh is a POLYLINE followed by its vertices, then its faces, then SEQEND. The vertices
    // must come first and in order, since the faces refer to them by position, counting from 1.
    writeEntityHeader(out, "POLYLINE", e, ctx, h);
    out.str(100, "AcDbPolyFaceMesh");
    out.integer(66, 1);
    out.point(10, OdGePoint3d::kOrigin);
    out.integer(70, 64);
    out.integer(71, mesh->numVertices());
    out.integer(72, mesh->numFaces());
    for (const OdDbObjectId& id : mesh->vertexIds()) {
      OdDbPolyFaceMeshVertexPtr v = OdDbPolyFaceMeshVertex::cast(id.openObject());
      if (v.isNull()) continue;
      writeEntityHeader(out, "VERTEX", v, ctx, v->getDbHandle().value());
      out.str(100, "AcDbVertex");
      out.str(100, "AcDbPolyFaceMeshVertex");
      out.point(10, v->position());
      // 192 is 128 + 64, a vertex that carries a position. A face record below has 128 alone,
      // which is how a reader tells the two kinds of VERTEX apart.
      out.integer(70, 192);
    }
    for (const OdDbObjectId& id : mesh->faceIds()) {
      OdDbFaceRecordPtr f = OdDbFaceRecord::cast(id.openObject());
      if (f.isNull()) continue;
      writeEntityHeader(out, "VERTEX", f, ctx, f->getDbHandle().value());
      out.str(100, "AcDbFaceRecord");
      out.point(10, OdGePoint3d::kOrigin);
      out.integer(70, 128);
      for (int k = 0; k < 4; ++k) {
        const OdInt16 idx = f->getVertexAt(k);
        // An index of 0 is an unused corner and is skipped, so a triangle writes three groups. A
        // negative index hides the edge that starts there: corners 4, 5, 6 with the last edge
        // hidden give 71 = 4, 72 = 5, 73 = -6.
        if (idx != 0) out.integer(71 + k, f->isEdgeVisibleAt(k) ? idx : -idx);
      }
    }
    out.str(0, "SEQEND");
    out.handle(5, ctx.newHandle());
    out.handle(330, h);
    out.str(100, "AcDbEntity");
    out.str(8, ctx.names.nameOf(e->layerId(), u"0"));
  } else if (const auto* helix = OdDbHelix::cast(e).get()) {
    // Readers without helices take it as the 3D polyline of its samples.
    writeEntityHeader(out, "POLYLINE", e, ctx, h);
    out.str(100, "AcDb3dPolyline");
    out.integer(66, 1);
    out.point(10, OdGePoint3d::kOrigin);
    out.integer(70, 8);
    // The vertex headers are made from the helix, so they would otherwise name the helix's own
    // owner. The previous value is put back after the loop, as the context is shared with the
    // entities written later.
    const OdUInt64 outerOwner = ctx.forcedOwner;
    ctx.forcedOwner = h;  // the vertices belong to the polyline
    for (const OdGePoint3d& p : helix->samplePoints(kOdGiDefaultDeviation)) {
      writeEntityHeader(out, "VERTEX", e, ctx, ctx.newHandle());
      out.str(100, "AcDbVertex");
      out.str(100, "AcDb3dPolylineVertex");
      out.point(10, p);
      out.integer(70, 32);
    }
    ctx.forcedOwner = outerOwner;
    out.str(0, "SEQEND");
    out.handle(5, ctx.newHandle());
    out.handle(330, h);
    out.str(100, "AcDbEntity");
    out.str(8, ctx.names.nameOf(e->layerId(), u"0"));
  } else if (const auto* viewport = OdDbViewport::cast(e).get()) {
    writeEntityHeader(out, "VIEWPORT", e, ctx, h);
    writeViewport(out, viewport);
  } else if (const auto* hatch = OdDbHatch::cast(e).get()) {
    writeEntityHeader(out, "HATCH", e, ctx, h);
    writeHatch(out, hatch);
  } else if (const auto* region = OdDbRegion::cast(e).get()) {
    // No header is written here, because writeRegion writes one for each entity it produces.
    writeRegion(out, region, ctx, h);
  } else if (const auto* dim = OdDbDimension::cast(e).get()) {
    writeEntityHeader(out, "DIMENSION", e, ctx, h);
    writeDimension(out, dim, ctx);
  } else if (writeLegendEntity(out, e, ctx)) {
  } else {
    // No branch took the entity, and the caller learns it from the result. If the entity was not
    // in the database and had no forced handle, a new handle has already been drawn for it.
    return false;
  }
  return true;
}

}  // namespace oddxf
