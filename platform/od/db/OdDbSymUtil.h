#pragma once
// The fixed names of the standard records every drawing has.

#include "od/base/OdString.h"

namespace OdDbSymUtil {
const OdString& blockModelSpaceName();   // "*Model_Space"
const OdString& blockPaperSpaceName();   // "*Paper_Space"
const OdString& layerZeroName();         // "0"
const OdString& linetypeByLayerName();   // "ByLayer"
const OdString& linetypeByBlockName();   // "ByBlock"
const OdString& linetypeContinuousName();  // "Continuous"
const OdString& textStyleStandardName();   // "Standard"
const OdString& dimStyleStandardName();    // "Standard"
const OdString& viewportActiveNameStr();   // "*Active"
}  // namespace OdDbSymUtil
