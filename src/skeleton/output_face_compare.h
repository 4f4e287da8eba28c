// Recognises one skeleton face returned twice (under two collinear edges).
#pragma once

#include "vhcad/skeleton.h"

// Same point count and the same cyclic sequence of points, forwards or backwards, each pair
// within a squared distance of 1e-9.
bool isSameOutputFace(const ss_output_face& a, const ss_output_face& b);
