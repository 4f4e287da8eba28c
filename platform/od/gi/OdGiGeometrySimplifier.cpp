/*
 * Primitives are reduced here to world-space polylines and triangles. Curves are sampled into
 * points and meshes rewritten as shells; points then pass through the innermost model transform,
 * and closed shapes are either triangulated or outlined depending on the fill setting. Polygons
 * with more than three points return to polygonOut as triangles, and the last step before
 * polylineOut or triangleOut cuts the result by the clip stack. Text takes its own path through
 * the font engine and, when a store is set, reuses triangles kept under a key of everything that
 * shaped them.
 */
#include "od/gi/OdGiGeometrySimplifier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "od/gi/OdGiCommonDraw.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiFaceData.h"
#include "od/gi/OdGiFontEngine.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiTessellator.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiTextTriangles.h"

// Sums over each edge, including the one from the last point back to the first, so concave loops
// work as well. The sum's length is twice the enclosed area and its direction follows the winding:
// the unit square (0,0), (1,0), (1,1), (0,1) sums to z = 2 and gives +Z. An empty loop gives the
// zero vector, which callers must test for.
OdGeVector3d odgiLoopNormal(const std::vector<OdGePoint3d>& loop) {
  OdGeVector3d n;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const OdGePoint3d& a = loop[i];
    const OdGePoint3d& b = loop[(i + 1) % loop.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  // The tiny tolerance keeps small faces alive: a square of side 1e-6 sums to only 2e-12, which a
  // coarser tolerance could take for zero.
  return n.isZeroLength(OdGeTol(1e-300)) ? OdGeVector3d() : n.normal(OdGeTol(1e-300));
}

// Without a draw context, shapes are filled; with one, only kOdGiFillNever turns filling off.
bool OdGiGeometrySimplifier::isFilled() const {
  return m_pDrawContext == nullptr || m_pDrawContext->subEntityTraits().fillType() != kOdGiFillNever;
}

double OdGiGeometrySimplifier::curveDeviation(const OdGePoint3d& pointOnCurve) const {
  if (m_pDrawContext == nullptr) return m_deviation;
  const double d = m_pDrawContext->deviation(kOdGiMaxDevForCircle, pointOnCurve);
  // A zero, negative, infinite or NaN answer falls back to the set deviation, so the arc sampler
  // gets a usable chord distance.
  return d > 0.0 && std::isfinite(d) ? d : m_deviation;
}

// The top of the stack is already the product of the nested transforms, so one multiplication is
// enough.
OdGePoint3d OdGiGeometrySimplifier::toWorld(const OdGePoint3d& p) const {
  return m_transforms.empty() ? p : m_transforms.back() * p;
}

// A null list or a count of zero or less gives an empty vector, which callers take as nothing to
// draw.
std::vector<OdGePoint3d> OdGiGeometrySimplifier::toWorld(OdInt32 n, const OdGePoint3d* pts) const {
  std::vector<OdGePoint3d> out;
  if (n <= 0 || pts == nullptr) return out;
  out.reserve(n);
  for (OdInt32 i = 0; i < n; ++i) out.push_back(toWorld(pts[i]));
  return out;
}

void OdGiGeometrySimplifier::polylineOut(OdInt32, const OdGePoint3d*) {}

void OdGiGeometrySimplifier::polygonOut(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d* pNormal) {
  if (n < 3 || pts == nullptr) return;
  // Three points end the recursion: this is where the triangles made below leave for clipping and
  // triangleOut.
  if (n == 3) {
    outTriangle(pts, pNormal);
    return;
  }
  std::vector<std::vector<OdGePoint3d>> loops(1, std::vector<OdGePoint3d>(pts, pts + n));
  const OdGeVector3d normal = pNormal != nullptr ? *pNormal : odgiLoopNormal(loops[0]);
  std::vector<OdGePoint3d> tris;
  if (!odgiTriangulateLoops(loops, normal, OdGiWindingRule::kOdd, tris)) return;
  // Hands on the caller's pNormal, not the normal worked out above for triangulating, so a polygon
  // given without one yields triangles without one.
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) polygonOut(3, &tris[i], pNormal);
}

