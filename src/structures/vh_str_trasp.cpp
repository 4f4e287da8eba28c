/*
 * Answers the sizes of a window or curtain wall type and walks its opening outline. The overriding
 * upper and lower widths decide whether the type's own widths replace the caller's. The outline
 * starts at the bottom left, climbs through lower box, sill and main part, crosses the top and
 * comes down on the right, with one moving point carried from part to part. Each part must
 * therefore leave that point where the next begins. The first point is not repeated at the end.
 */
#include "structures/vh_str_trasp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/planar/vh_geometric.h"
#include "structures/structure_key.h"

namespace {

// Sizes of a window type differ from its reference when they are a millimetre apart or more; the
// slack keeps a millimetre typed by the host (1.201 against 1.2) a millimetre after rounding.
constexpr double kSizeStep = 0.001;
constexpr double kSizeRoundingSlack = 1e-9;
// The smallest length a frame part takes.
constexpr double kMinPart = 0.001;
// Steps of the round and arched outlines: π/32.
constexpr double kArcStep = 0.09817477042468103;
// 63 steps of π/32 stop one step short of a full turn, so the circle's starting point is not
// appended twice; 32 steps make exactly half a turn.
constexpr int kRoundSteps = 63;
constexpr int kHalfCircleSteps = 32;

bool differs(double a, double b) { return std::abs(a - b) >= kSizeStep - kSizeRoundingSlack; }

// Collinear runs collapse into one segment: a point that carries on in the direction of the last
// segment replaces its end.
class OutlineWalk {
public:
  explicit OutlineWalk(OdGePoint3dArray& out) : out_(out) {}
  // Heights 0, 1 and then 3 on one vertical leave just 0 and 3. Points already in the caller's
  // array take part in the test. A repeated point has no direction, so it is appended rather than
  // compared.
  void append(const OdGePoint3d& p) {
    const auto n = out_.size();
    if (n >= 2) {
      const OdGeVector3d last = out_[n - 1] - out_[n - 2];
      const OdGeVector3d next = p - out_[n - 1];
      if (last.length() > 0 && next.length() > 0 &&
          last.normal().isCodirectionalTo(next.normal(), VhGeometric::zero_MmTol)) {
        out_[n - 1] = p;
        return;
      }
    }
    out_.append(p);
  }

private:
  OdGePoint3dArray& out_;
};

}  // namespace

// A size that is not set is passed over, since its width of 0 would otherwise count as a
// difference.
bool VhStrTrasp::overridesSize() const {
  if (kind == kVhStrCurtainWall) return false;
  if (upperSizeSet > 0 && differs(upperWidth, referenceWidth)) return true;
  if (lowerSizeSet > 0) return differs(lowerWidth, referenceWidth);
  return false;
}

// Once a size overrides, the caller's width no longer matters: the widest part wins. With
// reference 1.2 and a set upper width of 1.5 the answer is 1.5, whatever was asked.
double VhStrTrasp::scaledWidth(double width) const {
  if (kind == kVhStrCurtainWall || !overridesSize()) return width;
  const double a = upperSizeSet > 0 ? upperWidth : 0.0;
  const double b = lowerSizeSet > 0 ? lowerWidth : 0.0;
  return std::max(a > b ? a : b, std::max(kMinPart, referenceWidth));
}

double VhStrTrasp::daylightLightFactor2() const {
  // The record's eight bytes there are a double that the catalogue keeps bit for bit.
  double value = 0.0;
  // Copying the bytes reads 0x3FF0000000000000 as 1.0; a numeric cast would give about 4.6e18.
  std::memcpy(&value, &hostValue29, sizeof value);
  return value;
}

double VhStrTrasp::bottomOffset() const { return lowerSizeSet > 0 ? lowerHeight : 0.0; }

