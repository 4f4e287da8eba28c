#include "views/vh_view_cube.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiVertexData.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdGsView.h"
#include "views/view_tolerances.h"
#include "views/vh_view_3d.h"

namespace {

// The six faces: outward normal and in-plane axes u, v with u × v = normal.
struct Face {
  OdGeVector3d n, u, v;
};
const OdGeVector3d X = OdGeVector3d::kXAxis, Y = OdGeVector3d::kYAxis, Z = OdGeVector3d::kZAxis;
enum FaceIndex { kTop, kBottom, kSouth, kNorth, kWest, kEast };
const Face kFaces[6] = {{Z, X, Y}, {-Z, Y, X}, {-Y, X, Z}, {Y, Z, X}, {-X, Z, Y}, {X, Y, Z}};

// The faces each region lies on, in the order of its quads; a quad on face i reaches toward the
// other faces of its region.
struct RegionFaces {
  int count;
  int faces[3];
};
const RegionFaces kRegionFaces[VhViewCube::kRegionCount] = {
    {1, {kTop}},           {1, {kBottom}},        {1, {kSouth}},         {1, {kNorth}},
    {1, {kWest}},          {1, {kEast}},          {2, {kTop, kNorth}},   {2, {kTop, kSouth}},
    {2, {kTop, kEast}},    {2, {kTop, kWest}},    {2, {kBottom, kNorth}}, {2, {kBottom, kSouth}},
    {2, {kBottom, kEast}}, {2, {kBottom, kWest}}, {2, {kNorth, kEast}},  {2, {kNorth, kWest}},
    {2, {kSouth, kEast}},  {2, {kSouth, kWest}},  {3, {kTop, kNorth, kEast}}, {3, {kTop, kNorth, kWest}},
    {3, {kTop, kSouth, kEast}}, {3, {kTop, kSouth, kWest}}, {3, {kBottom, kNorth, kEast}},
    {3, {kBottom, kNorth, kWest}}, {3, {kBottom, kSouth, kEast}}, {3, {kBottom, kSouth, kWest}}};

const double kPositions[VhViewCube::kRegionCount][3] = {
    {0, 0, 1},  {0, 0, -1},  {0, -1, 0},  {0, 1, 0},  {-1, 0, 0}, {1, 0, 0},   {0, 1, 1},    {0, -1, 1},  {1, 0, 1},
    {-1, 0, 1}, {0, 1, -1},  {0, -1, -1}, {1, 0, -1}, {-1, 0, -1}, {1, 1, 0},  {-1, 1, 0},   {1, -1, 0},  {-1, -1, 0},
    {1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1}, {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
const double kUps[VhViewCube::kRegionCount][3] = {
    {0, 1, 0},     {0, 1, 0},      {0, 0, 1},     {0, 0, 1},      {0, 0, 1},    {0, 0, 1},     {0, -1, 0},
    {0, 1, 0},     {-1, 0, 0},     {1, 0, 0},     {0, 1, 0},      {0, -1, 0},   {1, 0, 0},     {-1, 0, 0},
    {0, 0, 1},     {0, 0, 1},      {0, 0, 1},     {0, 0, 1},      {-0.5, -0.5, 1}, {0.5, -0.5, 1}, {-0.5, 0.5, 1},
    {0.5, 0.5, 1}, {0.5, 0.5, 1},  {-0.5, 0.5, 1}, {0.5, -0.5, 1}, {-0.5, -0.5, 1}};

// The quad on face f reaching toward the faces `toward` (an in-plane coordinate along a face's
// normal spans [b, a] on its side); the other coordinates span [-b, b].
VhViewCube::Quad makeQuad(const OdGePoint3d& c, double a, double b, int f, const int* toward, int n) {
  const Face& face = kFaces[f];
  double s0 = -b, s1 = b, t0 = -b, t1 = b;
  for (int i = 0; i < n; ++i) {
    const OdGeVector3d& d = kFaces[toward[i]].n;
    const double du = d.dotProduct(face.u), dv = d.dotProduct(face.v);
    if (du > 0.5) s0 = b, s1 = a;
    else if (du < -0.5) s0 = -a, s1 = -b;
    if (dv > 0.5) t0 = b, t1 = a;
    else if (dv < -0.5) t0 = -a, t1 = -b;
  }
  const OdGePoint3d o = c + a * face.n;
  auto at = [&](double s, double t) { return o + s * face.u + t * face.v; };
  // Counter-clockwise from outside is (s0,t0), (s1,t0), (s1,t1), (s0,t1); stored the other way.
  VhViewCube::Quad q;
  q.corners[0] = at(s0, t0);
  q.corners[1] = at(s0, t1);
  q.corners[2] = at(s1, t1);
  q.corners[3] = at(s1, t0);
  q.normal = face.n;
  return q;
}

// The ray parameter where the ray crosses the triangle (edges included, either side); none when
// it runs parallel to the triangle's plane, misses it or crosses behind the origin.
bool rayHitsTriangle(const OdGePoint3d& origin, const OdGeVector3d& dir, const OdGePoint3d& p0,
                     const OdGePoint3d& p1, const OdGePoint3d& p2, double& t) {
  const OdGeVector3d e1 = p1 - p0, e2 = p2 - p0;
  const OdGeVector3d h = dir.crossProduct(e2);
  const double det = e1.dotProduct(h);
  const double scale = e1.length() * e2.length() * dir.length();
  if (!(scale > 0.0) || std::fabs(det) <= 1e-12 * scale) return false;
  const double inv = 1.0 / det;
  const OdGeVector3d s = origin - p0;
  const double u = inv * s.dotProduct(h);
  constexpr double kEdge = 1e-9;  // barycentric slack: a point on an edge counts as inside
  if (u < -kEdge || u > 1.0 + kEdge) return false;
  const OdGeVector3d q = s.crossProduct(e1);
  const double v = inv * dir.dotProduct(q);
  if (v < -kEdge || u + v > 1.0 + kEdge) return false;
  t = inv * e2.dotProduct(q);
  return t >= 0.0;
}

}  // namespace

VhViewCube::VhViewCubeInternalData::VhViewCubeInternalData() {
  for (int r = 0; r < kRegionCount; ++r) regions[r].resize(kRegionFaces[r].count);
}

VhViewCube::VhViewCube(VhView3D* owner) : owner_(owner), data_(std::make_unique<VhViewCubeInternalData>()) {}

std::unique_ptr<VhViewCube> createViewCube(VhView3D* owner) { return std::make_unique<VhViewCube>(owner); }

OdGeVector3d VhViewCube::regionPosition(int r) {
  return OdGeVector3d(kPositions[r][0], kPositions[r][1], kPositions[r][2]);
}

OdGeVector3d VhViewCube::regionUp(int r) { return OdGeVector3d(kUps[r][0], kUps[r][1], kUps[r][2]).normal(); }

bool VhViewCube::updateGeometry(const OdGiViewportDraw& vd) const {
  const double d = overlayPixelDensity(vd);
  if (d > kVhOverlayMaxPixelDensity || d == 0.0 || !std::isfinite(d)) return false;
  VhViewCubeInternalData& data = *data_;
  data.worldPerPixel = 1.0 / d;
  OdGePoint2d ll, ur;
  vd.viewport().getViewportDcCorners(ll, ur);
  const double p = data.worldPerPixel;
  data.center = vd.viewport().getEyeToWorldTransform() *
                OdGePoint3d(ll.x + kCornerOffset * p, ll.y + kCornerOffset * p, 0.0);
  const double a = kHalfSide * p, b = kInnerHalfSide * p;
  for (int r = 0; r < kRegionCount; ++r) {
    const RegionFaces& rf = kRegionFaces[r];
    for (int i = 0; i < rf.count; ++i) {
      int toward[2];
      int n = 0;
      for (int j = 0; j < rf.count; ++j)
        if (j != i) toward[n++] = rf.faces[j];
      data.regions[r][i] = makeQuad(data.center, a, b, rf.faces[i], toward, n);
    }
  }
  return true;
}

void VhViewCube::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!isShown() || !updateGeometry(*vd)) return;
  const VhViewCubeInternalData& data = *data_;
  const double p = data.worldPerPixel;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  OdGiGeometry& geometry = vd->geometry();
  traits.setTrueColor(OdCmEntityColor(0, 0, 255));
  struct Label {
    const char16_t* text;
    OdGeVector3d n, t, d, u;
  };
  const Label labels[6] = {{u"T", Z, Z, X, Y},   {u"B", -Z, Z, X, Y},  {u"N", Y, Y, -X, Z},
                           {u"S", -Y, Y, -X, Z}, {u"W", -X, X, Y, Z}, {u"E", X, X, Y, Z}};
  for (const Label& l : labels) {
    const OdGePoint3d at = data.center + kHalfSide * p * l.n - kLetterOffset * p * l.d - kLetterOffset * p * l.u;
    geometry.text(at, l.t, l.d, kLetterHeight * p, 1.0, 0.0, OdString(l.text));
  }
  std::vector<OdGePoint3d> vertices;
  std::vector<OdGeVector3d> normals;
  std::vector<OdCmEntityColor> colors;
  std::vector<OdInt32> faces;
  for (int r = 0; r < kRegionCount; ++r) {
    const OdCmEntityColor color = r == data.hoveredRegion ? OdCmEntityColor(0, 255, 0) : OdCmEntityColor(200, 200, 200);
    for (const Quad& q : data.regions[r]) {
      const OdInt32 first = OdInt32(vertices.size());
      faces.push_back(4);
      for (int k = 3; k >= 0; --k) {
        faces.push_back(OdInt32(vertices.size()));
        vertices.push_back(q.corners[k]);
        normals.push_back(q.normal);
        colors.push_back(color);
      }
      (void)first;
    }
  }
  const std::vector<OdUInt8> visible(vertices.size(), kOdGiVisible);
  const std::vector<OdCmEntityColor> edgeColors(vertices.size(), OdCmEntityColor(0, 0, 255));
  OdGiVertexData vertexData;
  vertexData.setNormals(normals.data());
  vertexData.setTrueColors(colors.data());
  OdGiEdgeData edgeData;
  edgeData.setVisibility(visible.data());
  edgeData.setTrueColors(edgeColors.data());
  geometry.shell(OdInt32(vertices.size()), vertices.data(), OdInt32(faces.size()), faces.data(), &edgeData, nullptr,
                 &vertexData);
}

