#pragma once
// The device properties every view of a host window sets on its new device: the window and its
// device context, double buffering, back-face discarding, the blocks cache, dynamic sub-entity
// highlighting and multithreaded regeneration. Each is set only where the device offers it.

#include "od/gs/OdGsDevice.h"

void setWindowDeviceProperties(OdGsDevice& device, void* hwnd, void* hdc);
