#pragma once
// Text written into the engine's XML log: the five markup characters escaped.

#include "od/base/OdString.h"

OdString xmlEscaped(const OdString& text);
