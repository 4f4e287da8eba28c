/*
 * Compares arriving angles first; leaving angles settle exact ties.
 */
#include "skeleton/chain.h"

bool compareChainAngles(const Chain& a, const Chain& b) {
  if (a.inAngle != b.inAngle) return a.inAngle < b.inAngle;
  return a.outAngle < b.outAngle;
}