void OdGiGeometrySimplifier::triangleOut(const OdGePoint3d*, const OdGeVector3d*) {}

void OdGiGeometrySimplifier::circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  const OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  std::vector<OdGePoint3d> pts =
      odgiSampleArc(center, radius, n, n.perpVector(), 2.0 * std::numbers::pi, curveDeviation(center));
  if (isFilled()) {
    // The full turn ends on its starting point. The polygon closes itself, so the repeat is
    // dropped, while the polyline below needs it to close the circle.
    pts.pop_back();
    polygon(static_cast<OdInt32>(pts.size()), pts.data());
    return;
  }
  polyline(static_cast<OdInt32>(pts.size()), pts.data());
}

void OdGiGeometrySimplifier::circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                         const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType) {
  std::vector<OdGePoint3d> pts =
      odgiSampleArc(center, radius, normal, startVector, sweepAngle, curveDeviation(center));
  if (arcType == kOdGiArcSector) pts.push_back(center);
  if (arcType != kOdGiArcSimple && isFilled()) {
    polygon(static_cast<OdInt32>(pts.size()), pts.data());
    return;
  }
  // An unfilled chord or sector must be closed by hand. A sector then runs start, samples, end,
  // centre, start.
  if (arcType != kOdGiArcSimple) pts.push_back(pts.front());
  polyline(static_cast<OdInt32>(pts.size()), pts.data());
}

void OdGiGeometrySimplifier::polyline(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d*, OdGsMarker) {
  std::vector<OdGePoint3d> w = toWorld(n, pts);
  if (!w.empty()) outPolyline(static_cast<OdInt32>(w.size()), w.data());
}

void OdGiGeometrySimplifier::polygon(OdInt32 n, const OdGePoint3d* pts) {
  std::vector<OdGePoint3d> w = toWorld(n, pts);
  if (w.size() < 2) return;
  // The outline repeats the first point, since polylines are open.
  if (!isFilled()) {
    w.push_back(w.front());
    outPolyline(static_cast<OdInt32>(w.size()), w.data());
    return;
  }
  // Computed from the transformed points, so the normal is in world space. A degenerate loop
  // passes null instead of a zero vector.
  const OdGeVector3d normal = odgiLoopNormal(w);
  polygonOut(static_cast<OdInt32>(w.size()), w.data(), normal.isZeroLength() ? nullptr : &normal);
  if (outlinesFill()) {
    w.push_back(w.front());
    outPolyline(static_cast<OdInt32>(w.size()), w.data());
  }
}

void OdGiGeometrySimplifier::shellFaceOut(const std::vector<std::vector<OdGePoint3d>>& loops,
                                          const OdGeVector3d& faceNormal, OdInt32) {
  if (loops.size() == 1) {
    polygonOut(static_cast<OdInt32>(loops[0].size()), loops[0].data(), &faceNormal);
    return;
  }
  // The odd rule leaves holes empty whichever way they are wound: inside a hole the winding is 0
  // or 2 in size, both even.
  std::vector<OdGePoint3d> tris;
  if (!odgiTriangulateLoops(loops, faceNormal, OdGiWindingRule::kOdd, tris)) return;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) polygonOut(3, &tris[i], &faceNormal);
}

void OdGiGeometrySimplifier::shellEdgeOut(const OdGePoint3d edge[2], OdInt32) { outPolyline(2, edge); }

