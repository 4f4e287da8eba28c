#pragma once
// What a drawing file holds, told by its first bytes, never by its name: the background copies
// are all named ".bkgr", whatever they came from.

#include <cstddef>

#include "od/base/OdTypes.h"

enum class OdDbFileFormat {
  kEngineDrawing,  // the platform's own drawing file
  kTextDxf,        // a DXF in its text form: read through the DXF reader
  kBinaryDxf,      // a DXF in its binary form: not read
  kDwg,            // a DWG drawing ("AC10..."): not read
  kUnknown,
};

OdDbFileFormat odDbFileFormatOf(const OdUInt8* data, std::size_t size);
