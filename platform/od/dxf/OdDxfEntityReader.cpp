// Entities of a DXF file into the platform's entity objects.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "od/base/OdError.h"
#include "od/dxf/OdDxfLegendReader.h"
#include "od/dxf/OdDxfReaderImpl.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbHelix.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbText.h"
#include "od/ents/OdDbViewport.h"
#include "od/ge/OdGeCircArc2d.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeLineSeg2d.h"

namespace oddxf {

namespace {

// The format gives angles in degrees and the entities take radians: 90 becomes about 1.5708.
double degToRad(double d) { return d * std::numbers::pi / 180.0; }

// Coordinates of a point or vector, gathered from codes base, base + 10, base + 20.
struct Xyz {
  // Coordinates that never come stay 0, so a point given by x and y alone lies at z 0. The set
  // flag tells an absent point from one given as the origin.
  double v[3] = {0, 0, 0};
  bool set = false;
  OdGePoint3d point() const { return {v[0], v[1], v[2]}; }
  OdGeVector3d vector() const { return {v[0], v[1], v[2]}; }
};

// Takes the pair when its code is base, base + 10 or base + 20: base 11 takes 11, 21 and 31, base
// 210 takes 210, 220 and 230. False leaves the pair to the caller's other tests.
bool takeXyz(const OdDxfPair& p, int base, Xyz& xyz) {
  for (int k = 0; k < 3; ++k) {
    if (p.code == base + 10 * k) {
      xyz.v[k] = OdDxfInput::real(p);
      xyz.set = true;
      return true;
    }
  }
  return false;
}

// The groups every entity has; true when the pair was one of them.
bool takeCommon(const OdDxfPair& p, ParsedEntity& pe, OdDbEntity* e) {
  // Names of layers and linetypes are only noted in pe, while colour, lineweight, scale,
  // visibility and transparency are set on e at once. So e must not be null.
  switch (p.code) {
    case 8: pe.layer = OdDxfInput::text(p); return true;
    case 6: pe.linetype = OdDxfInput::text(p); return true;
    case 62: {
      const OdInt64 aci = OdDxfInput::integer(p);
      if (aci == 256) {
        e->setColor(OdCmColor(OdCmEntityColor::kByLayer));
      } else if (aci == 0) {
        // An index from 1 to 255 does not replace a true colour already set, and group 420
        // replaces an index, so the true colour wins whichever comes first. Other numbers, such as
        // negative ones, change nothing.
        e->setColor(OdCmColor(OdCmEntityColor::kByBlock));
      } else if (aci > 0 && aci < 256 && !e->entityColor().isByColor()) {
        e->setColorIndex(static_cast<OdInt16>(aci));
      }
      return true;
    }
    case 420: {
      const OdInt64 rgb = OdDxfInput::integer(p);
      OdCmColor c;
      // One byte for each component, red highest: 16711680 is hexadecimal FF0000 and gives 255, 0,
      // 0.
      c.setRGB(static_cast<OdUInt8>(rgb >> 16), static_cast<OdUInt8>(rgb >> 8), static_cast<OdUInt8>(rgb));
      e->setColor(c);
      return true;
    }
    case 370: {
      const OdInt64 lw = OdDxfInput::integer(p);
      // Values outside the range are ignored, so the cast does not get a number beyond the limits
      // of the lineweights.
      if (lw >= -3 && lw <= 211) e->setLineWeight(static_cast<OdDb::LineWeight>(lw));
      return true;
    }
    case 48: {
      const double s = OdDxfInput::real(p);
      if (s > 0.0) e->setLinetypeScale(s);
      return true;
    }
    case 60: e->setVisibility(OdDxfInput::integer(p) ? OdDb::kInvisible : OdDb::kVisible); return true;
    case 67: pe.paperSpace = OdDxfInput::integer(p) != 0; return true;
    case 440: {
      const OdInt64 t = OdDxfInput::integer(p);
      // The top byte tells the kind and only 2 carries a value of its own, in the lowest byte:
      // 33554559 is hexadecimal 0200007F and gives 127. With other kinds the entity keeps its
      // default.
      if ((t >> 24) == 2) e->setTransparency(OdCmTransparency(static_cast<OdUInt8>(t & 0xFF)));
      return true;
    }
    default: return false;
  }
}

// Brings a point from the entity's own plane into world coordinates. The normal must be the one
// the entity gets, or the point lands elsewhere.
OdGePoint3d fromOcs(const Xyz& p, const OdGeVector3d& normal) {
  return odents::ocsToWorld(normal).transformPoint(p.point());
}

// An absent normal means the Z axis; one that was given goes through safeNormal first.
OdGeVector3d normalOf(const Xyz& n) { return n.set ? odents::safeNormal(n.vector()) : OdGeVector3d::kZAxis; }

// Text groups of TEXT, ATTDEF and ATTRIB. The vertical mode is 73 in a text and 74 in the
// attribute subclasses, where 73 is the field length; the subclass marker tells them apart.
struct TextGroups {
  // Gathered first and applied by applyText after the last group, because the points cannot be
  // placed before the normal is known, and the normal may come after them.
  Xyz first, second, normal;
  double height = 0.0, rotation = 0.0, width = 1.0, oblique = 0.0;
  OdString text, tag, prompt;
  OdInt64 horz = 0, vert = 0, flags = 0, fieldLength = 0;
};

// The style name goes to pe, the rest to t. The subclass must be that of the marker last passed,
// since it decides what group 73 means.
void takeText(const OdDxfPair& p, const std::string& subclass, TextGroups& t, ParsedEntity& pe) {
  if (takeXyz(p, 10, t.first) || takeXyz(p, 11, t.second) || takeXyz(p, 210, t.normal)) return;
  const bool attribute = subclass == "AcDbAttribute" || subclass == "AcDbAttributeDefinition";
  switch (p.code) {
    case 40: t.height = OdDxfInput::real(p); break;
    case 1: t.text = OdDxfInput::text(p); break;
    case 50: t.rotation = degToRad(OdDxfInput::real(p)); break;
    case 41: t.width = OdDxfInput::real(p); break;
    case 51: t.oblique = degToRad(OdDxfInput::real(p)); break;
    case 7: pe.textStyle = OdDxfInput::text(p); break;
    case 72: t.horz = OdDxfInput::integer(p); break;
    case 73:
      if (attribute) t.fieldLength = OdDxfInput::integer(p);
      else t.vert = OdDxfInput::integer(p);
      break;
    case 74: t.vert = OdDxfInput::integer(p); break;
    case 2: t.tag = OdDxfInput::text(p); break;
    case 3: t.prompt = OdDxfInput::text(p); break;
    case 70: t.flags = OdDxfInput::integer(p); break;
    default: break;
  }
}

// Sizes that are not positive and modes out of range are not applied, so the entity keeps the
// values it was created with.
void applyText(OdDbText* e, const TextGroups& t) {
  const OdGeVector3d n = normalOf(t.normal);
  e->setNormal(n);
  e->setPosition(fromOcs(t.first, n));
  // Without a second point the text is aligned at its first, so the alignment point is not left at
  // the origin.
  e->setAlignmentPoint(t.second.set ? fromOcs(t.second, n) : fromOcs(t.first, n));
  if (t.height > 0.0) e->setHeight(t.height);
  if (t.width > 0.0) e->setWidthFactor(t.width);
  e->setRotation(t.rotation);
  e->setOblique(t.oblique);
  e->setTextString(t.text);
  if (t.horz >= 0 && t.horz <= 5) e->setHorizontalMode(static_cast<OdDb::TextHorzMode>(t.horz));
  if (t.vert >= 0 && t.vert <= 3) e->setVerticalMode(static_cast<OdDb::TextVertMode>(t.vert));
}

// A hatch's boundary and pattern groups, read in the order the format puts them.
class HatchParser {
public:
  // Holds the caller's position by reference: each group read moves it on, and after loops it
  // stands at the first group behind the boundary data.
  HatchParser(const OdDxfInput& in, std::size_t& i, std::size_t end, std::vector<OdString>& warnings)
      : m_in(in), m_i(i), m_end(end), m_warnings(warnings) {}

