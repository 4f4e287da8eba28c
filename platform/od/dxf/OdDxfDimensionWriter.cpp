/*
 * Writes dimensions in two places of the file that have to agree: the DIMENSION entity and the
 * anonymous block holding its drawn form. DimBlocks::collect has to run before either is written;
 * it gives each dimension it finds a free name and three handles. writeDimension looks that entry
 * up by the dimension's handle to name the block, while writeDimBlockRecord and writeDimBlock take
 * the entry itself, so the handles match. Variables leave in two forms: writeDimension puts those
 * the dimension's mask marks into extended data, and writeDimStyleVars writes a style's values as
 * plain groups without a mask.
 */
#include "od/dxf/OdDxfDimensionWriter.h"

#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbEntsGeom.h"

namespace oddxf {

namespace {

// The flag of a block used by this dimension only.
constexpr int kBlockOfThisDimension = 32;
// Fits point 11, which is the middle of the text.
constexpr int kMiddleCenter = 5;

// A colour as the format's colour number: ByBlock 0, ByLayer 256; a true colour has no number
// there and goes out as ByBlock.
int aciOf(const OdCmEntityColor& c) {
  if (c.isByACI()) return c.colorIndex();
  if (c.isByLayer()) return 256;
  return 0;
}

}  // namespace

// Works in two passes, because a free name can be chosen only when the names of all given blocks
// are known. The entries are added to those already held.
void DimBlocks::collect(const OdDbObjectIdArray& blockIds, const std::function<OdUInt64()>& newHandle) {
  std::set<std::u16string> used;
  std::vector<OdDbObjectId> dims;
  for (const OdDbObjectId& id : blockIds) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(id.openObject());
    if (block.isNull()) continue;
    std::u16string name(block->getName().c_str());
    // Raises ASCII letters to capitals, so that an existing "*d3" also blocks the generated "*D3".
    for (char16_t& ch : name) ch = ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
    used.insert(name);
    // The name of an external reference counts as used, but its entities are passed over, so their
    // dimensions get no block here.
    if (block->isFromExternalReference()) continue;
    for (const OdDbObjectId& e : block->entityIds()) {
      if (OdDbObjectPtr o = e.openObject(); !o.isNull() && o->isKindOf(OdDbDimension::desc())) dims.push_back(e);
    }
  }
  int n = 1;
  for (const OdDbObjectId& id : dims) {
    std::string name;
    do {
      // The counter runs on across dimensions: with "*D2" taken, two dimensions get "*D1" and
      // "*D3".
      name = "*D" + std::to_string(n++);
    } while (used.count(std::u16string(name.begin(), name.end())));
    DimBlock b;
    b.name = OdString::fromUtf8(name);
    b.record = newHandle();
    b.begin = newHandle();
    b.end = newHandle();
    b.dimension = id;
    // An index is kept, not a pointer, because m_blocks may move its elements as it grows.
    m_byDimension[id.getHandle().value()] = m_blocks.size();
    m_blocks.push_back(b);
  }
}

// The pointer leads into m_blocks, so it holds only until collect adds entries again. Null when
// the dimension was not collected.
const DimBlock* DimBlocks::find(const OdDbObjectId& dimension) const {
  const auto it = m_byDimension.find(dimension.getHandle().value());
  return it == m_byDimension.end() ? nullptr : &m_blocks[it->second];
}

