#pragma once
// The Windows interface of the platform in one include, for code that is written against it as
// a whole (hosts, window procedures). Engine code includes only the part it uses.

#include "win/WinCapture.h"
#include "win/WinCriticalSection.h"
#include "win/WinDebugOutput.h"
#include "win/WinMenu.h"
#include "win/WinMessagePump.h"
#include "win/WinMessages.h"
#include "win/WinTypes.h"
#include "win/WinWindow.h"
