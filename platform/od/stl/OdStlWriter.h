#pragma once
// Writes triangles as an STL file, in the binary or the text form (see OdStlExportModule).

#include <vector>

#include "od/base/OdResult.h"
#include "od/stl/OdStlTriangle.h"

class OdStreamBuf;

class OdStlWriter {
public:
  // eInvalidInput, with nothing written, when a coordinate is not finite in single precision or
  // there are more triangles than the binary count can say; the stream's errors are thrown.
  static OdResult write(const std::vector<OdStlTriangle>& triangles, OdStreamBuf& out, bool asciiOutput,
                        bool writeNormals);
};
