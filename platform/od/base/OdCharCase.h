#pragma once
// Simple one-to-one case mapping of UTF-16 units for the scripts the engine's texts use (Latin,
// Greek, Cyrillic); other units map to themselves. Independent of the process locale.

#include "od/base/OdTypes.h"

OdChar odToUpper(OdChar c);
OdChar odToLower(OdChar c);
