#pragma once
// Typed text read as a number the way atof reads it, in the "C" notation whatever the process's
// locale: the longest leading number, 0 when there is none. hasNumber tells which.

#include "od/base/OdString.h"

double readTypedNumber(const OdString& text, bool* hasNumber = nullptr);

// Typed text read the same way as an angle in radians, brought into [0, 2 pi): a negative one
// counts from 2 pi. False (the angle untouched) for text without a number or one out of range.
bool readTypedAngle(const OdString& text, double& radians);