// The dimension must be aligned or two-line angular: whatever is not the first is written as the
// second. The order of the groups matters, with the extended data last.
void writeDimension(OdDxfOutput& out, const OdDbDimension* dim, EntityContext& ctx) {
  const auto* aligned = OdDbAlignedDimension::cast(dim).get();
  const auto* angular = OdDb2LineAngularDimension::cast(dim).get();
  const OdGeVector3d n = dim->normal();
  const DimBlock* block = ctx.dimBlocks ? ctx.dimBlocks->find(dim->objectId()) : nullptr;
  const OdGeMatrix3d toOcs = odents::worldToOcs(n);
  OdGePoint3d text = toOcs.transformPoint(dim->textPosition());
  // Point 11 goes out in the plane's coordinates with the elevation as its z, which is where the
  // reader takes the elevation from.
  text.z = dim->elevation();
  out.str(100, "AcDbDimension");
  out.integer(280, 0);
  if (block) out.str(2, block->name);
  out.point(10, aligned ? aligned->dimLinePoint() : angular->xLine2End());
  out.point(11, text);
  // Gives 33 for an aligned dimension and 34 for an angular one.
  out.integer(70, (aligned ? kDimAlignedType : kDimAngular2LineType) | kBlockOfThisDimension);
  out.integer(71, kMiddleCenter);
  out.real(42, dim->measurement());
  if (!dim->dimensionText().isEmpty()) out.str(1, dim->dimensionText());
  out.str(3, ctx.names.nameOf(dim->dimensionStyle(), u"Standard"));
  // Left out for the Z axis, which is what the reader assumes when the group is absent.
  if (!n.isEqualTo(OdGeVector3d::kZAxis)) out.point(210, n);
  if (aligned) {
    out.str(100, "AcDbAlignedDimension");
    out.point(13, aligned->xLine1Point());
    out.point(14, aligned->xLine2Point());
    // The direction measured along; readers that treat aligned dimensions as rotated ones
    // then measure the same length.
    const OdGePoint3d p1 = toOcs.transformPoint(aligned->xLine1Point()), p2 = toOcs.transformPoint(aligned->xLine2Point());
    const OdGeVector2d d(p2.x - p1.x, p2.y - p1.y);
    // In degrees within the dimension's plane: from (0,0) to (3,3) gives 45. Points that coincide
    // there have no direction, so the group is left out.
    if (d.length() > odents::kDegenerateLength) out.real(50, radToDeg(d.angle()));
  } else {
    out.str(100, "AcDb2LineAngularDimension");
    out.point(13, angular->xLine1Start());
    out.point(14, angular->xLine1End());
    out.point(15, angular->xLine2Start());
    // The arc point is the one definition point of this subclass written in plane coordinates; the
    // reader turns it back.
    out.point(16, toOcs.transformPoint(angular->arcPoint()));
  }
  // Own values: each as its DIMSTYLE group code followed by its value.
  const OdUInt32 mask = dim->ownDimVarsMask();
  // A dimension without own values gets no extended data at all, not an empty list.
  if (mask == 0) return;
  const OdDbDimVars& v = dim->ownDimVars();
  out.str(1001, "ACAD");
  out.str(1000, "DSTYLE");
  out.str(1002, "{");
  // These helpers skip a variable whose mask bit is clear, so that it keeps following the style. A
  // dimscale of 2 goes out as 1070 40, then 1040 2.
  auto real = [&](OdUInt32 bit, int code, double value) {
    if (!(mask & bit)) return;
    out.integer(1070, code);
    out.real(1040, value);
  };
  auto integer = [&](OdUInt32 bit, int code, OdInt64 value) {
    if (!(mask & bit)) return;
    out.integer(1070, code);
    out.integer(1070, value);
  };
  if (mask & kDimpost) {
    out.integer(1070, 3);
    out.str(1000, v.dimpost);
  }
  real(kDimscale, 40, v.dimscale);
  real(kDimasz, 41, v.dimasz);
  real(kDimexo, 42, v.dimexo);
  real(kDimexe, 44, v.dimexe);
  integer(kDimtfill, 69, v.dimtfill);
  integer(kDimtfillclr, 70, aciOf(v.dimtfillclr));
  integer(kDimtih, 73, v.dimtih ? 1 : 0);
  integer(kDimtad, 77, v.dimtad);
  real(kDimtxt, 140, v.dimtxt);
  real(kDimlfac, 144, v.dimlfac);
  real(kDimgap, 147, v.dimgap);
  integer(kDimclrd, 176, aciOf(v.dimclrd));
  integer(kDimclre, 177, aciOf(v.dimclre));
  integer(kDimclrt, 178, aciOf(v.dimclrt));
  integer(kDimadec, 179, v.dimadec);
  integer(kDimdec, 271, v.dimdec);
  integer(kDimsd1, 281, v.dimsd1 ? 1 : 0);
  integer(kDimsd2, 282, v.dimsd2 ? 1 : 0);
  // A null id has no handle to write, so the pair is left out even when the mask bit is set.
  if ((mask & kDimtxsty) && !v.dimtxsty.isNull()) {
    out.integer(1070, 340);
    out.handle(1005, v.dimtxsty.getHandle());
  }
  if ((mask & kDimblk) && !v.dimblk.isNull()) {
    out.integer(1070, 342);
    out.handle(1005, v.dimblk.getHandle());
  }
  out.str(1002, "}");
}

void writeDimBlockRecord(OdDxfOutput& out, const DimBlock& b, OdUInt64 blockTable) {
  writeGeneratedBlockRecord(out, b.record, blockTable, b.name);
}

void writeDimBlock(OdDxfOutput& out, const DimBlock& b, EntityContext& ctx) {
  OdDbDimensionPtr dim = OdDbDimension::cast(b.dimension.openObject());
  writeGeneratedBlockBegin(out, b.begin, b.record, b.name);
  // When the dimension cannot be opened the block is still written, but empty, so that its record
  // does not stand without a block.
  if (!dim.isNull()) {
    // The generated entities belong to no block of the drawing: the file makes them this one's.
    EntityContext inner = ctx;
    // The owner is changed in a copy, so the caller's context keeps its own for the entities that
    // follow.
    inner.owner = b.record;
    for (const OdDbEntityPtr& e : dim->dimBlockEntities()) writeEntity(out, e, inner);
  }
  writeGeneratedBlockEnd(out, b.end, b.record);
}

void writeDimStyleVars(OdDxfOutput& out, const OdDbDimVars& v) {
  // An empty text is left out; the numbers and flags below go out whatever their value.
  if (!v.dimpost.isEmpty()) out.str(3, v.dimpost);
  out.real(40, v.dimscale);
  out.real(41, v.dimasz);
  out.real(42, v.dimexo);
  out.real(44, v.dimexe);
  out.integer(73, v.dimtih ? 1 : 0);
  out.integer(77, v.dimtad);
  out.real(140, v.dimtxt);
  out.real(144, v.dimlfac);
  out.real(147, v.dimgap);
  out.integer(69, v.dimtfill);
  out.integer(176, aciOf(v.dimclrd));
  out.integer(177, aciOf(v.dimclre));
  out.integer(178, aciOf(v.dimclrt));
  out.integer(179, v.dimadec);
  out.integer(271, v.dimdec);
  out.integer(281, v.dimsd1 ? 1 : 0);
  out.integer(282, v.dimsd2 ? 1 : 0);
  if (!v.dimtxsty.isNull()) out.handle(340, v.dimtxsty.getHandle());
  if (!v.dimblk.isNull()) out.handle(342, v.dimblk.getHandle());
}

}  // namespace oddxf
