// Triangulation of one simple counter-clockwise loop by a sweep: the loop is cut into y-monotone
// pieces, each of which is triangulated along its two chains. O(n log n), no new points.
#pragma once

#include <array>
#include <vector>

// Triangles as indices into (xs, ys), counter-clockwise; empty if the loop has fewer than three
// points or the sweep finds it is not simple.
std::vector<std::array<int, 3>> triangulateLoop(const std::vector<double>& xs,
                                                const std::vector<double>& ys);
