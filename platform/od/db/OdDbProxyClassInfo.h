#pragma once
// What the drawing file said about the class of an object it could not make: the class record
// is written back unchanged with the object.

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"

struct OdDbProxyClassInfo {
  OdString className;
  OdString dxfName;
  OdString appName;
  OdInt32 dwgVersion = 0;
  OdInt32 maintVersion = 0;
  OdUInt32 proxyFlags = 0;
  bool isEntity = false;
};
