#pragma once
// One triangle of an STL output, in world coordinates; its vertex order gives its facing.

#include "od/ge/OdGePoint3d.h"

struct OdStlTriangle {
  OdGePoint3d vertices[3];
};
