#pragma once
// The labels the rooms draw beside themselves: one framed block of text per room and one circled
// title per floor or ceiling part, each a transient VhLabelLegendSubObj at the shown elevation of
// the room's level, grey away from the current level. The property lists come from the
// document's legend layout (or its defaults) and are handed in by the caller.

#include <cstdint>
#include <vector>

#include "od/base/OdString.h"
#include "views/legends/legend_entities.h"

class OdDbDatabase;
class OdDbObjectId;
class RoofSlope;
class VhRoofBaseObj;
class VhRoomObj;
struct RoomSlabPart;

// The room label's lines: the room label codes in order, then at most one warning.
OdString roomLabelText(const VhRoomObj& room, const std::vector<std::uint8_t>& codes);
// A part's title and, unless it is locked, its structure's lines.
OdString slabLabelText(const VhRoomObj& room, const RoomSlabPart& part, bool floor, std::size_t index,
                       const std::vector<std::uint8_t>& codes);

VhLabelLegendSubObjPtr buildRoomLabelEntity(const VhRoomObj& room, const std::vector<std::uint8_t>& codes);
// Throws std::out_of_range for an index past the room's parts.
VhLabelLegendSubObjPtr buildFloorCeilingLabelEntity(const VhRoomObj& room, bool floor, std::size_t index,
                                                    int displayMode, const std::vector<std::uint8_t>& codes);

// A slope's title (its shown number, a letter for a sub-slope) and, for a plain slope with an
// outline, its roof structure's lines.
OdString slopeLabelText(const VhRoofBaseObj& roof, const RoofSlope& slope, int slopeIndex, int slopeNumber,
                        const std::vector<std::uint8_t>& codes);
// Null when the index names no slope of the roof.
VhLabelLegendSubObjPtr buildSlopeLabelEntity(const VhRoofBaseObj& roof, int slopeIndex, int slopeNumber,
                                             int displayMode, const std::vector<std::uint8_t>& codes);
// With the display mode the drawing's settings keep for the viewport.
VhLabelLegendSubObjPtr buildSlopeLabelEntityForViewport(const VhRoofBaseObj& roof, int slopeIndex, int slopeNumber,
                                                        const OdDbObjectId& viewportId,
                                                        const std::vector<std::uint8_t>& codes);

// The pieces of a sub-label drawn through the viewport, built for the drawing of the element
// that owns it (a sub-label is in no drawing of its own).
void drawSubLabel(const VhLabelLegendSubObj& label, OdGiViewportDraw* pVd, OdDbDatabase* ownerDatabase);
