#pragma once
// The texts of dimensions: a length times DIMLFAC with DIMDEC decimals followed by DIMPOST (or
// put in place of the "<>" DIMPOST holds), an angle in degrees with DIMADEC decimals and a
// degree sign, and a text override applied to the measured text. Never "-0".

#include "od/base/OdString.h"

struct OdDbDimVars;

OdString odDimFormatLength(double length, const OdDbDimVars& vars);
OdString odDimFormatAngle(double radians, int decimals);
// "" shows the measured text; a "<>" in the override is replaced by it; any other text stands.
OdString odDimApplyTextOverride(const OdString& overrideText, const OdString& measured);