// Walks the face list once, gathering an outer loop and the holes after it. For
// {4,0,1,2,3,-3,4,5,6} this is one face, index 0, with a triangular hole; edges 0 to 3 belong to
// the outer loop and 4 to 6 to the hole.
void OdGiGeometrySimplifier::shell(OdInt32 nv, const OdGePoint3d* verts, OdInt32 faceListSize, const OdInt32* faceList,
                                   const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
                                   const OdGiVertexData*) {
  if (nv <= 0 || verts == nullptr || faceList == nullptr) return;
  const std::vector<OdGePoint3d> w = toWorld(nv, verts);
  const bool filled = isFilled();
  const OdUInt8* edgeVis = pEdgeData != nullptr ? pEdgeData->visibility() : nullptr;
  const OdUInt8* faceVis = pFaceData != nullptr ? pFaceData->visibility() : nullptr;
  std::vector<std::vector<OdGePoint3d>> loops;
  OdInt32 faceIndex = -1, edgeIndex = 0;
  // A face is complete only when the next one starts or the list ends, as its holes come after it.
  // It reads visibility by faceIndex, so it has to run before that index advances.
  auto flush = [&] {
    if (loops.empty()) return;
    if (filled && (faceVis == nullptr || faceVis[faceIndex] != 0)) {
      const OdGeVector3d n = odgiLoopNormal(loops[0]);
      if (!n.isZeroLength()) shellFaceOut(loops, n, faceIndex);
    }
    loops.clear();
  };
  for (OdInt32 i = 0; i < faceListSize;) {
    const OdInt32 count = faceList[i];
    const OdInt32 m = std::abs(count);
    // A count that runs past the list or names a missing vertex ends the shell: nothing is read
    // beyond what the caller gave.
    if (m == 0 || i + 1 + m > faceListSize) break;
    // The whole loop is checked before any vertex is read. Stopping here still reaches the final
    // flush, so the face gathered so far is drawn.
    bool ok = true;
    for (OdInt32 k = 0; k < m; ++k) ok = ok && faceList[i + 1 + k] >= 0 && faceList[i + 1 + k] < nv;
    if (!ok) break;
    if (count > 0) {
      flush();
      ++faceIndex;
    } else if (faceIndex < 0) {
      break;  // a hole before any face
    }
    std::vector<OdGePoint3d> loop;
    loop.reserve(m);
    for (OdInt32 k = 0; k < m; ++k) loop.push_back(w[faceList[i + 1 + k]]);
    if (!filled) {
      // In outline mode each edge goes out at once; the modulo joins the last vertex to the first.
      for (OdInt32 k = 0; k < m; ++k) {
        if (edgeVis == nullptr || edgeVis[edgeIndex + k] != 0) {
          const OdGePoint3d seg[2] = {loop[k], loop[(k + 1) % m]};
          shellEdgeOut(seg, edgeIndex + k);
        }
      }
    }
    // Advances for filled and hidden edges too, which keeps the index in step with the caller's
    // per-edge arrays.
    edgeIndex += m;
    loops.push_back(std::move(loop));
    i += 1 + m;
  }
  flush();
}

void OdGiGeometrySimplifier::mesh(OdInt32 rows, OdInt32 cols, const OdGePoint3d* verts, const OdGiEdgeData* pEdgeData,
                                  const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData) {
  if (rows < 2 || cols < 2 || verts == nullptr) return;
  std::vector<OdInt32> faces;
  faces.reserve(static_cast<std::size_t>(rows - 1) * (cols - 1) * 5);
  // Each grid cell becomes a count of 4 and four vertex indices, five entries in all. A grid of 2
  // rows and 3 columns gives {4,0,1,4,3} and {4,1,2,5,4}, so faces are numbered cell by cell along
  // each row.
  for (OdInt32 r = 0; r + 1 < rows; ++r)
    for (OdInt32 c = 0; c + 1 < cols; ++c)
      faces.insert(faces.end(), {4, r * cols + c, r * cols + c + 1, (r + 1) * cols + c + 1, (r + 1) * cols + c});
  shell(rows * cols, verts, static_cast<OdInt32>(faces.size()), faces.data(), pEdgeData, pFaceData, pVertexData);
}

