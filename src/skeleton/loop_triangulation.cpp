#include "skeleton/loop_triangulation.h"

#include <algorithm>
#include <cmath>
#include <memory_resource>
#include <set>
#include <utility>

namespace {

struct Sweep {
  const std::vector<double>& xs;
  const std::vector<double>& ys;
  int n;
  double probeX = 0, probeY = 0;

  // a comes before b in the sweep (higher, or as high and further left).
  bool above(int a, int b) const {
    return ys[a] > ys[b] || (ys[a] == ys[b] && xs[a] < xs[b]);
  }
  double orient(int a, int b, int c) const {
    return (xs[b] - xs[a]) * (ys[c] - ys[a]) - (ys[b] - ys[a]) * (xs[c] - xs[a]);
  }
  // Side of the point (px, py) from the downward edge e (from e to e + 1): > 0 to its right.
  double side(int e, double px, double py) const {
    const int b = (e + 1) % n;
    return (xs[b] - xs[e]) * (py - ys[e]) - (ys[b] - ys[e]) * (px - xs[e]);
  }
};

// Edges crossing the sweep line, left to right; -1 stands for the probe point. Two edges are
// compared where the lower of their tops lies, which both span.
struct LeftOf {
  const Sweep* s;
  bool operator()(int a, int b) const {
    if (a == b) return false;
    const int n = s->n;
    if (a < 0) return s->side(b, s->probeX, s->probeY) < 0;   // probe left of b
    if (b < 0) return s->side(a, s->probeX, s->probeY) > 0;   // a left of the probe
    if (s->above(b, a)) {
      // a's top is the lower: is it left of b?
      const double d = s->side(b, s->xs[a], s->ys[a]);
      if (d != 0) return d < 0;
      return s->side(b, s->xs[(a + 1) % n], s->ys[(a + 1) % n]) < 0;
    }
    // b's top is the lower: is it right of a?
    const double d = s->side(a, s->xs[b], s->ys[b]);
    if (d != 0) return d > 0;
    return s->side(a, s->xs[(b + 1) % n], s->ys[(b + 1) % n]) > 0;
  }
};

// Triangulates one y-monotone piece (indices counter-clockwise) into out.
void triangulateMonotone(const Sweep& s, const std::vector<int>& piece,
                         std::vector<std::array<int, 3>>& out) {
  const int m = static_cast<int>(piece.size());
  if (m < 3) return;
  if (m == 3) {
    out.push_back({piece[0], piece[1], piece[2]});
    return;
  }
  int top = 0, bottom = 0;
  for (int i = 1; i < m; ++i) {
    if (s.above(piece[i], piece[top])) top = i;
    if (s.above(piece[bottom], piece[i])) bottom = i;
  }
  // Going on from the top (counter-clockwise) runs down the left chain.
  std::vector<char> left(static_cast<std::size_t>(m), 0);
  for (int i = (top + 1) % m; i != bottom; i = (i + 1) % m) left[static_cast<std::size_t>(i)] = 1;
  std::vector<int> order(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) order[static_cast<std::size_t>(i)] = i;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return s.above(piece[a], piece[b]); });
  auto emit = [&](int a, int b, int c) {
    if (s.orient(piece[a], piece[b], piece[c]) < 0) std::swap(b, c);
    out.push_back({piece[a], piece[b], piece[c]});
  };
  std::vector<int> stack{order[0], order[1]};
  for (int j = 2; j < m - 1; ++j) {
    const int u = order[static_cast<std::size_t>(j)];
    const bool onLeft = left[static_cast<std::size_t>(u)];
    if (onLeft != static_cast<bool>(left[static_cast<std::size_t>(stack.back())]) ||
        stack.back() == top) {
      for (std::size_t k = 0; k + 1 < stack.size(); ++k) emit(u, stack[k], stack[k + 1]);
      const int last = stack.back();
      stack.assign({last, u});
    } else {
      int last = stack.back();
      stack.pop_back();
      while (!stack.empty()) {
        const int t = stack.back();
        const double o = onLeft ? s.orient(piece[t], piece[last], piece[u])
                                : s.orient(piece[u], piece[last], piece[t]);
        if (!(o > 0)) break;
        emit(u, last, t);
        last = t;
        stack.pop_back();
      }
      stack.push_back(last);
      stack.push_back(u);
    }
  }
  const int u = order[static_cast<std::size_t>(m - 1)];
  for (std::size_t k = 0; k + 1 < stack.size(); ++k) emit(u, stack[k], stack[k + 1]);
}

}  // namespace

