#pragma once
// Start and end of the graphics layer, for code that drives a device without loading a device
// module first (a headless export). odgsInitialize registers the device modules (once per
// process) and, at the first of its calls, the graphics classes; each odgsUninitialize undoes
// one odgsInitialize, and the last one removes the classes again. Loaded device modules count as
// users too, so the classes stay while either holds them. The count ends with the platform:
// after odUninitialize the next odgsInitialize starts from zero.

// Throws OdError eInvalidContext when the platform is not initialised.
void odgsInitialize();
// An odgsUninitialize without a matching odgsInitialize does nothing.
void odgsUninitialize();
