#include "skeleton/output.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <unordered_map>

#include "skeleton/skeleton_tolerances.h"
#include "skeleton/skeleton_trace.h"

namespace {


// Distance of b from the line through a and c (from a when they coincide).
double offLine(const Point3D& a, const Point3D& b, const Point3D& c) {
  const Vector3D u(c.x - a.x, c.y - a.y, c.z - a.z), w(b.x - a.x, b.y - a.y, b.z - a.z);
  const double lu = u.length();
  if (!(lu > 0)) return w.length();
  const Vector3D x(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
  return x.length() / lu;
}

// Marks made on the unchanged loop hold one by one, not together: a point next to a marked one
// may lie on its neighbours' line only because that neighbour sits a hair away from it (two nodes
// of one sharp tip), and dropping both would cut the tip off. A run of marked points goes whole
// only when every one of them lies on the line between the points kept at its ends; otherwise the
// run is judged again point by point against the last point kept.
void keepShapeOfDroppedRuns(const std::vector<Point3D>& pts, std::vector<char>& drop, double straightTol) {
  const std::size_t n = pts.size();
  std::size_t start = 0;
  while (start < n && drop[start]) ++start;
  if (start == n) return;
  for (std::size_t k = 1; k <= n;) {
    const std::size_t first = (start + k) % n;
    if (!drop[first]) {
      ++k;
      continue;
    }
    std::size_t length = 0;
    while (drop[(first + length) % n]) ++length;
    const std::size_t before = (first + n - 1) % n, after = (first + length) % n;
    bool whole = true;
    for (std::size_t j = 0; j < length && whole; ++j)
      whole = offLine(pts[before], pts[(first + j) % n], pts[after]) <= straightTol;
    if (!whole) {
      std::size_t lastKept = before;
      for (std::size_t j = 0; j < length; ++j) {
        const std::size_t i = (first + j) % n;
        drop[i] = offLine(pts[lastKept], pts[i], pts[(i + 1) % n]) <= straightTol;
        if (!drop[i]) lastKept = i;
      }
    }
    k += length + 1;
  }
}

}  // namespace

Output::Output(std::vector<FaceInfo> faces)
    : info_(std::move(faces)), sides_(info_.size()), loops_(info_.size()) {
  // Room for a face's usual few sides at once, rather than growing one by one.
  for (auto& list : sides_) list.reserve(8);
  faceParent_.resize(info_.size());
  for (std::size_t i = 0; i < faceParent_.size(); ++i) faceParent_[i] = static_cast<int>(i);
}

int Output::addNode(const Tuple3D& p) {
  nodes_.emplace_back(p);
  nodeParent_.push_back(static_cast<int>(nodes_.size() - 1));
  return static_cast<int>(nodes_.size() - 1);
}

void Output::addBaseSide(int face, int from, int to) { addSide(face, from, to); }

void Output::addSide(int face, int from, int to) {
  if (from == to) return;
  sides_[static_cast<std::size_t>(face)].push_back(Side{from, to});
}

int Output::faceOf(int f) const {
  while (faceParent_[static_cast<std::size_t>(f)] != f) {
    faceParent_[static_cast<std::size_t>(f)] =
        faceParent_[static_cast<std::size_t>(faceParent_[static_cast<std::size_t>(f)])];
    f = faceParent_[static_cast<std::size_t>(f)];
  }
  return f;
}

void Output::merge(int keep, int go) {
  const int k = faceOf(keep), g = faceOf(go);
  if (k != g) faceParent_[static_cast<std::size_t>(g)] = k;
}

int Output::nodeRoot(int n) const {
  while (nodeParent_[static_cast<std::size_t>(n)] != n) {
    nodeParent_[static_cast<std::size_t>(n)] =
        nodeParent_[static_cast<std::size_t>(nodeParent_[static_cast<std::size_t>(n)])];
    n = nodeParent_[static_cast<std::size_t>(n)];
  }
  return n;
}

void Output::calulate(double tolerance, double nodeMergeTol) {
  // Sides traced by a corner that was born and died at one place are points, not sides, and sides
  // no longer than the tolerance count as points too: their two ends become one node, so that every
  // face through either end sees the same vertex there and the faces still tile the outline. Merged
  // face by face instead, a short ridge would vanish from the faces along it and stay in the faces
  // at its ends, leaving a gap between them.
  const double mergeTol = std::max(tolerance, nodeMergeTol);
  for (const auto& list : sides_)
    for (const Side& s : list) {
      const int a = nodeRoot(s.from), b = nodeRoot(s.to);
      if (a != b && nodes_[static_cast<std::size_t>(a)].distance(nodes_[static_cast<std::size_t>(b)]) <= mergeTol)
        nodeParent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
  // Sides of merged faces move to the face they joined, base sides first.
  for (std::size_t f = 0; f < sides_.size(); ++f) {
    const int root = faceOf(static_cast<int>(f));
    if (root != static_cast<int>(f)) {
      auto& to = sides_[static_cast<std::size_t>(root)];
      auto& from = sides_[f];
      to.insert(to.end(), from.begin(), from.end());
      from.clear();
    }
  }
  for (std::size_t f = 0; f < sides_.size(); ++f)
    if (faceOf(static_cast<int>(f)) == static_cast<int>(f))
      loops_[f] = walkFace(static_cast<int>(f), tolerance, nodeMergeTol);
}

const std::vector<std::vector<Point3D>>& Output::loops(int entry) const {
  return loops_[static_cast<std::size_t>(faceOf(entry))];
}

std::vector<std::vector<Point3D>> Output::walkFace(int face, double tolerance,
                                                  double straightTol) {
  std::vector<std::vector<Point3D>> result;
  const FaceInfo& fi = info_[static_cast<std::size_t>(face)];
  // The face in its own 2D frame, where its boundary runs counter-clockwise.
  auto project = [&](int n, double& u, double& v) {
    const Point3D& p = nodes_[static_cast<std::size_t>(n)];
    if (fi.vertical) {
      u = p.x * fi.dx + p.y * fi.dy;
      v = p.z;
    } else {
      u = p.x;
      v = p.y;
    }
  };

  // Directed sides on root nodes; a side and its reverse inside one face cancel out. A face of
  // few sides is searched side by side, a larger one through a map.
  std::vector<Side>& sides = scratchSides_;
  sides.clear();
  {
    const std::vector<Side>& traced = sides_[static_cast<std::size_t>(face)];
    constexpr std::size_t kScanLimit = 64;
    std::unordered_map<std::uint64_t, int> index;
    const bool scan = traced.size() <= kScanLimit;
    // Position of the live side from -> to, or -1.
    auto live = [&](int from, int to) -> int {
      if (scan) {
        for (std::size_t i = 0; i < sides.size(); ++i)
          if (sides[i].from == from && sides[i].to == to) return static_cast<int>(i);
        return -1;
      }
      const auto it = index.find((static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) |
                                 static_cast<std::uint32_t>(to));
      return it == index.end() ? -1 : it->second;
    };
    for (const Side& s0 : traced) {
      const Side s{nodeRoot(s0.from), nodeRoot(s0.to)};
      if (s.from == s.to) continue;
      if (const int r = live(s.to, s.from); r >= 0) {
        Side& back = sides[static_cast<std::size_t>(r)];
        if (!scan)
          index[(static_cast<std::uint64_t>(static_cast<std::uint32_t>(back.from)) << 32) |
                static_cast<std::uint32_t>(back.to)] = -1;
        back.from = -1;
        continue;
      }
      if (live(s.from, s.to) >= 0) continue;  // the same side twice
      if (!scan)
        index[(static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.from)) << 32) |
              static_cast<std::uint32_t>(s.to)] = static_cast<int>(sides.size());
      sides.push_back(s);
    }
  }
  // The live sides leaving each node, in the order they were traced.
  std::vector<int>& out = scratchOut_;
  out.clear();
  for (std::size_t i = 0; i < sides.size(); ++i)
    if (sides[i].from >= 0) out.push_back(static_cast<int>(i));
  std::sort(out.begin(), out.end(), [&](int a, int b) {
    const int fa = sides[static_cast<std::size_t>(a)].from, fb = sides[static_cast<std::size_t>(b)].from;
    return fa != fb ? fa < fb : a < b;
  });
  std::vector<char>& used = scratchUsed_;
  used.assign(sides.size(), 0);

