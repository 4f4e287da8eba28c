#pragma once
// OdDxfReader: an ASCII DXF drawing (any release from R12 on) read into a database, as far as a
// background drawing needs: layers, linetypes, text styles, blocks and the entities the platform
// has (lines, circles, arcs, lightweight and old-style polylines, polyface meshes, texts,
// multiline texts, attribute definitions, block references with attributes, hatches, images
// with their definitions in "ACAD_IMAGE_DICT", paper-space viewports). Splines become
// polylines through points of the curve, and 3D polylines are flattened onto the plane of
// their first vertex, each with a warning. What it does not know it skips, with a warning.
//
// The file is parsed completely before the database changes, so a damaged or hostile file
// (truncated, wrong group codes, counts beyond the data present) throws OdError
// (eInvalidFileFormat) and leaves the database as it was.

#include <cstddef>
#include <vector>

#include "od/base/OdString.h"

class OdDbDatabase;

class OdDxfReader {
public:
  struct Report {
    std::vector<OdString> warnings;
    int entitiesRead = 0;
    int entitiesSkipped = 0;
  };

  // pDb: an initialised database. Records whose names it already has are kept and used.
  static void read(OdDbDatabase* pDb, const char* data, std::size_t size, Report* pReport = nullptr);
  static void readFile(OdDbDatabase* pDb, const OdString& path, Report* pReport = nullptr);
};
