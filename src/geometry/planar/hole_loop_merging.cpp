#include "geometry/planar/hole_loop_merging.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <set>
#include <string>

#include "geometry/planar/boundary.h"
#include "geometry/planar/planar_region_tolerances.h"
#include "od/base/OdUtf.h"
#include "od/ge/OdGeTol.h"
#include "win/WinDebugOutput.h"

namespace {

// The same wall piece seen from both sides: same owner, each start at the other's end.
bool sameWallPiece(const WallEdge& x, const WallEdge& y) {
  if (x.ownerId() != y.ownerId()) return false;
  const OdGeLineSeg2d a = x.getSegment(), b = y.getSegment();
  return a.startPoint().isEqualTo(b.endPoint(), OdGeContext::gTol) &&
         a.endPoint().isEqualTo(b.startPoint(), OdGeContext::gTol);
}

// Orders the positions of `set` into one cyclic run over a loop of n edges; false when they are
// not one contiguous piece. Positions are full-width: loops of any length fuse correctly.
bool contiguousRun(const std::set<std::size_t>& set, std::size_t n, std::deque<std::size_t>& run) {
  run.clear();
  auto it = set.rbegin();
  run.push_back(*it);
  for (++it; it != set.rend(); ++it) {
    const std::size_t first = run.front() == 0 ? n : run.front();
    if (*it + 1 != first) break;
    run.push_front(*it);
  }
  for (auto up = set.begin(); run.size() < set.size() && up != set.end(); ++up) {
    if (*up != (run.back() + 1) % n) break;
    run.push_back(*up);
  }
  return run.size() == set.size();
}

}  // namespace

bool mergeLoopsAlongSharedEdges(std::vector<WallEdge>& a, std::vector<WallEdge>& b) {
  const std::size_t n = a.size(), m = b.size();
  if (n == 0 || m == 0) return false;
  std::set<std::size_t> sa, sb;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      if (sb.count(j) != 0 || !sameWallPiece(a[i], b[j])) continue;
      sa.insert(i);
      sb.insert(j);
      break;
    }
  }
  if (sa.empty()) return false;
  std::deque<std::size_t> runA, runB;
  if (!contiguousRun(sa, n, runA) || !contiguousRun(sb, m, runB)) return false;
  const std::size_t f = (runA.front() + n - 1) % n, h = (runA.back() + 1) % n;
  const std::size_t e = (runB.front() + m - 1) % m, g = (runB.back() + 1) % m;
  const OdGeTol& tol = OdGeContext::gTol;
  if (!a[f].getSegment().endPoint().isEqualTo(b[g].getSegment().startPoint(), tol) ||
      !a[h].getSegment().startPoint().isEqualTo(b[e].getSegment().endPoint(), tol)) {
    return false;
  }
  std::vector<WallEdge> fused;
  fused.reserve(n + m);
  for (std::size_t k = h;; k = (k + 1) % n) {
    fused.push_back(a[k]);
    if (k == f) break;
  }
  if (fused.back().getSegment().endPoint().isEqualTo(b[g].getSegment().startPoint(), tol)) {
    for (std::size_t k = g;; k = (k + 1) % m) {
      fused.push_back(b[k]);
      if (k == e) break;
    }
  }
  if (!fused.back().getSegment().endPoint().isEqualTo(fused.front().getSegment().startPoint(), tol)) return false;
  a = std::move(fused);
  b.clear();
  return true;
}

std::vector<std::vector<WallEdge>> collectHoleLoops(const std::vector<std::shared_ptr<Boundary>>& holes) {
  std::vector<std::vector<WallEdge>> loops;
  for (const std::shared_ptr<Boundary>& hole : holes) {
    if (!hole) continue;
    std::vector<WallEdge> outline = hole->edges;
    if (!outline.empty()) loops.push_back(std::move(outline));
  }
  // Every fusion removes a loop, so a sound run ends within loops.size() restarts; the cap only
  // guards against a fault in the fusion itself.
  const std::size_t cap = loops.size() + kFusionPassCapMargin;
  std::size_t passes = 0;
  std::size_t i = 0;
  while (i < loops.size()) {
    bool fusedAny = false;
    for (std::size_t j = i + 1; j < loops.size();) {
      if (mergeLoopsAlongSharedEdges(loops[i], loops[j])) {
        loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(j));
        fusedAny = true;
      } else {
        ++j;
      }
    }
    if (!fusedAny) {
      ++i;
      continue;
    }
    if (++passes >= cap) {
      OutputDebugStringW(u"collectHoleLoops: fusion passes reached their cap; the holes stay as they are\n");
      break;
    }
    i = 0;
  }
  return loops;
}
