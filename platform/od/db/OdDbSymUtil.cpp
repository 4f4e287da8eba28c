/*
 * Holds each standard name in a function-local static, built on the first call and shared by later
 * ones. Initialization is thread-safe and does not depend on the order in which other static
 * objects are built, and callers can keep the reference until static objects are destroyed at
 * exit.
 */
#include "od/db/OdDbSymUtil.h"

namespace OdDbSymUtil {
const OdString& blockModelSpaceName() {
  static const OdString s("*Model_Space");
  return s;
}
const OdString& blockPaperSpaceName() {
  static const OdString s("*Paper_Space");
  return s;
}
const OdString& layerZeroName() {
  static const OdString s("0");
  return s;
}
const OdString& linetypeByLayerName() {
  static const OdString s("ByLayer");
  return s;
}
const OdString& linetypeByBlockName() {
  static const OdString s("ByBlock");
  return s;
}
const OdString& linetypeContinuousName() {
  static const OdString s("Continuous");
  return s;
}
const OdString& textStyleStandardName() {
  static const OdString s("Standard");
  return s;
}
const OdString& dimStyleStandardName() {
  static const OdString s("Standard");
  return s;
}
const OdString& viewportActiveNameStr() {
  static const OdString s("*Active");
  return s;
}
}  // namespace OdDbSymUtil
