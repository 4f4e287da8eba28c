#pragma once
// A document path as the host gives it, split into the folder and the file name. Hosts write
// backslashes; paths from this machine's own tools write slashes; both separate.

#include "od/base/OdString.h"

struct DocumentPath {
  OdString folder;    // without the last separator; empty when the path has no separator
  OdString fileName;  // empty when the path has no separator
  bool hasSeparator = false;
};

DocumentPath splitDocumentPath(const OdString& path);
// folder + the separator the folder already uses (a slash when it has none) + name.
OdString joinDocumentPath(const OdString& folder, const OdString& name);
