// DIMENSION entities of a DXF file: aligned and two-line angular dimensions become dimensions
// again (their blocks are rebuilt), any other type the block reference of its block.

#include <cmath>
#include <string>

#include "od/base/OdError.h"
#include "od/dxf/OdDxfDimensionWriter.h"
#include "od/dxf/OdDxfReaderImpl.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbEntsGeom.h"

namespace oddxf {

namespace {

// Keeps the low four bits of group 70, where the type number is; the higher bits are flags. The
// writer's 33 (1 with flag 32) gives 1 again, an aligned dimension.
constexpr int kTypeMask = 15;
// Decimals beyond these mean a damaged value.
constexpr OdInt64 kMaxDecimals = 8;

// Names for the warning about dimensions read as block references. Types 1 and 2 have no case
// because parseDimension makes dimensions of them and returns before the warning.
const char* typeName(OdInt64 type) {
  switch (type) {
    case 0: return "linear";
    case 3: return "diameter";
    case 4: return "radius";
    case 5: return "three-point angular";
    case 6: return "ordinate";
    case 8: return "arc length";
    default: return "unknown";
  }
}

// Turns a colour number into a colour: 0 is ByBlock, 1 to 255 an index, and anything else, such as
// 256 or a negative number, ByLayer.
OdCmEntityColor colorOf(OdInt64 aci) {
  OdCmEntityColor c;
  if (aci == 0) {
    c.setColorMethod(OdCmEntityColor::kByBlock);
  } else if (aci > 0 && aci < 256) {
    c.setColorIndex(static_cast<OdInt16>(aci));
  } else {
    c.setColorMethod(OdCmEntityColor::kByLayer);
  }
  return c;
}

struct Points {
  // Definition points by slot, filled one coordinate at a time. A coordinate that never comes
  // stays 0, and set tells a point that came from one that did not.
  double v[7][3] = {};
  bool set[7] = {};
  // Group bases 10, 11, 13, 14, 15, 16 at slots 0, 1, 3, 4, 5, 6.
  bool take(const OdDxfPair& p) {
    // The last digit of the code is the slot and the tens digit the axis: code 24 gives slot 4,
    // axis 1, the y of point 14. Slot 2 and those above 6 are refused, so their pairs stay free
    // for the caller.
    if (p.code < 10 || p.code > 36) return false;
    const int base = p.code % 10, axis = p.code / 10 - 1;
    if (base == 2 || base > 6) return false;
    v[base][axis] = OdDxfInput::real(p);
    set[base] = true;
    return true;
  }
  OdGePoint3d at(int slot) const { return {v[slot][0], v[slot][1], v[slot][2]}; }
};

}  // namespace

// Stores one dimension variable by its DIMSTYLE group code and sets its bit in mask, which marks
// the variable as given. Returns false, with v and mask untouched, for a code not listed, a number
// that is not finite or an integer out of range.
bool takeDimVar(int code, const OdDxfPair& p, OdDbDimVars& v, OdUInt32& mask) {
  const auto real = [&](double& field, OdUInt32 bit) {
    const double x = OdDxfInput::real(p);
    if (!std::isfinite(x)) return false;
    field = x;
    mask |= bit;
    return true;
  };
  // The range is checked on the 64-bit value, before the cast could wrap it: 65537 for dimtad is
  // refused and does not become 1.
  const auto int16 = [&](OdInt16& field, OdUInt32 bit, OdInt64 lo, OdInt64 hi) {
    const OdInt64 x = OdDxfInput::integer(p);
    if (x < lo || x > hi) return false;
    field = static_cast<OdInt16>(x);
    mask |= bit;
    return true;
  };
  const auto flag = [&](bool& field, OdUInt32 bit) {
    field = OdDxfInput::integer(p) != 0;
    mask |= bit;
    return true;
  };
  const auto color = [&](OdCmEntityColor& field, OdUInt32 bit) {
    field = colorOf(OdDxfInput::integer(p));
    mask |= bit;
    return true;
  };
  switch (code) {
    case 3:
      v.dimpost = OdDxfInput::text(p);
      mask |= kDimpost;
      return true;
    case 40: return real(v.dimscale, kDimscale);
    case 41: return real(v.dimasz, kDimasz);
    case 42: return real(v.dimexo, kDimexo);
    case 44: return real(v.dimexe, kDimexe);
    case 69: return int16(v.dimtfill, kDimtfill, 0, 2);
    case 73: return flag(v.dimtih, kDimtih);
    case 77: return int16(v.dimtad, kDimtad, 0, 4);
    case 140: return real(v.dimtxt, kDimtxt);
    case 144: return real(v.dimlfac, kDimlfac);
    case 147: return real(v.dimgap, kDimgap);
    case 176: return color(v.dimclrd, kDimclrd);
    case 177: return color(v.dimclre, kDimclre);
    case 178: return color(v.dimclrt, kDimclrt);
    case 179: return int16(v.dimadec, kDimadec, 0, kMaxDecimals);
    case 271: return int16(v.dimdec, kDimdec, 0, kMaxDecimals);
    case 281: return flag(v.dimsd1, kDimsd1);
    case 282: return flag(v.dimsd2, kDimsd2);
    default: return false;
  }
}

// Reads the groups from k to end into pe. The type is looked up first because the common groups
// are set on pe.entity as they come, so the entity must exist before the main loop.
void parseDimension(const OdDxfInput& in, std::size_t k, std::size_t end, ParsedEntity& pe,
                    std::vector<OdString>& warnings, const CommonGroups& common) {
  OdInt64 type = 0;
  for (std::size_t j = k; j < end; ++j) {
    if (in.at(j).code == 70) {
      type = OdDxfInput::integer(in.at(j)) & kTypeMask;
      break;
    }
  }
  // Stays null for the types not kept as dimensions; from here on a null dim means that a block
  // reference is being filled.
  OdDbDimensionPtr dim;
  if (type == kDimAlignedType) {
    dim = OdDbAlignedDimension::createObject();
  } else if (type == kDimAngular2LineType) {
    dim = OdDb2LineAngularDimension::createObject();
  }
  if (dim.isNull()) {
    pe.entity = OdDbBlockReference::createObject();
  } else {
    pe.entity = dim;
  }
  Points pts;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  double nx = 0.0, ny = 0.0, nz = 1.0;
  OdString text;
  // Extended data: "ACAD" then "DSTYLE" then pairs of a variable's code and its value.
  bool inAcad = false, inDstyle = false;
  // The variable code waiting for its value, or -1 when the next 1070 is a code. In 1070 40, 1040
  // 2.5 the first pair sets it to 40 and the second stores dimscale 2.5.
  int pendingCode = -1;
  for (; k < end; ++k) {
    const OdDxfPair& p = in.at(k);
    if (p.code >= 1000) {
      if (p.code == 1001) {
        // Each application name starts new data, so a DSTYLE list ends here even when its closing
        // brace is absent.
        inAcad = p.value == "ACAD";
        inDstyle = false;
      } else if (inAcad && p.code == 1000 && p.value == "DSTYLE") {
        inDstyle = true;
      } else if (inDstyle && p.code == 1070 && pendingCode < 0) {
        pendingCode = static_cast<int>(OdDxfInput::integer(p));
      } else if (inDstyle && pendingCode >= 0 && p.code != 1002) {
        // The result is ignored on purpose of pairing: a variable not known here still uses up its
        // value, and the next 1070 is again taken as a code.
        takeDimVar(pendingCode, p, pe.dimVars, pe.dimVarsMask);
        pendingCode = -1;
      }
      continue;
    }
    if (p.code == 100 || p.code == 102) continue;
    if (common(p, pe, pe.entity)) continue;
    if (pts.take(p)) continue;
    switch (p.code) {
      case 2: pe.blockName = OdDxfInput::text(p); break;
      case 1: text = OdDxfInput::text(p); break;
      case 3: pe.dimStyle = OdDxfInput::text(p); break;
      case 210: nx = OdDxfInput::real(p); break;
      case 220: ny = OdDxfInput::real(p); break;
      case 230: nz = OdDxfInput::real(p); break;
      default: break;
    }
  }
  normal = odents::safeNormal(OdGeVector3d(nx, ny, nz));
  if (dim.isNull()) {
    // Constraint dimensions have no block: nothing to show of them.
    if (pe.blockName.isEmpty()) {
      // A null entity tells the caller that nothing was read from this record.
      pe.entity = nullptr;
      warnings.push_back(OdString::fromUtf8("DXF: a dimension without its block is not read"));
    } else {
      warnings.push_back(OdString::fromUtf8(std::string("DXF: a ") + typeName(type) +
                                            " dimension is read as a reference of its block"));
    }
    return;
  }
  // The normal fixes the plane that the elevation below refers to. Without a text point, the
  // elevation is the height of the dimension line point, brought from world coordinates into that
  // plane.
  dim->setNormal(normal);
  // The text's middle is in the plane's coordinates: its height is the elevation.
  dim->setElevation(pts.set[1] ? pts.at(1).z : odents::worldToOcs(normal).transformPoint(pts.at(0)).z);
  dim->setDimensionText(text);
  if (auto* a = OdDbAlignedDimension::cast(dim).get()) {
    a->setXLine1Point(pts.at(3));
    a->setXLine2Point(pts.at(4));
    a->setDimLinePoint(pts.at(0));
  } else if (auto* g = OdDb2LineAngularDimension::cast(dim).get()) {
    g->setXLine1Start(pts.at(3));
    g->setXLine1End(pts.at(4));
    g->setXLine2Start(pts.at(5));
    // The second line ends at group 10, the point an aligned dimension uses for its dimension
    // line.
    g->setXLine2End(pts.at(0));
    // Point 16 is stored in the plane's coordinates, unlike 10 and 13 to 15, so it alone is turned
    // back into world coordinates.
    g->setArcPoint(odents::ocsToWorld(normal).transformPoint(pts.at(6)));
  }
}

}  // namespace oddxf
