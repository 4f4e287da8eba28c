#pragma once
// Text written into the engine's XML log: the five markup characters escaped.

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"

OdString xmlEscaped(const OdString& text);
// The log's text of an id: the handle in hexadecimal and in full decimal, "(null) (0)" for a
// null id.
OdString xmlIdText(const OdDbObjectId& id);