void OdGiGeometrySimplifier::text(const OdGePoint3d& position, const OdGeVector3d& normal,
                                  const OdGeVector3d& direction, double height, double width, double oblique,
                                  const OdString& msg) {
  OdGiTextStyle style;
  style.setTextSize(height);
  style.setXScale(width);
  style.setObliquingAngle(oblique);
  text(position, normal, direction, msg.c_str(), msg.getLength(), true, &style);
}

// Lays the text out in text units, places it on its plane and takes it to world space, or replays
// triangles kept from an identical earlier call. A null style means a default one.
void OdGiGeometrySimplifier::text(const OdGePoint3d& position, const OdGeVector3d& normal,
                                  const OdGeVector3d& direction, const OdChar* msg, OdInt32 length, bool,
                                  const OdGiTextStyle* pTextStyle) {
  if (msg == nullptr) return;
  OdGiTextStyle style;
  if (pTextStyle != nullptr) style = *pTextStyle;
  // Stops at the length or at a terminating zero, whichever comes first. The length is tested
  // before the character is read, so a message with a given length needs no terminator.
  OdInt32 n = 0;
  while ((length < 0 || n < length) && msg[n] != 0) ++n;
  OdGiTextKey key;
  if (m_textTriangles != nullptr) {
    key.text.assign(msg, msg + n);
    key.fileName = style.fileName();
    key.bigFontFileName = style.bigFontFileName();
    // One bit per property: bold, underlined text under a pushed transform gives 1 + 4 + 8 = 13.
    key.flags = (style.isBold() ? 1 : 0) | (style.isItalic() ? 2 : 0) | (style.isUnderlined() ? 4 : 0) |
                (m_transforms.empty() ? 0 : 8);
    bool bold = false, italic = false;
    style.font(key.typeface, bold, italic, key.charset, key.pitchAndFamily);
    // The kept triangles are in world space, so placement and transform belong in the key as much
    // as the font does. These values fill slots 0 to 12 and the sixteen matrix entries slots 13 to
    // 28; any new input that changes the triangles must be added to the key as well.
    const double placed[13] = {position.x, position.y, position.z, normal.x, normal.y, normal.z, direction.x, direction.y,
                               direction.z, style.textSize(), style.xScale(), style.obliquingAngle(),
                               style.trackingPercent()};
    std::copy(placed, placed + 13, key.numbers.begin());
    const OdGeMatrix3d m = getModelToWorldTransform();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) key.numbers[static_cast<std::size_t>(13 + 4 * r + c)] = m.entry[r][c];
    // An entry without triangles is still a hit, so blank text is not laid out again.
    if (const OdGiTextTriangles::Entry* kept = m_textTriangles->find(key)) {
      if (!kept->triangles.empty()) trianglesOut(kept->triangles.data(), kept->triangles.size(), &kept->normal);
      return;
    }
  }
  OdGiTextRun run;
  // Returns before anything is kept, so a failed layout is tried again at the next draw.
  if (!OdGiFontEngine::instance().layout(style, OdString(msg, n), run)) return;
  const OdGeMatrix3d toModel =
      odgiTextToWorld(position, normal, direction, style.textSize(), style.xScale(), style.obliquingAngle());
  // The text plane's Z axis goes through the placement and then the model transform, giving the
  // world normal that the text's triangles share.
  const OdGeVector3d n3 = (getModelToWorldTransform() * toModel) * OdGeVector3d::kZAxis;
  const OdGeVector3d faceNormal = n3.isZeroLength() ? OdGeVector3d::kZAxis : n3.normal();
  std::vector<OdGePoint3d> tris(run.triangles.size() / 3 * 3);
  for (std::size_t i = 0; i < tris.size(); ++i) tris[i] = toWorld(toModel * OdGePoint3d(run.triangles[i].x, run.triangles[i].y, 0.0));
  if (m_textTriangles != nullptr) {
    // tris is moved away here, so drawing has to use the entry that keep returns.
    const OdGiTextTriangles::Entry& kept = m_textTriangles->keep(key, {std::move(tris), faceNormal});
    if (!kept.triangles.empty()) trianglesOut(kept.triangles.data(), kept.triangles.size(), &kept.normal);
    return;
  }
  if (!tris.empty()) trianglesOut(tris.data(), tris.size(), &faceNormal);
}

