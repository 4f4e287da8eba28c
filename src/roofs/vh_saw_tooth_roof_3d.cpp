// The saw-tooth roof in 3D, standing on its host slope: every plan point is lifted onto a surface
// of the slope along the vertical and raised from there. The outer faces of the teeth (extents,
// shadows), the windows' outer rectangles (bridge bands) and the shells of the 3D view by part,
// with the faces' thickness, the openings through the slope and the windows' reveals.
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "structures/vh_str_trasp.h"

// Returns eight corners per window of one face in one tooth, the inner rectangle and the outer
// one, all raised from the host's top surface. The list is empty when windowsBuilt refuses the
// face or when a single corner cannot be lifted. The caller passes the tooth's plan shift as step,
// so the same formulas serve every tooth. Minus and plus in the corner names are the sides along
// the perpendicular.
std::vector<VhSawToothRoofObj::WindowCorners> VhSawToothRoofObj::windowCorners(const GeomData& g, int face,
                                                                               const OdGePlane& top,
                                                                               const OdGeVector2d& step) const {
  const bool first = face == 1;
  const vhSawToothFaceParams& f = first ? params_.face1 : params_.face2;
  // Clear length between the two end walls. The windows are spread over this and not over the
  // outer length of the tooth.
  const double lin = 2.0 * g.halfLength - g.endThickness1 - g.endThickness2;
  std::vector<WindowCorners> out;
  if (!windowsBuilt(f, lin)) return out;
  const OdGeVector2d& d = g.direction;
  const OdGeVector2d& p = g.perpendicular;
  const int n = f.windowCount;
  // n windows leave n + 1 equal intervals between centres and walls: with lin = 9 and two windows
  // the spacing is 3, and the centres lie 3 and 6 from the start corner.
  const double spacing = lin / (n + 1), w = f.windowWidth, h = f.windowHeight;
  const double q1 = g.innerRun1, q2 = g.innerRun2;
  // Along d from the window's centre to its bottom edge, the heights of its bottom and top above
  // the top surface, and the step from the inner rectangle to the outer one.
  double toBottom, zb, zt, dz;
  OdGeVector2d outward;
  OdGePoint2d start;
  if (first) {
    // Half the window's height as seen in plan, since the height is measured along the pitch. For
    // h = 2 at 60 degrees e is 0.5.
    const double e = g.cos1 * h / 2.0;
    // The direction runs from face 1 towards face 2, so the lower edge of a window in face 1 lies
    // against it and that of a window in face 2 along it. That is why the two branches have
    // opposite signs.
    toBottom = -e;
    if (g.profileType == 0) {
      // Profile 0 treats face 1 as upright: the window is centred on half the inner ridge height,
      // so a ridge of 3 and a window of 1 give 1 to 2, and the wall thickness is a purely
      // horizontal step.
      zb = g.innerRidgeHeight / 2.0 - h / 2.0;
      zt = zb + h;
      outward = -d * g.thickness1;
      dz = 0.0;
    } else {
      // On a pitched face the height is the run from the inner eave times the tangent. With q1 =
      // 4, 60 degrees and e = 0.5 the window reaches from 1.5 * 1.732 = 2.60 to 2.5 * 1.732 =
      // 4.33.
      zb = (q1 / 2.0 - e) * g.tan1;
      zt = (q1 / 2.0 + e) * g.tan1;
      // Together with dz this is the thickness taken at right angles to the face: 0.2 at 30
      // degrees goes 0.1 outwards and 0.173 up.
      outward = -d * (g.thickness1 * g.sin1);
      dz = g.thickness1 * g.cos1;
    }
    start = g.innerCorner1 + d * (q1 / 2.0) + step;
  } else {
    const double e = g.cos2 * h / 2.0;
    toBottom = e;
    if (g.profileType == 1) {
      // Profile 1 has the upright face on side 2, so the ridge height comes from the pitch of face
      // 1 and the window is centred on half of it.
      zb = g.tan1 * q1 / 2.0 - h / 2.0;
      zt = zb + h;
    } else {
      zb = (q2 / 2.0 - e) * g.tan2;
      zt = (q2 / 2.0 + e) * g.tan2;
    }
    outward = d * (g.thickness2 * g.sin2);
    dz = g.thickness2 * g.cos2;
    start = g.innerCorner2 - d * (q2 / 2.0) + step;
  }
  // The height is added above the surface point under that same plan point, so on a pitched host
  // the rectangle follows the slope instead of staying level.
  const auto at = [&](const OdGePoint2d& q, double z, OdGePoint3d& out3) {
    if (!lift(top, q, out3)) return false;
    out3 = up(out3, z);
    return true;
  };
  out.reserve(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const OdGePoint2d c = start + p * ((j + 1) * spacing);
    const OdGePoint2d bm = c + d * toBottom - p * (w / 2.0), bp = c + d * toBottom + p * (w / 2.0);
    const OdGePoint2d tm = c - d * toBottom - p * (w / 2.0), tp = c - d * toBottom + p * (w / 2.0);
    WindowCorners k;
    // One failed lift drops the whole list, including the windows already finished, so a caller
    // never gets part of a row.
    if (!at(bm, zb, k.innerBottomMinus) || !at(bp, zb, k.innerBottomPlus) || !at(tm, zt, k.innerTopMinus) ||
        !at(tp, zt, k.innerTopPlus) || !at(bm + outward, zb + dz, k.outerBottomMinus) ||
        !at(bp + outward, zb + dz, k.outerBottomPlus) || !at(tm + outward, zt + dz, k.outerTopMinus) ||
        !at(tp + outward, zt + dz, k.outerTopPlus))
      return {};
    out.push_back(k);
  }
  return out;
}