  // Stops at the end of the record, so damaged boundary data cannot read on into the next entity.
  // The error is then reported at the record's last group.
  const OdDxfPair& next(const char* what) {
    if (m_i >= m_end) OdDxfInput::fail(m_in.at(m_end - 1), what);
    return m_in.at(m_i++);
  }
  // Boundary groups mean something by their place, so a code other than the one due fails at once
  // and is not skipped.
  const OdDxfPair& expect(int code, const char* what) {
    const OdDxfPair& p = next(what);
    if (p.code != code) OdDxfInput::fail(p, what);
    return p;
  }
  // A count must not promise more than the groups left in the record.
  OdInt64 count(int code, int groupsEach) {
    // groupsEach is the least number of groups one item takes. With 20 groups left, 7 vertices of
    // 3 groups need 21 and fail; 6 pass. This also keeps the reserves made from the count in
    // proportion to the data.
    const OdDxfPair& p = expect(code, "a count is expected");
    const OdInt64 n = OdDxfInput::integer(p);
    if (n < 0 || n * groupsEach > static_cast<OdInt64>(m_end - m_i)) OdDxfInput::fail(p, "a count beyond the data");
    return n;
  }
  double real(int code) { return OdDxfInput::real(expect(code, "a coordinate is expected")); }

  // Reads each loop to its end, even one that is going to be dropped, because the next loop starts
  // where this one stops. A dropped loop costs a warning; a group out of place fails.
  void loops(OdDbHatch* h, OdInt64 numLoops) {
    for (OdInt64 l = 0; l < numLoops; ++l) {
      const OdInt32 type = static_cast<OdInt32>(OdDxfInput::integer(expect(92, "a loop type is expected")));
      bool ok = true;
      if (type & OdDbHatch::kPolyline) {
        // Has to be known before the count, since it decides whether a vertex takes two groups or
        // three.
        const bool bulges = OdDxfInput::integer(expect(72, "a bulge flag is expected")) != 0;
        // Read only to move past it; its value is not used.
        expect(73, "a closed flag is expected");
        const OdInt64 n = count(93, bulges ? 3 : 2);
        OdGePoint2dArray pts;
        OdGeDoubleArray b;
        for (OdInt64 k = 0; k < n; ++k) {
          const double x = real(10), y = real(20);
          pts.append(OdGePoint2d(x, y));
          b.append(bulges ? real(42) : 0.0);
        }
        ok = h->appendLoop(type & ~OdDbHatch::kPolyline, pts, b) == eOk;
      } else {
        // Five is the size of the smallest edge read here, a line: its type and four coordinates.
        const OdInt64 n = count(93, 5);
        std::vector<OdGeLineSeg2d> segs;
        std::vector<OdGeCircArc2d> arcs;
        // The edges go into two vectors by kind, and this keeps the sequence in which they came.
        std::vector<int> order;  // 0 segment, 1 arc
        segs.reserve(static_cast<std::size_t>(n));
        arcs.reserve(static_cast<std::size_t>(n));
        for (OdInt64 k = 0; k < n; ++k) {
          const OdInt64 edge = OdDxfInput::integer(expect(72, "an edge type is expected"));
          if (edge == 1) {
            const double x0 = real(10), y0 = real(20), x1 = real(11), y1 = real(21);
            segs.emplace_back(OdGePoint2d(x0, y0), OdGePoint2d(x1, y1));
            order.push_back(0);
          } else if (edge == 2) {
            const double x = real(10), y = real(20), r = real(40);
            const double a0 = degToRad(real(50)), a1 = degToRad(real(51));
            const bool ccw = OdDxfInput::integer(expect(73, "an arc direction is expected")) != 0;
            // Written as a negation so that a radius that is not a number fails too.
            if (!(r > 0.0)) OdDxfInput::fail(m_in.at(m_i - 1), "an arc radius must be positive");
            // A clockwise edge stores its angles mirrored; its points are at -angle.
            const double s = ccw ? a0 : -a0, e = ccw ? a1 : -a1;
            const OdGePoint2d c(x, y);
            // Takes the turn from start to end across the zero angle: counter-clockwise from 350
            // to 10 degrees the sweep is 20 and the middle 360. Clockwise with 10 and 50 stored,
            // the start is -10, the sweep -40, the middle -30 and the end -50.
            const double sweep = ccw ? odents::normalizeAngle(a1 - a0) : -odents::normalizeAngle(a1 - a0);
            const double mid = s + 0.5 * sweep;
            const auto at = [&](double a) { return OdGePoint2d(c.x + r * std::cos(a), c.y + r * std::sin(a)); };
            // Start and end coincide here, and three points that are not distinct do not define an
            // arc.
            if (std::fabs(sweep) < 1e-12 || std::fabs(std::fabs(sweep) - 2 * std::numbers::pi) < 1e-12) {
              arcs.emplace_back(c, r);  // a full circle
            } else {
              // The middle point carries the direction; start and end alone would fit both arcs
              // between them.
              arcs.emplace_back(at(s), at(mid), at(e));
            }
            order.push_back(1);
          } else {
            // Ellipse and spline edges have no exact form here: the loop is left out.
            ok = false;
            // Moves to the next edge type or to the source count, so the remaining edges are still
            // read in step although the loop is already given up.
            skipEdge();
          }
        }
        if (ok) {
          EdgeArray edges;
          std::size_t si = 0, ai = 0;
          // Pointers are taken only now that neither vector grows any more. An order of 0, 1, 0
          // gives the first segment, the first arc, then the second segment.
          for (int kind : order) edges.append(kind == 0 ? static_cast<OdGeCurve2d*>(&segs[si++]) : &arcs[ai++]);
          ok = h->appendLoop(type, edges) == eOk;
        }
      }
      const OdInt64 sources = count(97, 1);
      // The handles of the boundary's source objects are passed over, as the hatch is not made
      // associative.
      for (OdInt64 k = 0; k < sources; ++k) next("a source handle is expected");
      if (!ok) m_warnings.push_back(OdString::fromUtf8("DXF: a hatch loop with edges that cannot be read was left out"));
    }
  }

private:
  // Skips the groups of an edge kind not read, up to the next edge or the source count.
  void skipEdge() {
    while (m_i < m_end && m_in.at(m_i).code != 72 && m_in.at(m_i).code != 97) ++m_i;
  }