// Goes through the virtual polygonOut, so an override of it sees text as well. Points left over
// after the last full triple are ignored.
void OdGiGeometrySimplifier::trianglesOut(const OdGePoint3d* points, std::size_t numPoints, const OdGeVector3d* pNormal) {
  for (std::size_t i = 0; i + 2 < numPoints; i += 3) polygonOut(3, points + i, pNormal);
}

// The new matrix multiplies on the right, so it acts on points first: after pushing a move by 10
// and then a scale by 2, x = 1 becomes 2 and then 12. Storing products lets a pop simply drop the
// last entry.
void OdGiGeometrySimplifier::pushModelTransform(const OdGeMatrix3d& xMat) {
  m_transforms.push_back(m_transforms.empty() ? xMat : m_transforms.back() * xMat);
}

// A pop without a matching push is ignored.
void OdGiGeometrySimplifier::popModelTransform() {
  if (!m_transforms.empty()) m_transforms.pop_back();
}

OdGeMatrix3d OdGiGeometrySimplifier::getModelToWorldTransform() const {
  return m_transforms.empty() ? OdGeMatrix3d() : m_transforms.back();
}

OdGeMatrix3d OdGiGeometrySimplifier::getWorldToModelTransform() const { return getModelToWorldTransform().inverse(); }

// The boundary is placed with the model transform in force now; transforms pushed or popped later
// do not move it.
void OdGiGeometrySimplifier::pushClipBoundary(OdGiClipBoundary* pBoundary) {
  // A null boundary still nests, so that its pop matches; it clips nothing.
  m_clips.push(pBoundary != nullptr ? OdGiClipRegion::fromBoundary(*pBoundary, getModelToWorldTransform())
                                    : OdGiClipRegion());
}

void OdGiGeometrySimplifier::popClipBoundary() { m_clips.pop(); }

void OdGiGeometrySimplifier::outPolyline(OdInt32 n, const OdGePoint3d* pts) {
  if (m_clips.empty()) {
    polylineOut(n, pts);
    return;
  }
  if (n < 1 || pts == nullptr) return;
  // Clipping can split a line, so polylineOut is called once for each run that remains.
  m_clips.clipPolyline(std::vector<OdGePoint3d>(pts, pts + n), [&](const std::vector<OdGePoint3d>& run) {
    polylineOut(static_cast<OdInt32>(run.size()), run.data());
  });
}

// Without clips the triangle passes straight through, and a null normal stays null, so triangleOut
// overrides must accept one. When clipping, a missing normal is replaced by the edge cross
// product, which is not scaled to unit length.
void OdGiGeometrySimplifier::outTriangle(const OdGePoint3d* v, const OdGeVector3d* pNormal) {
  if (m_clips.empty()) {
    triangleOut(v, pNormal);
    return;
  }
  // The cut keeps the triangle's plane, so its normal (given or from its winding) holds.
  const OdGeVector3d n = pNormal != nullptr ? *pNormal : (v[1] - v[0]).crossProduct(v[2] - v[0]);
  m_clips.clipConvexPolygon({v[0], v[1], v[2]}, [&](const std::vector<OdGePoint3d>& poly) {
    // The clipped piece is convex, so a fan from its first point covers it: a triangle with one
    // corner cut off has four points and gives (0,1,2) and (0,2,3). Fewer than three points give
    // nothing.
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
      const OdGePoint3d tri[3] = {poly[0], poly[i], poly[i + 1]};
      triangleOut(tri, &n);
    }
  });
}