// Puts the four outer corners of a tooth on the given surface and the two ridge ends above it. On
// false the tooth may be half filled and must not be used, which is why the callers return an
// empty result.
bool VhSawToothRoofObj::liftOuterTooth(const GeomData& g, const OdGeVector2d& e, const OdGePlane& top,
                                       OuterTooth& t) {
  if (!lift(top, g.outerCorner0 + e, t.P0) || !lift(top, g.outerCorner1 + e, t.P1) ||
      !lift(top, g.outerCorner2 + e, t.P2) || !lift(top, g.outerCorner3 + e, t.P3) || !lift(top, g.ridge0 + e, t.R0) ||
      !lift(top, g.ridge1 + e, t.R1))
    return false;
  // Both ridge ends rise by the same amount from their own surface points, so the ridge keeps
  // whatever fall the host has along it.
  t.R0 = up(t.R0, g.ridgeHeight);
  t.R1 = up(t.R1, g.ridgeHeight);
  return true;
}

VhSawToothRoofObj::FacePolygons VhSawToothRoofObj::getFacePolygons3d() const {
  assertReadEnabled();
  FacePolygons out;
  GeomPtr geom;
  OdGePlane bottom, top;
  if (!hostPlanes(false, geom, bottom, top)) return out;
  const GeomData& g = *geom;
  for (int i = 0; i < g.toothCount; ++i) {
    OuterTooth t;
    if (!liftOuterTooth(g, g.toothStep(i), top, t)) return {};
    // Order: face 1, face 2, end 1, end 2. Each edge that two polygons share is run through in
    // opposite directions, which keeps all four facing the same side; a changed vertex order would
    // turn one of them over. The underside is left open.
    out.push_back({{t.P0, t.P1, t.R1, t.R0}, {t.P2, t.P3, t.R0, t.R1}, {t.P1, t.P2, t.R1}, {t.P3, t.P0, t.R0}});
  }
  return out;
}

VhSawToothRoofObj::WindowPolygons VhSawToothRoofObj::getWindowPolygons3d(OpeningEdgeRanges& face1Edges,
                                                                         OpeningEdgeRanges& face2Edges) const {
  assertReadEnabled();
  WindowPolygons out;
  GeomPtr geom;
  OdGePlane bottom, top;
  if (!hostPlanes(true, geom, bottom, top)) return out;
  const GeomData& g = *geom;
  for (int i = 0; i < g.toothCount; ++i) {
    const OdGeVector2d e = g.toothStep(i);
    // A tooth gets its entry and both window keys even when it has no windows, so the index in the
    // result stays the tooth's number.
    auto& tooth = out.emplace_back();
    auto& first = tooth[kWindows1];
    auto& second = tooth[kWindows2];
    // Face 1 starts at the plus side and face 2 at the minus side, because the faces look in
    // opposite directions. Both orders still begin with the bottom edge, which the edge ranges set
    // after the loop rely on.
    for (const WindowCorners& k : windowCorners(g, 1, top, e))
      first.push_back({k.outerBottomPlus, k.outerBottomMinus, k.outerTopMinus, k.outerTopPlus});
    for (const WindowCorners& k : windowCorners(g, 2, top, e))
      second.push_back({k.outerBottomMinus, k.outerBottomPlus, k.outerTopPlus, k.outerTopMinus});
  }
  // Edge 0 (first to second corner) is every rectangle's bottom, edge 2 its top.
  face1Edges = face2Edges = OpeningEdgeRanges{0, 0, 2, 2};
  return out;
}