  const OdDxfInput& m_in;
  // A reference, so the caller sees how far the parser has come.
  std::size_t& m_i;
  std::size_t m_end;
  std::vector<OdString>& m_warnings;
};

// Flags of the old-style polyline and its vertices.
constexpr OdInt64 kPolyline3d = 8;
constexpr OdInt64 kPolylineMesh = 16;
constexpr OdInt64 kPolylinePolyface = 64;
constexpr OdInt64 kVertexSplineFrame = 16;
// Points of a spline read per knot span, and in all: the polyline it becomes stays a drawing.
constexpr int kSplineSamplesPerSpan = 16;
// 65536 samples. Up to 4096 spans get the full 16 each; beyond that the number per span falls,
// down to one.
constexpr std::size_t kMaxSplineSamples = 1u << 16;
// Out-of-plane distance (relative to the curve's size, at least one drawing unit) below which
// points count as lying in the plane.
constexpr double kPlanarTol = 1e-9;

// Points of the B-spline of that degree (rational when weights are given), from the start of its
// domain to its end; empty when the knots, control points or weights do not make a spline.
// exact: the points are the curve itself (degree 1), not samples of it.
std::vector<OdGePoint3d> sampleSpline(OdInt64 degree, const std::vector<double>& knots,
                                      const std::vector<OdGePoint3d>& cps, const std::vector<double>& weights,
                                      bool& exact) {
  // Checks everything that the evaluation below relies on and returns no points when a check
  // fails, so that the caller can turn to the fit points.
  exact = false;
  const std::size_t n = cps.size();
  // A cubic curve with 4 control points needs 4 + 3 + 1 = 8 knots. The degree is tested for being
  // below 1 before the cast, where a negative one would become huge.
  if (degree < 1 || static_cast<std::size_t>(degree) >= n || knots.size() != n + static_cast<std::size_t>(degree) + 1)
    return {};
  const bool rational = !weights.empty();
  if (rational && weights.size() != n) return {};
  // With all weights positive the homogeneous coordinate divided by at the end stays above zero.
  for (double w : weights) {
    if (!(w > 0.0)) return {};
  }
  for (std::size_t k = 1; k < knots.size(); ++k) {
    if (knots[k] < knots[k - 1]) return {};
  }
  const std::size_t p = static_cast<std::size_t>(degree);
  // Without weights the curve of degree 1 runs straight between its control points, so they serve
  // as they are.
  if (p == 1 && !rational) {
    exact = true;
    return cps;
  }
  std::size_t spans = 0;
  // The curve's domain runs from knot p to knot n. Repeated knots make spans of no length, which
  // are not counted here and not sampled below.
  for (std::size_t s = p; s < n; ++s) spans += knots[s + 1] > knots[s] ? 1 : 0;
  if (spans == 0) return {};
  // With 10000 spans the division gives 6 samples each, within the limits of 1 and 16.
  const int perSpan = static_cast<int>(std::clamp<std::size_t>(kMaxSplineSamples / spans, 1, kSplineSamplesPerSpan));
  struct H {
    double x, y, z, w;
  };
  std::vector<OdGePoint3d> out;
  std::vector<H> d(p + 1);
  // De Boor's algorithm for the parameter t in the given span. It starts from the p + 1 control
  // points that act there, multiplied by their weights, blends them p times and leaves the point
  // in d[p].
  const auto at = [&](std::size_t span, double t) {
    for (std::size_t j = 0; j <= p; ++j) {
      const OdGePoint3d& c = cps[j + span - p];
      const double w = rational ? weights[j + span - p] : 1.0;
      d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    for (std::size_t r = 1; r <= p; ++r) {
      // Runs downwards because d is overwritten in place: d[j] needs d[j - 1] still from the
      // previous round.
      for (std::size_t j = p; j >= r; --j) {
        const double lo = knots[j + span - p], hi = knots[j + 1 + span - r];
        // An interval of no length, from repeated knots, takes the earlier point and avoids a
        // division by zero.
        const double a = hi > lo ? (t - lo) / (hi - lo) : 0.0;
        d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
      }
    }
    // Dividing by the blended weight turns the result back into an ordinary point.
    return OdGePoint3d(d[p].x / d[p].w, d[p].y / d[p].w, d[p].z / d[p].w);
  };
  for (std::size_t s = p; s < n; ++s) {
    if (!(knots[s + 1] > knots[s])) continue;
    // Spans after the first skip their start, which is the end of the span before. Two spans of 16
    // steps give 17 + 16 = 33 points, none of them doubled at the joint.
    for (int k = out.empty() ? 0 : 1; k <= perSpan; ++k)
      out.push_back(at(s, knots[s] + (knots[s + 1] - knots[s]) * k / perSpan));
  }
  return out;
}

// World points into a lightweight polyline in the plane of normal, at the first point's
// elevation; points off that plane are projected onto it, with a warning. False for no points.
bool flattenInto(OdDbPolyline* e, const std::vector<OdGePoint3d>& points, const OdGeVector3d& normal,
                 std::vector<OdString>& warnings, const char* what) {
  // The polyline is left untouched in this case, and the caller decides what becomes of it.
  if (points.empty()) return false;
  const OdGeMatrix3d toOcs = odents::worldToOcs(normal);
  OdGeExtents3d box;
  for (const OdGePoint3d& p : points) box.addPoint(p);
  // Scales with the diagonal of the points' box: a curve 100 units across may stray 1e-7 from its
  // plane, one smaller than a unit 1e-9.
  const double tol = kPlanarTol * std::max(1.0, box.maxPoint().distanceTo(box.minPoint()));
  const double z = toOcs.transformPoint(points.front()).z;
  bool flat = true;
  for (const OdGePoint3d& p : points) {
    const OdGePoint3d q = toOcs.transformPoint(p);
    // A point off the plane is still added, without its height; it only leads to the warning after
    // the loop.
    flat = flat && std::fabs(q.z - z) <= tol;
    e->addVertexAt(e->numVerts(), OdGePoint2d(q.x, q.y));
  }
  e->setNormal(normal);
  e->setElevation(z);
  if (!flat)
    warnings.push_back(OdString::fromUtf8(std::string("DXF: a ") + what + " off its plane is read flattened onto it"));
  return true;
}

}  // namespace

// Steps off the current pair first, so from a record's opening pair it finds the next record and
// not the same one. At the end of the data it returns the size.
std::size_t nextRecord(const OdDxfInput& in, std::size_t i) {
  ++i;
  while (i < in.size() && in.at(i).code != 0) ++i;
  return i;
}

// Reads the record at i and moves i to the first record that does not belong to the entity, which
// for INSERT and POLYLINE may lie behind attributes or vertices. A null entity in the result means
// that nothing is to be added to the drawing. Damage that cannot be passed over goes through fail.
ParsedEntity parseEntity(const OdDxfInput& in, std::size_t& i, std::vector<OdString>& warnings) {
  ParsedEntity pe;
  const std::string type(in.at(i).value);
  const std::size_t end = nextRecord(in, i);
  std::size_t k = i + 1;
  std::string subclass;
  // Hands the pairs from k to end to take, after removing markers, reactors, extended data, the
  // handle and the common groups. pe.entity must be set before the call, since the common groups
  // are applied to it.
  const auto each = [&](auto&& take) {
    for (; k < end; ++k) {
      const OdDxfPair& p = in.at(k);
      if (p.code == 100) {
        // Kept for the readers in which a code's meaning depends on the subclass: the text
        // entities and HELIX.
        subclass = std::string(p.value);
        continue;
      }
      if (p.code == 102 || (p.code >= 1000 && p.code <= 1071)) continue;  // reactors, extended data
      if (p.code == 5) {
        pe.handle = OdDxfInput::handle(p);
        continue;
      }
      if (takeCommon(p, pe, pe.entity)) continue;
      take(p);
    }
  };

  if (type == "LINE") {
    OdDbLinePtr e = OdDbLine::createObject();
    pe.entity = e;
    Xyz s, t, n;
    double thickness = 0.0;
    each([&](const OdDxfPair& p) {
      if (!takeXyz(p, 10, s) && !takeXyz(p, 11, t) && !takeXyz(p, 210, n) && p.code == 39)
        thickness = OdDxfInput::real(p);
    });
    // The end points of a line are world coordinates, so the normal does not move them as it does
    // a circle's centre.
    e->setStartPoint(s.point());
    e->setEndPoint(t.point());
    e->setNormal(normalOf(n));
    e->setThickness(thickness);
  } else if (type == "CIRCLE" || type == "ARC") {
    Xyz c, n;
    double r = 0.0, thickness = 0.0, a0 = 0.0, a1 = 0.0;
    if (type == "CIRCLE") {
      pe.entity = OdDbCircle::createObject();
    } else {
      pe.entity = OdDbArc::createObject();
    }
    each([&](const OdDxfPair& p) {
      if (takeXyz(p, 10, c) || takeXyz(p, 210, n)) return;
      if (p.code == 40) r = OdDxfInput::real(p);
      if (p.code == 39) thickness = OdDxfInput::real(p);
      if (p.code == 50) a0 = degToRad(OdDxfInput::real(p));
      if (p.code == 51) a1 = degToRad(OdDxfInput::real(p));
    });
    // A missing radius is still 0 and fails here as well.
    if (!(r > 0.0)) OdDxfInput::fail(in.at(i), "a circle needs a positive radius");
    const OdGeVector3d normal = normalOf(n);
    if (OdDbCirclePtr e = OdDbCircle::cast(pe.entity); !e.isNull()) {
      e->setNormal(normal);
      // The centre is stored in the plane of the normal, so it is placed only after all groups
      // have been read.
      e->setCenter(fromOcs(c, normal));
      e->setRadius(r);
      e->setThickness(thickness);
    } else {
      OdDbArcPtr a = OdDbArc::cast(pe.entity);
      a->setNormal(normal);
      a->setCenter(fromOcs(c, normal));
      a->setRadius(r);
      a->setThickness(thickness);
      a->setStartAngle(a0);
      a->setEndAngle(a1);
    }
  } else if (type == "LWPOLYLINE") {
    OdDbPolylinePtr e = OdDbPolyline::createObject();
    pe.entity = e;
    Xyz n;
    // The index of the vertex last added. Widths and bulges apply to that one, and those coming
    // before the first vertex are ignored.
    int vertex = -1;
    double x = 0.0;
    each([&](const OdDxfPair& p) {
      if (takeXyz(p, 210, n)) return;
      switch (p.code) {
        case 70: e->setClosed((OdDxfInput::integer(p) & 1) != 0); break;
        case 38: e->setElevation(OdDxfInput::real(p)); break;
        case 39: e->setThickness(OdDxfInput::real(p)); break;
        case 43: {
          const double w = OdDxfInput::real(p);
          if (w >= 0.0) e->setConstantWidth(w);
          break;
        }
        // Held until group 20 brings the y, which adds the vertex.
        case 10: x = OdDxfInput::real(p); break;
        case 20:
          ++vertex;
          e->addVertexAt(static_cast<unsigned>(vertex), OdGePoint2d(x, OdDxfInput::real(p)));
          break;
        case 40:
        case 41:
          if (vertex >= 0) {
            double s, t;
            // Each group carries one of the two widths, so the other is read back and set again
            // unchanged.
            e->getWidthsAt(static_cast<unsigned>(vertex), s, t);
            const double w = std::max(0.0, OdDxfInput::real(p));
            e->setWidthsAt(static_cast<unsigned>(vertex), p.code == 40 ? w : s, p.code == 41 ? w : t);
          }
          break;
        case 42:
          if (vertex >= 0) e->setBulgeAt(static_cast<unsigned>(vertex), OdDxfInput::real(p));
          break;
        default: break;
      }
    });
    e->setNormal(normalOf(n));
  } else if (type == "TEXT" || type == "ATTDEF" || type == "ATTRIB") {
    OdDbTextPtr e;
    if (type == "TEXT") e = OdDbText::createObject();
    if (type == "ATTDEF") e = OdDbAttributeDefinition::createObject();
    if (type == "ATTRIB") e = OdDbAttribute::createObject();
    pe.entity = e;
    TextGroups t;
    each([&](const OdDxfPair& p) { takeText(p, subclass, t, pe); });
    applyText(e, t);
    if (OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::cast(e); !def.isNull()) {
      // A tag that setTag does not accept is replaced, so the attribute is read with a name
      // instead of being lost.
      if (def->setTag(t.tag) != eOk) def->setTag(u"TAG");
      def->setPrompt(t.prompt);
      // Each property is one bit: flags 9 is 1 + 8, invisible and preset.
      def->setInvisible(t.flags & 1);
      def->setConstant(t.flags & 2);
      def->setVerifiable(t.flags & 4);
      def->setPreset(t.flags & 8);
      def->setFieldLength(static_cast<int>(t.fieldLength));
    } else if (OdDbAttributePtr a = OdDbAttribute::cast(e); !a.isNull()) {
      if (a->setTag(t.tag) != eOk) a->setTag(u"TAG");
      a->setInvisible(t.flags & 1);
    }
  } else if (type == "INSERT") {
    OdDbBlockReferencePtr e = OdDbBlockReference::createObject();
    pe.entity = e;
    Xyz pos, n;
    OdGeScale3d scale;
    double rotation = 0.0;
    bool attributesFollow = false;
    each([&](const OdDxfPair& p) {
      if (takeXyz(p, 10, pos) || takeXyz(p, 210, n)) return;
      switch (p.code) {
        case 2: pe.blockName = OdDxfInput::text(p); break;
        case 41: scale.sx = OdDxfInput::real(p); break;
        case 42: scale.sy = OdDxfInput::real(p); break;
        case 43: scale.sz = OdDxfInput::real(p); break;
        case 50: rotation = degToRad(OdDxfInput::real(p)); break;
        case 66: attributesFollow = OdDxfInput::integer(p) != 0; break;
        default: break;
      }
    });
    const OdGeVector3d normal = normalOf(n);
    e->setNormal(normal);
    e->setPosition(fromOcs(pos, normal));
    e->setRotation(rotation);
    // A block reference cannot have a zero scale, so this fails and does not just warn.
    if (e->setScaleFactors(scale) != eOk) OdDxfInput::fail(in.at(i), "a block reference with a zero scale");
    // The attributes are records of their own behind this one, so i moves on before they are read.
    i = end;
    if (attributesFollow) {
      while (i < in.size() && in.at(i).value == "ATTRIB") pe.attributes.push_back(parseEntity(in, i, warnings));
      // The end marker belongs to the reference; left in place, it would come up as an entity of
      // its own.
      if (i < in.size() && in.at(i).value == "SEQEND") i = nextRecord(in, i);
    }
    // Returns from here because the common ending sets i back to end, and the attributes would be
    // read twice.
    return pe;
  } else if (type == "POLYLINE") {
    // The kind decides the entity, and the entity must exist before the common groups come.
    OdInt64 flags = 0;
    for (std::size_t h = k; h < end; ++h) {
      if (in.at(h).code == 70) flags = OdDxfInput::integer(in.at(h));
    }
    // The polyface bit is tested before the mesh bit. Flags 9 is 8 + 1, a closed 3D polyline,
    // while 1 alone is a closed flat one.
    const bool polyface = (flags & kPolylinePolyface) != 0;
    const bool mesh3d = !polyface && (flags & kPolylineMesh) != 0;
    const bool poly3d = (flags & kPolyline3d) != 0;
    OdDbPolyFaceMeshPtr mesh;
    OdDbPolylinePtr pline;
    std::vector<OdGePoint3d> points3d;  // a 3D polyline's vertices, in world coordinates
    if (polyface) {
      mesh = OdDbPolyFaceMesh::createObject();
      pe.entity = mesh;
    } else {
      // A polygon mesh is not read, but its groups are taken into a polyline all the same.
      pline = OdDbPolyline::createObject();
      pe.entity = pline;
    }
    Xyz origin, n;
    // Default widths, which a vertex uses unless it brings its own.
    double width0 = 0.0, width1 = 0.0;
    each([&](const OdDxfPair& p) {
      if (takeXyz(p, 10, origin) || takeXyz(p, 210, n)) return;
      if (p.code == 40) width0 = std::max(0.0, OdDxfInput::real(p));
      if (p.code == 41) width1 = std::max(0.0, OdDxfInput::real(p));
    });
    i = end;
    // Vertices up to the end marker belong to the polyline, whatever kind it is.
    while (i < in.size() && in.at(i).code == 0 && in.at(i).value == "VERTEX") {
      const std::size_t vend = nextRecord(in, i);
      ParsedEntity part;
      Xyz at;
      OdInt64 vflags = 0;
      double bulge = 0.0, w0 = width0, w1 = width1;
      OdInt16 idx[4] = {0, 0, 0, 0};
      // Made for each vertex record, because the common groups need an entity before the flags
      // have told what the record is. It is kept only if the record proves to be a face.
      OdDbFaceRecordPtr face = OdDbFaceRecord::createObject();
      for (std::size_t v = i + 1; v < vend; ++v) {
        const OdDxfPair& p = in.at(v);
        if (takeCommon(p, part, face) || takeXyz(p, 10, at)) continue;
        if (p.code == 70) vflags = OdDxfInput::integer(p);
        if (p.code == 42) bulge = OdDxfInput::real(p);
        if (p.code == 40) w0 = std::max(0.0, OdDxfInput::real(p));
        if (p.code == 41) w1 = std::max(0.0, OdDxfInput::real(p));
        if (p.code >= 71 && p.code <= 74) {
          const OdInt64 k = OdDxfInput::integer(p);
          // Negative numbers are allowed, as the sign marks an edge that is not drawn. The check
          // comes before the cast to 16 bits, which could turn a wrong number into a valid one.
          if (k < -32767 || k > 32767) OdDxfInput::fail(p, "a vertex number out of range");
          idx[p.code - 71] = static_cast<OdInt16>(k);
        }
      }
      i = vend;
      if (polyface) {
        // Flags 192, that is 128 + 64, mark a position of the mesh; 128 without 64 marks a face
        // that refers to positions by number.
        if ((vflags & 128) && (vflags & 64)) {
          OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::createObject();
          vertex->setPosition(at.point());
          part.entity = vertex;
        } else if (vflags & 128) {
          for (int k = 0; k < 4; ++k) face->setVertexAt(k, idx[k]);
          part.entity = face;
        }
        // The vertices and faces of a mesh travel in the same list as a block reference's
        // attributes, in file order, which the face numbers depend on.
        if (!part.entity.isNull()) pe.attributes.push_back(std::move(part));
      } else if (!mesh3d && !(vflags & kVertexSplineFrame)) {
        // The frame of a spline-fit polyline is not the curve: only the fitted vertices are.
        if (poly3d) {
          // Kept in world coordinates until all have come, as flattenInto needs the whole set to
          // measure how far it leaves the plane.
          points3d.push_back(at.point());
        } else {
          pline->addVertexAt(pline->numVerts(), OdGePoint2d(at.v[0], at.v[1]), bulge, w0, w1);
        }
      }
    }
    if (i < in.size() && in.at(i).value == "SEQEND") i = nextRecord(in, i);
    if (mesh3d) {
      warnings.push_back(OdString::fromUtf8("DXF: entity POLYLINE (polygon meshes) is not read"));
      // Dropped only after its vertices have been passed over, so that they are not taken for
      // entities.
      pe.entity = nullptr;
    } else if (!polyface) {
      if (poly3d) {
        // The plane is always parallel to XY, at the height of the first vertex.
        if (!flattenInto(pline, points3d, OdGeVector3d::kZAxis, warnings, "3D polyline")) pe.entity = nullptr;
      } else {
        pline->setNormal(normalOf(n));
        // Only the z of group 10 counts: it is the elevation of a flat polyline.
        pline->setElevation(origin.v[2]);
      }
      if (!pe.entity.isNull()) pline->setClosed((flags & 1) != 0);
      // Also reached when the vertices were all frame points, which were left out above.
      if (!pe.entity.isNull() && pline->numVerts() == 0) {
        warnings.push_back(OdString::fromUtf8("DXF: a POLYLINE without vertices is not read"));
        pe.entity = nullptr;
      }
    }
    // i already stands behind the vertices, so the ending that sets it to end must not run.
    return pe;
  } else if (type == "SPLINE") {
    // Made first: the common groups (layer, colour, visibility) go onto it as they come.
    OdDbPolylinePtr e = OdDbPolyline::createObject();
    pe.entity = e;
    OdInt64 flags = 0, degree = 3;
    Xyz n;
    std::vector<double> knots, weights;
    // Both start with one spare element, so that back() is valid even if a y or z comes before the
    // first x. It is removed after the loop.
    std::vector<Xyz> control(1), fit(1);
    each([&](const OdDxfPair& p) {
      if (takeXyz(p, 210, n)) return;
      switch (p.code) {
        case 70: flags = OdDxfInput::integer(p); break;
        case 71: degree = OdDxfInput::integer(p); break;
        case 40: knots.push_back(OdDxfInput::real(p)); break;
        case 41: weights.push_back(OdDxfInput::real(p)); break;
        // An x opens a new point, and the fall through stores it; the y and z that follow go to
        // the same point.
        case 10: control.emplace_back(); [[fallthrough]];
        case 20:
        case 30: takeXyz(p, 10, control.back()); break;
        case 11: fit.emplace_back(); [[fallthrough]];
        case 21:
        case 31: takeXyz(p, 11, fit.back()); break;
        default: break;
      }
    });
    control.erase(control.begin());
    fit.erase(fit.begin());
    std::vector<OdGePoint3d> cps, fits;
    for (const Xyz& c : control) cps.push_back(c.point());
    for (const Xyz& f : fit) fits.push_back(f.point());
    bool exact = false;
    std::vector<OdGePoint3d> points = sampleSpline(degree, knots, cps, weights, exact);
    // Fit points lie on the curve, so they stand in when control points and knots give nothing.
    // exact is then false, and the result is reported as an approximation.
    if (points.empty()) points = fits;
    // A closed curve ends where it starts: the polyline closes itself instead.
    const bool closed = (flags & 1) != 0 && points.size() > 2 && points.front().isEqualTo(points.back());
    // A closed curve of 33 samples becomes 32 vertices; keeping the last would leave an edge of no
    // length.
    if (closed) points.pop_back();
    // The count is tested first, after the closing point has gone, so a single point does not
    // reach the polyline.
    if (points.size() < 2 || !flattenInto(e, points, normalOf(n), warnings, "spline")) {
      warnings.push_back(OdString::fromUtf8("DXF: a SPLINE without usable control or fit points is not read"));
      pe.entity = nullptr;
    } else {
      e->setClosed(closed);
      if (!exact) warnings.push_back(OdString::fromUtf8("DXF: a SPLINE is read as a polyline approximating it"));
    }
  } else if (type == "HELIX") {
    // The helix's own groups, not the spline that approximates it.
    OdDbHelixPtr e = OdDbHelix::createObject();
    pe.entity = e;
    Xyz base, start, axis;
    // The negative start value stands for a radius that was not given, since 0 is valid and makes
    // a cone.
    double radius = -1.0, turns = 1.0, turnHeight = 0.0;
    OdInt64 handedness = 1;
    each([&](const OdDxfPair& p) {
      // The spline data comes before this marker and uses the same codes, such as 10 and 40, with
      // other meanings.
      if (subclass != "AcDbHelix") return;
      if (takeXyz(p, 10, base) || takeXyz(p, 11, start) || takeXyz(p, 12, axis)) return;
      switch (p.code) {
        case 40: radius = OdDxfInput::real(p); break;
        case 41: turns = OdDxfInput::real(p); break;
        case 42: turnHeight = OdDxfInput::real(p); break;
        case 290: handedness = OdDxfInput::integer(p); break;
        default: break;
      }
    });
    const bool finite = std::isfinite(radius) && std::isfinite(turns) && std::isfinite(turnHeight) &&
                        odents::isFinite(base.point()) && odents::isFinite(start.point());
    // The axis is set only when the numbers are finite, and setAxisVector can still refuse it; in
    // each case the helix is dropped with a warning.
    if (!axis.set || !finite || e->setAxisVector(axis.vector()) != eOk) {
      warnings.push_back(OdString::fromUtf8("DXF: a HELIX without a usable axis is not read"));
      pe.entity = nullptr;
    } else {
      e->setAxisPoint(base.point());
      e->setStartPoint(start.point());  // the base radius is the start point's distance
      // Must follow the start point, which determines baseRadius. Without a radius of its own, the
      // helix gets equal radii at both ends.
      e->setTopRadius(radius >= 0.0 ? radius : e->baseRadius());
      e->setTurns(turns);
      e->setTurnHeight(turnHeight);
      e->setTwist(handedness != 0);  // right-handed: counter-clockwise as it rises
    }
  } else if (type == "MTEXT") {
    OdDbMTextPtr e = OdDbMText::createObject();
    pe.entity = e;
    Xyz at, n, dir;
    // Long contents are split: the leading pieces come in groups 3 and the rest in group 1. They
    // are joined after the loop, with group 1 last wherever it stood.
    std::u16string pieces, last;
    double height = 0.0, width = 0.0, spacing = 1.0, rotation = 0.0;
    OdInt64 attachment = OdDbMText::kTopLeft;
    each([&](const OdDxfPair& p) {
      if (takeXyz(p, 10, at) || takeXyz(p, 210, n) || takeXyz(p, 11, dir)) return;
      switch (p.code) {
        case 1: last = OdDxfInput::text(p).c_str(); break;
        case 3: pieces += OdDxfInput::text(p).c_str(); break;
        case 7: pe.textStyle = OdDxfInput::text(p); break;
        case 40: height = OdDxfInput::real(p); break;
        case 41: width = OdDxfInput::real(p); break;
        case 44: spacing = OdDxfInput::real(p); break;
        case 50: rotation = degToRad(OdDxfInput::real(p)); break;
        case 71: attachment = OdDxfInput::integer(p); break;
        default: break;
      }
    });
    e->setNormal(normalOf(n));
    // The location is in world coordinates already, so it is not converted by the normal.
    e->setLocation(at.point());
    e->setContents(OdString((pieces + last).c_str()));
    if (height > 0.0) e->setTextHeight(height);
    if (width >= 0.0) e->setWidth(width);
    if (spacing > 0.0) e->setLineSpacingFactor(spacing);
    if (attachment >= 1 && attachment <= 9) e->setAttachment(static_cast<OdDbMText::AttachmentPoint>(attachment));
    // A direction vector takes precedence over the rotation, whichever came later in the record.
    if (dir.set) {
      e->setDirection(dir.vector());
    } else {
      e->setRotation(rotation);
    }
  } else if (type == "HATCH") {
    OdDbHatchPtr e = OdDbHatch::createObject();
    pe.entity = e;
    Xyz elevation, n;
    OdString pattern = u"SOLID";
    double scale = 1.0, angle = 0.0;
    OdInt64 style = 0, patternType = 1;
    // Uses a loop of its own, because the boundary parser has to move k over many groups at once.
    for (; k < end; ++k) {
      const OdDxfPair& p = in.at(k);
      if (p.code == 100 || p.code == 102 || p.code >= 1000) continue;
      if (takeCommon(p, pe, e) || takeXyz(p, 10, elevation) || takeXyz(p, 210, n)) continue;
      switch (p.code) {
        case 2: pattern = OdDxfInput::text(p); break;
        case 91: {
          std::size_t at = k;
          HatchParser parser(in, at, end, warnings);
          const OdInt64 numLoops = OdDxfInput::integer(p);
          // Allows at least four groups for each loop, counted from this pair on: 12 groups admit
          // 3 loops. It stops an absurd count before any loop is read.
          if (numLoops < 0 || numLoops * 4 > static_cast<OdInt64>(end - k)) OdDxfInput::fail(p, "a count beyond the data");
          // The parser holds a reference to this index, so the step past the count moves the
          // parser as well.
          ++at;
          parser.loops(e, numLoops);
          // One less, because the for loop adds one: when the parser stops at 75, k becomes 74 and
          // the next group read is 75.
          k = at - 1;
          break;
        }
        case 75: style = OdDxfInput::integer(p); break;
        case 76: patternType = OdDxfInput::integer(p); break;
        case 52: angle = degToRad(OdDxfInput::real(p)); break;
        case 41: scale = OdDxfInput::real(p); break;
        default: break;  // pattern lines, seeds, gradient: the named pattern is redrawn from its name
      }
    }
    e->setNormal(normalOf(n));
    // Only the z is used. Seed points later in the record reuse codes 10 and 20 and overwrite x
    // and y, but they have no z.
    e->setElevation(elevation.v[2]);
    e->setPattern(patternType >= 0 && patternType <= 2 ? static_cast<OdDbHatch::HatchPatternType>(patternType)
                                                       : OdDbHatch::kPreDefined,
                  pattern.isEmpty() ? OdString(u"SOLID") : pattern);
    if (scale > 0.0) e->setPatternScale(scale);
    e->setPatternAngle(angle);
    e->setHatchStyle(style >= 0 && style <= 2 ? static_cast<OdDbHatch::HatchStyle>(style) : OdDbHatch::kNormal);
    e->setAssociative(false);  // the boundary objects are not kept as such
    // Comes last, since the pattern lines depend on the loops, pattern, scale and angle set above.
    // A solid fill has no lines to compute.
    if (!e->isSolidFill() && e->evaluateHatch() != eOk)
      warnings.push_back(OdString::fromUtf8("DXF: the pattern \"" + pattern.toUtf8() + "\" is drawn without lines"));
  } else if (type == "VIEWPORT") {
    OdDbViewportPtr e = OdDbViewport::createObject();
    pe.entity = e;
    Xyz center, viewCenter, direction, target;
    double width = 0.0, height = 0.0, viewHeight = 1.0, twist = 0.0;
    OdInt64 status = 1, number = 0;
    each([&](const OdDxfPair& p) {
      if (takeXyz(p, 10, center) || takeXyz(p, 12, viewCenter) || takeXyz(p, 16, direction) || takeXyz(p, 17, target))
        return;
      switch (p.code) {
        case 40: width = OdDxfInput::real(p); break;
        case 41: height = OdDxfInput::real(p); break;
        case 45: viewHeight = OdDxfInput::real(p); break;
        case 51: twist = degToRad(OdDxfInput::real(p)); break;
        case 68: status = OdDxfInput::integer(p); break;
        case 69: number = OdDxfInput::integer(p); break;
        default: break;
      }
    });
    e->setCenterPoint(center.point());
    // A missing size stays 0; a size the setters refuse fails the record.
    if (e->setWidth(width) != eOk || e->setHeight(height) != eOk) OdDxfInput::fail(in.at(i), "a viewport of negative size");
    e->setViewCenter(OdGePoint2d(viewCenter.v[0], viewCenter.v[1]));
    if (viewHeight > 0.0) e->setViewHeight(viewHeight);
    if (direction.set && e->setViewDirection(direction.vector()) != eOk)
      warnings.push_back(OdString::fromUtf8("DXF: a viewport without a view direction looks from above"));
    e->setViewTarget(target.point());
    e->setTwistAngle(twist);
    if (status == 0) e->setOff();
    // Checked before the cast to 16 bits, which would wrap 65537 to 1.
    if (number < 0 || number > 32767) OdDxfInput::fail(in.at(i), "a viewport number out of range");
    e->setNumber(static_cast<OdInt16>(number));
  } else if (type == "IMAGE") {
    OdDbRasterImagePtr e = OdDbRasterImage::createObject();
    pe.entity = e;
    ParsedImage img;
    Xyz origin, u, v, size;
    OdInt64 flags = OdDbRasterImage::kShow, clipping = 0, clipType = 0, brightness = 50, contrast = 50, fade = 0;
    OdGePoint2dArray clip;
    double clipX = 0.0;
    bool clipXSet = false;
    OdInt64 clipCount = -1;
    each([&](const OdDxfPair& p) {
      if (takeXyz(p, 10, origin) || takeXyz(p, 11, u) || takeXyz(p, 12, v) || takeXyz(p, 13, size)) return;
      switch (p.code) {
        case 340: img.defHandle = OdDxfInput::handle(p); break;
        case 70: flags = OdDxfInput::integer(p); break;
        case 280: clipping = OdDxfInput::integer(p); break;
        case 281: brightness = OdDxfInput::integer(p); break;
        case 282: contrast = OdDxfInput::integer(p); break;
        case 283: fade = OdDxfInput::integer(p); break;
        case 71: clipType = OdDxfInput::integer(p); break;
        case 91:
          clipCount = OdDxfInput::integer(p);
          // Each vertex takes two groups: a count beyond what is left is damage.
          if (clipCount < 0 || clipCount * 2 > static_cast<OdInt64>(end - k)) OdDxfInput::fail(p, "a count beyond the data");
          break;
        case 14: clipX = OdDxfInput::real(p); clipXSet = true; break;
        case 24:
          // A y needs the x before it. The flag is cleared after each vertex, so two y values in a
          // row fail and do not share an x.
          if (!clipXSet) OdDxfInput::fail(p, "a clip vertex without its x");
          // The format counts pixels from the centre of the top-left one; the entity from its corner.
          clip.append(OdGePoint2d(clipX + 0.5, OdDxfInput::real(p) + 0.5));
          clipXSet = false;
          break;
        default: break;
      }
    });
    img.origin = origin.point();
    // An absent pixel vector leaves the default of ParsedImage in place.
    img.uPixel = u.set ? u.vector() : img.uPixel;
    img.vPixel = v.set ? v.vector() : img.vPixel;
    img.size = OdGeVector2d(size.v[0], size.v[1]);
    // The definition is only named by its handle here, so the placement goes along in pe for
    // whoever resolves it.
    pe.image = img;
    for (auto opt : {OdDbRasterImage::kShow, OdDbRasterImage::kShowUnAligned, OdDbRasterImage::kTransparent})
      e->setDisplayOpt(opt, (flags & opt) != 0);
    // Clamped first, so that the cast to 8 bits keeps the value: 130 becomes 100.
    if (e->setBrightness(static_cast<OdInt8>(std::clamp<OdInt64>(brightness, 0, 100))) != eOk ||
        e->setContrast(static_cast<OdInt8>(std::clamp<OdInt64>(contrast, 0, 100))) != eOk ||
        e->setFade(static_cast<OdInt8>(std::clamp<OdInt64>(fade, 0, 100))) != eOk) {
      OdDxfInput::fail(in.at(i), "image display values out of range");
    }
    // A polygon's closing vertex repeats its first; the entity closes polygons itself.
    if (clipType == OdDbRasterImage::kPoly && clip.size() > 3 && clip[0].isEqualTo(clip[clip.size() - 1]))
      clip.removeLast();
    // Clipping is on when either group 280 or the clip bit of the display flags says so.
    const bool clipOn = clipping != 0 || (flags & OdDbRasterImage::kClip) != 0;
    if ((clipType == OdDbRasterImage::kRect || clipType == OdDbRasterImage::kPoly) && !clip.isEmpty()) {
      // Compares after the half-pixel shift: for an image 640 by 480, the stored corners
      // (-0.5,-0.5) and (639.5,479.5) have become (0,0) and (640,480).
      const bool wholeImage = clipType == OdDbRasterImage::kRect && clip.size() == 2 && clip[0].isEqualTo(OdGePoint2d(0, 0)) &&
                              clip[1].isEqualTo(OdGePoint2d(img.size.x, img.size.y));
      // The whole image as its own boundary, unclipped, is what a writer puts for no boundary.
      if (!(wholeImage && !clipOn) &&
          e->setClipBoundary(static_cast<OdDbRasterImage::ClipBoundaryType>(clipType), clip) != eOk) {
        warnings.push_back(OdString::fromUtf8("DXF: an image clip boundary that cannot be read was left out"));
      }
    }
    // Must follow the boundary: without one that was accepted, clipping stays off whatever the
    // file says.
    e->setClipped(clipOn && e->clipBoundaryType() != OdDbRasterImage::kInvalid);
  } else if (type == "DIMENSION") {
    // Passes takeCommon along, since the dimension reader walks the groups itself and creates the
    // entity on its own.
    parseDimension(in, k, end, pe, warnings, takeCommon);
  } else if (parseLegendEntity(in, i + 1, end, type, pe,
                               [&](const OdDxfPair& p) {
                                 // Does for the legend reader what each does for the others: takes
                                 // the handle and the common groups, and returns true when the
                                 // pair is used up.
                                 if (p.code == 5) pe.handle = OdDxfInput::handle(p);
                                 return p.code == 5 || takeCommon(p, pe, pe.entity);
                               },
                               warnings)) {
  } else {
    // Any type left over gives a warning and a null entity, and reading goes on with the next
    // record.
    warnings.push_back(OdString::fromUtf8("DXF: entity " + type + " is not read"));
  }
  i = end;
  return pe;
}

}  // namespace oddxf