// The height argument is read for curtain walls alone; windows take theirs from the type. The
// axis, up cross width, makes a positive turn run from the left side over the top to the right.
void VhStrTrasp::frameSection(OdGePoint3dArray& out, const OdGePoint3d& origin, const OdGeVector3d& widthDir,
                              const OdGeVector3d& upDir, double width, double height, bool noFrame,
                              OdUInt8 side, OdUInt8 sideFilter) const {
  const OdGeVector3d& D = widthDir;
  const OdGeVector3d& Z = upDir;
  const OdGePoint3d& O = origin;
  OutlineWalk walk(out);
  const auto allowed = [&](OdUInt8 v) { return side == 0 && (sideFilter == 0 || v == 0); };
  const OdGeVector3d axis = Z.crossProduct(D);
  // Arcs turn about the axis through the origin's plan point at the walking point's height.
  const auto turn = [&](OdGePoint3d& P, int steps) {
    const OdGePoint3d centre(O.x, O.y, P.z);
    for (int i = 0; i < steps; ++i) {
      P.rotateBy(kArcStep, axis, centre);
      walk.append(P);
    }
  };

  if (kind == kVhStrCurtainWall) {
    OdGePoint3d P = O - D * (width / 2);
    double H = 0.0;
    // The type's own sill, body and top are drawn while the height exceeds the frame height by a
    // millimetre at most. With a frame height of 1.0, a height of 2.5 gives a plain rectangle.
    if (height - std::max(kMinPart, curtainFrameHeight) <= kMinPart) {
      if (sillHeight > 0) {
        if (allowed(sillFilterValue)) {
          walk.append(P);
          // H sums just the drawn heights, so the right side ends level with the first point. A
          // hidden sill of 0.3 under a body of 1.0 starts at 0.3 and comes down by 1.0.
          H = sillHeight;
        }
        P += Z * sillHeight;
      }
      walk.append(P);
      const double body = std::max(kMinPart, referenceHeight);
      P += Z * body;
      H += body;
      if (topHeight > 0 && allowed(topFilterValue)) {
        P += Z * topHeight;
        H += topHeight;
      }
    } else {
      walk.append(P);
      P += Z * height;
      H = height;
    }
    walk.append(P);
    P += D * width;
    walk.append(P);
    P -= Z * H;
    walk.append(P);
    return;
  }

  const bool overrides = (upperSizeSet >= 1 && differs(upperWidth, referenceWidth)) ||
                         (lowerSizeSet >= 1 && differs(lowerWidth, referenceWidth));
  // Without an override, main part, lower box and upper box share the caller's width, which keeps
  // their sides flush.
  const double B = overrides ? std::max(kMinPart, referenceWidth) : width;
  const double T = std::max(kMinPart, referenceHeight);
  const bool hasLower = !noFrame && lowerSizeSet >= 1;
  const double lowerH = std::max(kMinPart, lowerHeight);
  const double lowerW = overrides ? std::max(kMinPart, lowerWidth) : width;
  const bool hasUpper = !noFrame && upperSizeSet >= 1;
  const double upperW = overrides ? std::max(kMinPart, upperWidth) : width;
  const double upperH = std::max(kMinPart, upperHeight);
  const bool sillShown = !noFrame || allowed(sillFilterValue);
  const double g = sillHeight;

  OdGePoint3d P;
  if (shape == 1) {  // round: a circle of diameter B standing on the origin
    P = O - D * (B / 2) + Z * (B / 2);
    walk.append(P);
    turn(P, kRoundSteps);
    return;
  }
  if (hasLower) {
    P = O - D * (lowerW / 2);
    walk.append(P);
    P += Z * lowerH;
    // For B 1.2 and a lower width of 0.8 the point moves from -0.4 out to -0.6. Smaller
    // differences than a millimetre draw no ledge.
    if (std::abs(B / 2 - lowerW / 2) > kMinPart) {
      walk.append(P);
      P -= D * (B / 2 - lowerW / 2);
    }
  } else {
    P = O - D * (B / 2);
  }
  if (g > 0) {
    if (sillShown) walk.append(P);
    P += Z * g;
  }
  walk.append(P);

  switch (shape) {
    case 0: {
      P += Z * T;
      walk.append(P);
      const double r = topHeight;
      const bool topShown = !noFrame || allowed(topFilterValue);
      if (r > 0 && topShown) {
        if (topKind == 0) {
          P += Z * r;
          walk.append(P);
        } else if (topKind == 3) {
          // The radius is half the width; the rise merely switches the arc on.
          turn(P, kHalfCircleSteps);
        } else if (topKind == 4) {
          walk.append(OdGePoint3d(O.x, O.y, P.z + r));
          P += D * B;
          walk.append(P);
        }
      }
      if (r != 0 && topKind != 0) {
        // An arc or apex already reached the right side; a negative rise draws no top edge.
        if (r > 0 && !topShown) {
          P += D * B;
          walk.append(P);
        }
      } else if (hasUpper) {
        // The step is signed: an upper box wider than the main part gives a negative one and juts
        // out on both sides.
        const double step = B / 2 - upperW / 2;
        if (std::abs(step) > kMinPart) {
          P += D * step;
          walk.append(P);
        }
        P += Z * upperH;
        walk.append(P);
        P += D * upperW;
        walk.append(P);
        P -= Z * upperH;
        walk.append(P);
        if (std::abs(step) > kMinPart) {
          P += D * step;
          walk.append(P);
        }
      } else {
        P += D * B;
        walk.append(P);
      }
      // A flat top has raised the point by r, so T 1.0 and r 0.2 drop by 1.2. Arc and apex finish
      // at height T and drop by T alone.
      P -= Z * (T + (topKind == 0 && r > 0 && topShown ? r : 0.0));
      walk.append(P);
      break;
    }
    case 2:
      P += Z * T;
      walk.append(P);
      P += D * B - Z * T;
      if (stepHeight > 0) walk.append(P + Z * stepHeight);
      walk.append(P);
      break;
    case 3:
      turn(P, kHalfCircleSteps);
      break;
    case 4:
      walk.append(OdGePoint3d(O.x, O.y, P.z + T));
      P += D * B;
      walk.append(P);
      break;
    case 5:
      P += Z * T;
      walk.append(P);
      P += D * B - Z * T;
      walk.append(P);
      break;
    default:
      break;
  }
  if (g > 0 && sillShown) {
    P -= Z * g;
    walk.append(P);
  }
  if (hasLower) {
    if (std::abs(lowerW / 2 - B / 2) > kMinPart) {
      P += D * (lowerW / 2 - B / 2);
      walk.append(P);
    }
    P -= Z * lowerH;
    walk.append(P);
  }
}
