#pragma once
// A selected roof shows a label on each slope; the label entity is a legend of the views, which
// sit above the roofs: the legends bind the hook that builds one. Unbound, slopes show no label.

#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"

class VhRoofBaseObj;

// Builds the label of a slope index with its shown number for the viewport (the display mode
// its settings keep); null when the index names no slope.
using SlopeLabelBuilder = OdDbEntityPtr (*)(const VhRoofBaseObj& roof, int slopeIndex, int labelNumber,
                                            const OdDbObjectId& viewportId);
// Installs the builder (null: none); the previous one is returned.
SlopeLabelBuilder setSlopeLabelBuilder(SlopeLabelBuilder builder);
// Null without a builder.
OdDbEntityPtr buildSlopeLabelEntityForViewport(const VhRoofBaseObj& roof, int slopeIndex, int labelNumber,
                                               const OdDbObjectId& viewportId);