bool VhViewCube::hitTest(const OdGePoint3d& point, bool hoverOnly) {
  VhViewCubeInternalData& data = *data_;
  data.hoveredRegion = kNoRegion;
  OdGsView* view = gsView();
  if (view == nullptr) return false;
  const OdGeMatrix3d m = view->viewingMatrix();
  const OdGePoint3d e = m * point, k = m * data.center;
  const double h = std::max(kPickHalfSide * data.worldPerPixel, 0.001);
  const double tol = OdGeContext::gTol.equalPoint();
  if (std::fabs(e.x - k.x) > h + tol || std::fabs(e.y - k.y) > h + tol) return false;

  const OdGeMatrix3d toWorld = m.inverse();
  const OdGePoint3d position = view->position(), target = view->target();
  OdGePoint3d origin;
  OdGeVector3d dir;
  if (view->isPerspective()) {
    const double z = view->projectionMatrix()(2, 3);
    origin = position;
    dir = toWorld * OdGePoint3d(e.x, e.y, z) - position;
  } else {
    // A parallel view sees the whole line through the pixel: the ray starts far enough toward
    // the viewer (eye z grows toward the camera) that the cube lies ahead of it even where the
    // camera sits closer to the target than the cube is large.
    OdGeVector3d out = position - target;
    if (out.isZeroLength()) out = toWorld * OdGeVector3d::kZAxis;
    const double reach = std::max(out.length(), 4.0 * kHalfSide * data.worldPerPixel);
    const OdGePoint3d a = toWorld * OdGePoint3d(e.x, e.y, 0.0);
    origin = a + out.normal() * reach;
    dir = a - toWorld * OdGePoint3d(e.x, e.y, 1.0);
  }
  // Two regions meeting on the ray are at the same distance up to rounding: the lower one keeps
  // the hit unless a later one is nearer by more than that.
  const double tieTol = 1e-9;
  int hit = kNoRegion;
  double best = std::numeric_limits<double>::infinity();
  for (int r = 0; r < kRegionCount; ++r) {
    for (const Quad& q : data.regions[r]) {
      double t = 0.0;
      for (int tri = 0; tri < 2; ++tri) {
        const int i = tri * 2;
        if (rayHitsTriangle(origin, dir, q.corners[i], q.corners[(i + 1) % 4], q.corners[(i + 2) % 4], t) &&
            (hit == kNoRegion || t < best - tieTol * std::max(1.0, std::fabs(best)))) {
          best = t;
          hit = r;
        }
      }
    }
  }
  if (hit == kNoRegion) return false;
  data.hoveredRegion = hit;
  invalidate();
  if (!hoverOnly && owner_ != nullptr) owner_->setCamera(OdGePoint3d::kOrigin + regionPosition(hit), regionUp(hit));
  return true;
}
