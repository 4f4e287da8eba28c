#pragma once
// The standard 256-entry colour palette (0x00BBGGRR) chosen for a background: entry 7, the
// foreground, is white on a dark background and black on a light one.

#include "od/gs/OdGsDevice.h"

const ODCOLORREF* odcmAcadPalette(ODCOLORREF background);