VhSawToothRoofObj::SawToothShells VhSawToothRoofObj::buildShells() const {
  assertReadEnabled();
  SawToothShells out;
  GeomPtr geom;
  OdGePlane bottom, top;
  if (!hostPlanes(true, geom, bottom, top)) return out;
  const GeomData& g = *geom;
  for (int i = 0; i < g.toothCount; ++i) {
    const OdGeVector2d e = g.toothStep(i);
    OuterTooth t;
    OdGePoint3d Q0t, Q1t, Q2t, Q3t, Q0b, Q1b, Q2b, Q3b, S0, S1;
    // The inner corners are lifted onto both surfaces of the host, since the inner faces run down
    // through its thickness. Any failure empties the result for all teeth.
    if (!liftOuterTooth(g, e, top, t) || !lift(top, g.innerCorner0 + e, Q0t) || !lift(top, g.innerCorner1 + e, Q1t) ||
        !lift(top, g.innerCorner2 + e, Q2t) || !lift(top, g.innerCorner3 + e, Q3t) ||
        !lift(bottom, g.innerCorner0 + e, Q0b) || !lift(bottom, g.innerCorner1 + e, Q1b) ||
        !lift(bottom, g.innerCorner2 + e, Q2b) || !lift(bottom, g.innerCorner3 + e, Q3b) ||
        !lift(top, g.innerRidge0 + e, S0) || !lift(top, g.innerRidge1 + e, S1))
      return SawToothShells{};
    const OdGePoint3d &P0 = t.P0, &P1 = t.P1, &P2 = t.P2, &P3 = t.P3, &R0 = t.R0, &R1 = t.R1;
    S0 = up(S0, g.innerRidgeHeight);
    S1 = up(S1, g.innerRidgeHeight);
    ShellCollector face1Outer, face1Inner, face2Outer, face2Inner, end1Outer, end1Inner, end2Outer, end2Inner;
    face1Outer.face({P0, P1, R1, R0});
    // The inner side of a face takes two polygons, the lining of the opening through the slope and
    // the face above it, because a pitched face bends away at the top surface. The one with the
    // windows is added last, directly before its window rectangles.
    face1Inner.face({Q0b, Q1b, Q1t, Q0t});
    face1Inner.face({Q0t, Q1t, S1, S0});
    face2Outer.face({P2, P3, R0, R1});
    face2Inner.face({Q2b, Q3b, Q3t, Q2t});
    face2Inner.face({Q2t, Q3t, S0, S1});
    end1Outer.face({P2, R1, P1});
    // An end stands upright all the way, so its lining and its gable fit in one pentagon.
    end1Inner.face({Q2b, Q2t, S1, Q1t, Q1b});
    end2Outer.face({P0, R0, P3});
    end2Inner.face({Q0b, Q0t, S0, Q3t, Q3b});
    for (int face = 1; face <= 2; ++face) {
      ShellCollector& outer = face == 1 ? face1Outer : face2Outer;
      ShellCollector& inner = face == 1 ? face1Inner : face2Inner;
      for (const WindowCorners& k : windowCorners(g, face, top, e)) {
        const OdGePoint3d &OBm = k.outerBottomMinus, &OBp = k.outerBottomPlus, &OTm = k.outerTopMinus,
                          &OTp = k.outerTopPlus, &IBm = k.innerBottomMinus, &IBp = k.innerBottomPlus,
                          &ITm = k.innerTopMinus, &ITp = k.innerTopPlus;
        outer.face({OBm, OBp, OTp, OTm}, true);
        inner.face({IBm, IBp, ITp, ITm}, true);
        ShellCollector window;
        // The glass faces out of its face on either side.
        if (face == 1)
          window.face({OTm, OTp, OBp, OBm});
        else
          window.face({OBm, OBp, OTp, OTm});
        // Four reveals join the outer rectangle to the inner one: minus side, plus side, bottom
        // and top. Each window becomes a shell of its own with five faces.
        window.face({OTm, ITm, IBm, OBm});
        window.face({OTp, ITp, IBp, OBp});
        window.face({IBm, IBp, OBp, OBm});
        window.face({ITm, ITp, OTp, OTm});
        out[face == 1 ? kWindows1 : kWindows2].push_back(std::move(window.shell));
      }
    }
    // Runs after the window loop because the shells are moved out here and the window rectangles
    // had to be added first. Each part receives an outer and an inner shell per tooth, so three
    // teeth give six shells per part.
    for (const auto& [part, shell] :
         {std::pair{kFace1, &face1Outer}, {kFace1, &face1Inner}, {kFace2, &face2Outer}, {kFace2, &face2Inner},
          {kEnd1, &end1Outer}, {kEnd1, &end1Inner}, {kEnd2, &end2Outer}, {kEnd2, &end2Inner}})
      out[part].push_back(std::move(shell->shell));
  }
  return out;
}