  const std::size_t stepLimit = sides.size() + 2;
  std::vector<int>& nodes = scratchNodes_;
  for (std::size_t first = 0; first < sides.size(); ++first) {
    if (sides[first].from < 0 || used[first]) continue;
    nodes.clear();
    std::size_t cur = first;
    bool closed = false;
    for (std::size_t step = 0; step <= stepLimit; ++step) {
      used[cur] = 1;
      nodes.push_back(sides[cur].from);
      const int at = sides[cur].to;
      auto from = std::lower_bound(out.begin(), out.end(), at, [&](int i, int n) {
        return sides[static_cast<std::size_t>(i)].from < n;
      });
      auto to = from;
      while (to != out.end() && sides[static_cast<std::size_t>(*to)].from == at) ++to;
      auto open = [&](int cand) {
        return !used[static_cast<std::size_t>(cand)] || static_cast<std::size_t>(cand) == first;
      };
      double ux, uy, vx, vy;
      project(sides[cur].from, ux, uy);
      project(at, vx, vy);
      int best = -1;
      // A single way on needs no angles: it is taken unless its turn cannot be measured.
      int only = -1, ways = 0;
      for (auto it = from; it != to && ways < 2; ++it)
        if (open(*it)) {
          only = *it;
          ++ways;
        }
      if (ways == 1) {
        double wx, wy;
        project(sides[static_cast<std::size_t>(only)].to, wx, wy);
        if (!std::isnan(uy - vy) && !std::isnan(ux - vx) && !std::isnan(wy - vy) && !std::isnan(wx - vx))
          best = only;
      } else if (ways > 1) {
        const double back = std::atan2(uy - vy, ux - vx);
        double bestTurn = 1e300;
        for (auto it = from; it != to; ++it) {
          const int cand = *it;
          if (!open(cand)) continue;
          double wx, wy;
          project(sides[static_cast<std::size_t>(cand)].to, wx, wy);
          // The next side keeps the face on the left: the smallest clockwise turn from the way back.
          double turn = back - std::atan2(wy - vy, wx - vx);
          constexpr double kFullTurn = 2.0 * std::numbers::pi;
          while (turn <= 0) turn += kFullTurn;
          while (turn > kFullTurn) turn -= kFullTurn;
          if (turn < bestTurn) {
            bestTurn = turn;
            best = cand;
          }
        }
      }
      if (best < 0) break;  // an open trace: the loop is abandoned
      if (static_cast<std::size_t>(best) == first) {
        closed = true;
        break;
      }
      cur = static_cast<std::size_t>(best);
    }
    if (!closed) continue;

    std::vector<Point3D> pts;
    pts.reserve(nodes.size());
    for (int n : nodes) {
      const Point3D& p = nodes_[static_cast<std::size_t>(n)];
      if (!pts.empty() && (p.distance(pts.back()) <= tolerance ||
                           (pts.size() > 1 && p.distance(pts.front()) <= tolerance)))
        continue;
      pts.push_back(p);
    }
    if (pts.size() > 2) {
      // Straight-through and spike points carry no shape; judged on the unchanged loop. A point
      // goes only when it lies on the line of its neighbours: judging by the turning angle would
      // also drop genuine corners of long sides and change the face.
      std::vector<char>& drop = scratchDrop_;
      drop.assign(pts.size(), 0);
      for (std::size_t i = 0; i < pts.size(); ++i)
        if (offLine(pts[(i + pts.size() - 1) % pts.size()], pts[i], pts[(i + 1) % pts.size()]) <=
            straightTol)
          drop[i] = 1;
      keepShapeOfDroppedRuns(pts, drop, straightTol);
      std::size_t kept = 0;
      for (std::size_t i = 0; i < pts.size(); ++i)
        if (!drop[i]) pts[kept++] = pts[i];
      pts.resize(kept);
    }
    if (pts.size() < 3) {
      if (SkeletonTrace::enabled()) {
        std::ostringstream s;
        s << "***Didn't add poly to points, as size is only " << pts.size();
        SkeletonTrace::line(SkeletonStream::Out, s.str());
      }
      continue;
    }
    if (SkeletonTrace::enabled()) SkeletonTrace::line(SkeletonStream::Out, "***Added poly to points!***");
    result.push_back(std::move(pts));
  }
  return result;
}
