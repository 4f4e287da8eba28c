/*
 * Turns an obstruction's plan outline into a prism between two elevations and packs its faces into
 * shell data. buildObstructionFaces() makes the face loops, buildObstructionShell() numbers their
 * vertices, and the manager's method supplies the opened level and obstruction and picks the
 * elevation.
 */
#include "levels/level_obstruction_shell.h"

#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_obstruction_shells.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbObjectId.h"

std::vector<std::vector<OdGePoint3d>> buildObstructionFaces(const VhLevelObj& level, const VhObstructionObj& obstruction,
                                                            bool absolute) {
  std::vector<std::vector<OdGePoint3d>> faces;
  const double base = absolute ? level.getAbsoluteElevation() : level.elevation();
  const double fullHeight = level.getHeight();
  const OdArray<OdGePoint2d> points = obstruction.outlinePoints();
  const std::size_t n = points.size();
  // Without an outline there are no faces, and the shell built from them stays empty.
  if (n == 0) return faces;

  std::vector<OdGePoint3d> bottom;
  for (const OdGePoint2d& p : points) bottom.emplace_back(p.x, p.y, base);
  faces.push_back(bottom);

  if (obstruction.constrainsHeight()) {
    // Up to the storey's top along the whole edge: no roof bounds it lower yet.
    const double top = base + fullHeight;
    for (std::size_t i = 0; i < n; ++i) {
      const OdGePoint2d& a = points[static_cast<unsigned>(i)];
      // The modulo closes the outline: with 4 points the last edge runs from point 3 back to point
      // 0.
      const OdGePoint2d& b = points[static_cast<unsigned>((i + 1) % n)];
      if (a.distanceTo(b) <= kObstructionMinEdge) continue;
      faces.push_back({{a.x, a.y, base}, {b.x, b.y, base}, {b.x, b.y, top}, {a.x, a.y, top}});
    }
    return faces;
  }

  const double top = base + obstruction.height();
  std::vector<OdGePoint3d> topLoop;
  for (const OdGePoint2d& p : points) topLoop.emplace_back(p.x, p.y, top);
  faces.push_back(topLoop);
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint2d& pi = points[static_cast<unsigned>(i)];
    // Each side joins a point to its predecessor, point 0 to the last one, and short edges are
    // kept. Four points thus give 6 faces.
    const OdGePoint2d& pj = points[static_cast<unsigned>(i == 0 ? n - 1 : i - 1)];
    faces.push_back({{pi.x, pi.y, base}, {pj.x, pj.y, base}, {pj.x, pj.y, top}, {pi.x, pi.y, top}});
  }
  return faces;
}

ShellData buildObstructionShell(const VhLevelObj& level, const VhObstructionObj& obstruction, bool absolute) {
  ShellData shell;
  // Vertex numbers start at 1 and run on across faces: two quads use 1 to 4 and 5 to 8.
  OdInt32 k = 1;
  for (const std::vector<OdGePoint3d>& face : buildObstructionFaces(level, obstruction, absolute)) {
    if (face.empty()) continue;
    shell.beginFace(false);
    for (const OdGePoint3d& p : face) {
      shell.vertices.append(p);
      shell.addFaceVertex(k++);
    }
    shell.endFace();
  }
  return shell;
}

ShellData VhLevelObjManager::obstructionShell(const OdDbObjectId& obstructionId, OdUInt8 mode) {
  const VhLevelObjPtr level = VhLevelObj::cast(levelId().openObject().get());
  // A level or obstruction of the wrong class yields an empty shell, not an error.
  if (level.isNull()) return {};
  const VhObstructionObjPtr obstruction = VhObstructionObj::cast(obstructionId.openObject().get());
  if (obstruction.isNull()) return {};
  // Any mode other than kOwnElevation selects the absolute elevation.
  return buildObstructionShell(*level, *obstruction, mode != VhObstructionShells::kOwnElevation);
}