std::vector<std::array<int, 3>> triangulateLoop(const std::vector<double>& xs,
                                                const std::vector<double>& ys) {
  const int n = static_cast<int>(xs.size());
  std::vector<std::array<int, 3>> out;
  if (n < 3 || ys.size() != xs.size()) return out;
  Sweep s{xs, ys, n};
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return s.above(a, b); });

  // Monotone pieces: diagonals from split and merge corners to the helpers of the edges left of
  // them.
  // The sweep's status tree takes its nodes from one arena, freed together at the end (each
  // corner's edge goes in at most once).
  std::pmr::monotonic_buffer_resource arena(static_cast<std::size_t>(n) * 48 + 256);
  using Status = std::pmr::set<int, LeftOf>;
  Status status(LeftOf{&s}, &arena);
  std::vector<Status::iterator> where(static_cast<std::size_t>(n), status.end());
  std::vector<int> helper(static_cast<std::size_t>(n), -1);
  std::vector<char> merge(static_cast<std::size_t>(n), 0);
  std::vector<std::pair<int, int>> diagonals;
  auto leftEdge = [&](int v) {
    s.probeX = xs[static_cast<std::size_t>(v)];
    s.probeY = ys[static_cast<std::size_t>(v)];
    auto it = status.lower_bound(-1);
    if (it == status.begin()) return -1;
    return *std::prev(it);
  };
  auto insert = [&](int e, int v) {
    auto [it, fresh] = status.insert(e);
    if (!fresh) return false;
    where[static_cast<std::size_t>(e)] = it;
    helper[static_cast<std::size_t>(e)] = v;
    return true;
  };
  auto erase = [&](int e) {
    if (where[static_cast<std::size_t>(e)] == status.end()) return false;
    status.erase(where[static_cast<std::size_t>(e)]);
    where[static_cast<std::size_t>(e)] = status.end();
    return true;
  };
  auto closeHelper = [&](int e, int v) {
    const int h = helper[static_cast<std::size_t>(e)];
    if (h >= 0 && merge[static_cast<std::size_t>(h)]) diagonals.emplace_back(v, h);
  };
  for (int v : order) {
    const int p = (v + n - 1) % n, q = (v + 1) % n;
    const bool pBelow = s.above(v, p), qBelow = s.above(v, q);
    const bool convex = s.orient(p, v, q) > 0;
    if (pBelow && qBelow) {
      if (!convex) {  // split
        const int l = leftEdge(v);
        if (l < 0) return {};
        diagonals.emplace_back(v, helper[static_cast<std::size_t>(l)]);
        helper[static_cast<std::size_t>(l)] = v;
      }
      if (!insert(v, v)) return {};
    } else if (!pBelow && !qBelow) {
      if (where[static_cast<std::size_t>(p)] == status.end()) return {};
      closeHelper(p, v);
      erase(p);
      if (!convex) {  // merge
        merge[static_cast<std::size_t>(v)] = 1;
        const int l = leftEdge(v);
        if (l < 0) return {};
        closeHelper(l, v);
        helper[static_cast<std::size_t>(l)] = v;
      }
    } else if (!pBelow) {
      // On a left chain: the interior lies to the right.
      if (where[static_cast<std::size_t>(p)] == status.end()) return {};
      closeHelper(p, v);
      erase(p);
      if (!insert(v, v)) return {};
    } else {
      const int l = leftEdge(v);
      if (l < 0) return {};
      closeHelper(l, v);
      helper[static_cast<std::size_t>(l)] = v;
    }
  }
  if (!status.empty()) return {};

  std::vector<std::vector<int>> pieces;
  if (diagonals.empty()) {
    pieces.emplace_back(order.size());
    for (int i = 0; i < n; ++i) pieces[0][static_cast<std::size_t>(i)] = i;
  } else {
    // Faces of the loop and its diagonals: around each corner its neighbours by angle; a face
    // turns at each corner to the neighbour next clockwise from where it came from.
    // The lists lie one after the other in one array: corner v's from firstOf[v], len[v] long.
    std::vector<std::size_t> len(static_cast<std::size_t>(n), 2);
    for (const auto& [a, b] : diagonals) {
      if (a == b) return {};
      ++len[static_cast<std::size_t>(a)];
      ++len[static_cast<std::size_t>(b)];
    }
    std::vector<std::size_t> firstOf(static_cast<std::size_t>(n) + 1, 0);
    for (std::size_t v = 0; v < len.size(); ++v) firstOf[v + 1] = firstOf[v] + len[v];
    std::vector<int> flat(firstOf.back());
    std::vector<std::size_t> end(firstOf.begin(), firstOf.end() - 1);
    for (int i = 0; i < n; ++i) {
      flat[end[static_cast<std::size_t>(i)]++] = (i + 1) % n;
      flat[end[static_cast<std::size_t>(i)]++] = (i + n - 1) % n;
    }
    for (const auto& [a, b] : diagonals) {
      flat[end[static_cast<std::size_t>(a)]++] = b;
      flat[end[static_cast<std::size_t>(b)]++] = a;
    }
    auto listOf = [&](int v) { return flat.begin() + static_cast<std::ptrdiff_t>(firstOf[static_cast<std::size_t>(v)]); };
    std::vector<std::pair<double, int>> byAngle;
    for (int v = 0; v < n; ++v) {
      std::size_t& size = len[static_cast<std::size_t>(v)];
      if (size == 2) continue;
      const auto list = listOf(v);
      // Each neighbour's direction measured once, sorted with it.
      byAngle.clear();
      for (std::size_t k = 0; k < size; ++k) {
        const int a = list[static_cast<std::ptrdiff_t>(k)];
        byAngle.emplace_back(std::atan2(ys[a] - ys[v], xs[a] - xs[v]), a);
      }
      std::sort(byAngle.begin(), byAngle.end(),
                [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first < b.first; });
      for (std::size_t k = 0; k < size; ++k) list[static_cast<std::ptrdiff_t>(k)] = byAngle[k].second;
      size = static_cast<std::size_t>(std::unique(list, list + static_cast<std::ptrdiff_t>(size)) - list);
    }
    auto turn = [&](int from, int v) {
      const auto first = listOf(v);
      const auto last = first + static_cast<std::ptrdiff_t>(len[static_cast<std::size_t>(v)]);
      if (last - first == 2) return first[0] == from ? first[1] : first[0];
      const auto it = std::find(first, last, from);
      if (it == last) return -1;
      return it == first ? *std::prev(last) : *std::prev(it);
    };
    // Every directed side is walked once: loop sides forwards, diagonals both ways. Each side
    // a -> b walked is one of a's neighbours (the walk turns only to those), so it is marked on
    // a's list at b's first place there.
    std::vector<char> walkedFlags(flat.size(), 0);
    // The mark of a -> b, or null when b is no neighbour of a.
    auto mark = [&](int a, int b) -> char* {
      const auto first = listOf(a);
      const auto last = first + static_cast<std::ptrdiff_t>(len[static_cast<std::size_t>(a)]);
      const auto it = std::find(first, last, b);
      return it == last ? nullptr : &walkedFlags[static_cast<std::size_t>(it - flat.begin())];
    };
    // Marks a -> b walked; false when it already was or b is no neighbour of a.
    auto walk = [&](int a, int b) {
      char* f = mark(a, b);
      if (!f || *f) return false;
      *f = 1;
      return true;
    };
    auto walked = [&](int a, int b) {
      const char* f = mark(a, b);
      return f && *f;
    };
    std::vector<std::pair<int, int>> starts;
    for (int i = 0; i < n; ++i) starts.emplace_back(i, (i + 1) % n);
    for (const auto& [a, b] : diagonals) {
      starts.emplace_back(a, b);
      starts.emplace_back(b, a);
    }
    for (const auto& st : starts) {
      if (walked(st.first, st.second)) continue;
      std::vector<int> piece;
      int a = st.first, b = st.second;
      for (int guard = 0;; ++guard) {
        if (guard > 2 * n || !walk(a, b)) return {};
        piece.push_back(a);
        const int c = turn(a, b);
        if (c < 0) return {};
        a = b;
        b = c;
        if (a == st.first && b == st.second) break;
      }
      pieces.push_back(std::move(piece));
    }
  }
  for (const auto& piece : pieces) triangulateMonotone(s, piece, out);
  if (static_cast<int>(out.size()) != n - 2) return {};
  return out;
}
