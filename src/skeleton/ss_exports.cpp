// The plain C entry points of the skeleton and the module's last result.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "skeleton/skeleton.h"
#include "skeleton/skeleton_trace.h"
#include "vhcad/skeleton.h"

namespace {

struct LastResult {
  ss_output_face* faces = nullptr;
};

// Every result not yet released, the last one at the back. A caller that runs ss_skeleton twice
// without ss_cleanup may still be reading the earlier array, so it stays until ss_cleanup.
std::vector<LastResult>& results() {
  static std::vector<LastResult> r;
  return r;
}

// The faces and all their points are one block: the points follow the face array.
void freeFaces(ss_output_face* faces) { std::free(faces); }

void refuse(const std::string& why) { SkeletonTrace::line(SkeletonStream::Err, "ss_skeleton: " + why); }

// Builds the face array with its points in one block, so that one allocation can fail (nothing
// half-filled is left for ss_cleanup) and one release frees it.
ss_output_face* buildFaces(const Output& out, int& count) {
  std::vector<int> entries;
  std::size_t total = 0;
  for (int i = 0; i < out.entryCount(); ++i) {
    const auto& loops = out.loops(i);
    if (loops.empty()) continue;
    entries.push_back(i);
    for (const auto& loop : loops) total += loop.size();
  }
  count = static_cast<int>(entries.size());
  if (count == 0) return nullptr;
  const std::size_t head = entries.size() * sizeof(ss_output_face);
  static_assert(sizeof(ss_output_face) % alignof(double) == 0);
  void* block = std::malloc(head + total * 3 * sizeof(double));
  if (!block) throw std::bad_alloc();
  auto* faces = static_cast<ss_output_face*>(block);
  std::memset(faces, 0, head);
  double* p = reinterpret_cast<double*>(static_cast<char*>(block) + head);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    faces[k].points = p;
    std::size_t points = 0;
    for (const auto& loop : out.loops(entries[k]))
      for (const Point3D& q : loop) {
        *p++ = q.x;
        *p++ = q.y;
        *p++ = q.z;
        ++points;
      }
    faces[k].pointCount = static_cast<std::int32_t>(points);
  }
  return faces;
}

}  // namespace

extern "C" VH_EXPORT ss_output_face* ss_skeleton(const ss_input_corner* corners, int count,
                                                  int* faceCount, double tolerance) {
  if (count < 3 || !corners) return nullptr;
  if (!faceCount) {
    refuse("no place for the face count");
    return nullptr;
  }
  if (!(tolerance >= 0) || !std::isfinite(tolerance)) {
    refuse("tolerance must be a finite number of at least 0");
    return nullptr;
  }
  try {
    std::vector<Point3D> points;
    points.reserve(static_cast<std::size_t>(count));
    std::vector<Machine> machines(static_cast<std::size_t>(count));
    std::vector<Machine*> machinePtrs;
    machinePtrs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const ss_input_corner& c = corners[i];
      if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        refuse("corner " + std::to_string(i) + " has a coordinate that is not a finite number");
        return nullptr;
      }
      if (!(c.angle >= 0 && c.angle <= kSkeletonMaxAngle)) {
        refuse("corner " + std::to_string(i) + " has an angle outside [0, pi/2)");
        return nullptr;
      }
      points.emplace_back(c.x, c.y, c.z);
      addDirectionEvent(machines[static_cast<std::size_t>(i)], c.angle);
      machinePtrs.push_back(&machines[static_cast<std::size_t>(i)]);
    }
    Skeleton skeleton(points, machinePtrs);
    skeleton.tolerance = tolerance;
    skeleton.run();
    int n = 0;
    ss_output_face* faces = buildFaces(skeleton.output(), n);
    if (!faces) {
      refuse("no face was built");
      return nullptr;
    }
    // A wavefront left open means faces are missing: the caller gets no roof rather than part
    // of one.
    if (const std::size_t open = skeleton.liveCornerCount()) {
      freeFaces(faces);
      refuse("the roof did not close: " + std::to_string(open) + " corners left open");
      return nullptr;
    }
    try {
      results().push_back(LastResult{faces});
    } catch (...) {
      freeFaces(faces);
      throw;
    }
    *faceCount = n;
    return faces;
  } catch (const std::exception& e) {
    refuse(e.what());
  } catch (...) {
    refuse("unknown failure");
  }
  return nullptr;
}

extern "C" VH_EXPORT void ss_cleanup(void) {
  for (const LastResult& r : results()) freeFaces(r.faces);
  results().clear();
}
