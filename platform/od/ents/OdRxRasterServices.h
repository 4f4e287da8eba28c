#pragma once
// The raster services module, loaded by name ("RxRasterServices") through the dynamic linker:
// image files read by their content (PNG, JPEG) whatever their name says, so that a copy named
// ".bkgr" loads as well. Callers reach it by casting the loaded module.

#include "od/base/OdString.h"
#include "od/gi/OdGiRasterImage.h"
#include "od/rx/OdRxModule.h"

// The name the module is registered under.
inline constexpr char16_t kOdRasterServicesModuleName[] = u"RxRasterServices";

class OdRxRasterServices : public OdRxModule {
public:
  // The file's image with its resolution; null for anything unreadable (missing, empty,
  // truncated, not an image, too large). Never throws. A path written with backslashes is also
  // tried with slashes, as drawings store Windows paths.
  virtual OdGiRasterImagePtr loadRasterImage(const OdString& path) = 0;
};

// Registers the module with the dynamic linker. Runs by itself when the layer is linked whole
// (the engine library); this is for programs that link the layer on their own. Idempotent.
void odRasterServicesInitialize();
