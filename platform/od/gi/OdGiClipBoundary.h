#pragma once
// A clip boundary pushed around nested geometry (a clipped block): a closed 2D outline in the
// clip plane, with optional front and back clip distances along its normal. Model points reach
// clip space as m_xToClipSpace * inverse(m_xInverseBlockRefXForm) * point; front keeps clip z
// at most m_dFrontClipZ, back keeps it at least m_dBackClipZ.

#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint2dArray.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

struct OdGiClipBoundary {
  OdGeVector3d m_vNormal = OdGeVector3d::kZAxis;
  OdGePoint3d m_ptPoint;
  OdGePoint2dArray m_Points;             // the outline in clip space; 2 points are a rectangle
  OdGeMatrix3d m_xToClipSpace;           // model to clip space
  OdGeMatrix3d m_xInverseBlockRefXForm;  // world back to the block's space
  bool m_bClippingFront = false;
  bool m_bClippingBack = false;
  double m_dFrontClipZ = 0.0;
  double m_dBackClipZ = 0.0;
  bool m_bDrawBoundary = false;
  bool m_bInverted = false;              // keep what lies outside the outline instead
};
