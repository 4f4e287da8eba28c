#pragma once
// Typed text read as a number the way atof reads it, in the "C" notation whatever the process's
// locale: the longest leading number, 0 when there is none. hasNumber tells which.

#include "od/base/OdString.h"

double readTypedNumber(const OdString& text, bool* hasNumber = nullptr);
