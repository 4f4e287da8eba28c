#pragma once
// Sets a device up for the database's active layout: one view per active viewport record
// ("*Active"), each showing model space through one shared graphics model, with the record's
// camera; the first becomes the active view. Paper-space layouts are not kept by this
// database, so the helper is always the model-space one.

#include "od/gs/OdGsLayoutHelper.h"

class OdGiContextForDbDatabase;

namespace OdDbGsManager {

// Throws OdError(eNoDatabase) when the context has no database, eInvalidInput for a null
// device or context.
OdGsLayoutHelperPtr setupActiveLayoutViews(OdGsDevice* pDevice, OdGiContextForDbDatabase* pGiCtx);

}  // namespace OdDbGsManager
