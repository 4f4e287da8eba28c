#pragma once
// A rectangle of device pixels: minimum and maximum corners (x to the right, y down).

#include "od/base/OdTypes.h"

struct OdGsDCPoint {
  OdInt32 x = 0;
  OdInt32 y = 0;
};

struct OdGsDCRect {
  OdGsDCPoint m_min;
  OdGsDCPoint m_max;
  OdGsDCRect() = default;
  OdGsDCRect(OdInt32 xMin, OdInt32 xMax, OdInt32 yMin, OdInt32 yMax) : m_min{xMin, yMin}, m_max{xMax, yMax} {}
};
