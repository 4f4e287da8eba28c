/* The weighted straight skeleton of one closed outline, reached through two plain C functions.
 *
 * Each input corner carries the slope of the face that rises from the edge starting at it; the
 * faces come back as point loops that stay owned by the module until ss_cleanup. Calls must not
 * overlap: the module keeps its last result between ss_skeleton and ss_cleanup. */
#ifndef VHCAD_SKELETON_H
#define VHCAD_SKELETON_H

#include <stdint.h>

#include "vhcad/vh_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One corner of the outline. Edge i runs from corner i to corner i+1, the last back to the first.
 * angle: slope of the face rising from the edge that starts here, radians from the vertical
 * (0 a vertical gable face, larger values lean further inwards; below pi/2). Faces rise to the
 * left of each edge, so a counter-clockwise outline (seen from above) gives faces rising inwards. */
typedef struct ss_input_corner {
  double x;
  double y;
  double z;
  double angle;
} ss_input_corner;

/* One face: pointCount points (x, y, z doubles), its loops one after the other. */
typedef struct ss_output_face {
  int32_t pointCount;
  int32_t reserved_; /* alignment filler, not written */
  double* points;
} ss_output_face;

/* Runs the skeleton over count corners. Returns the face array and writes its length to
 * *faceCount, or returns null (and leaves *faceCount untouched) for fewer than three corners or
 * an outline it refuses (non-finite values, angles outside [0, pi/2), clockwise or degenerate
 * outlines). tolerance: the ends of a side no longer than this become one point of every face
 * that has them (the roof passes 1e-9). The array lives until ss_cleanup. */
VH_EXPORT ss_output_face* ss_skeleton(const ss_input_corner* corners, int count, int* faceCount,
                                      double tolerance);

/* Releases the last result; harmless when there is none. */
VH_EXPORT void ss_cleanup(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(ss_input_corner) == 32, "ss_input_corner is 32 bytes");
static_assert(offsetof(ss_input_corner, x) == 0 && offsetof(ss_input_corner, y) == 8 &&
                  offsetof(ss_input_corner, z) == 16 && offsetof(ss_input_corner, angle) == 24,
              "ss_input_corner layout");
static_assert(sizeof(ss_output_face) == 16, "ss_output_face is 16 bytes");
static_assert(offsetof(ss_output_face, pointCount) == 0 && offsetof(ss_output_face, points) == 8,
              "ss_output_face layout");
#else
#include <stddef.h>
_Static_assert(sizeof(ss_input_corner) == 32, "ss_input_corner is 32 bytes");
_Static_assert(offsetof(ss_input_corner, angle) == 24, "ss_input_corner layout");
_Static_assert(sizeof(ss_output_face) == 16, "ss_output_face is 16 bytes");
_Static_assert(offsetof(ss_output_face, points) == 8, "ss_output_face layout");
#endif

#endif
