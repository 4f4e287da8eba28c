#pragma once
// VhLegendLayoutSource: the legend layout of the document that holds a drawing, as the labels the
// elements draw read it. The views sit below the documents, so they see it only through this; the
// building document implements it.

#include <cstdint>
#include <vector>

#include "vhcad/vh_legends.h"

class OdDbDatabase;

class VhLegendLayoutSource {
public:
  // The document's own copy of the host's legend layout; null before the host installs one.
  virtual const LegendLayoutData* legendLayout() const = 0;

protected:
  ~VhLegendLayoutSource() = default;
};

// The layout of the document that holds the database; null for a drawing of no such document or
// a document without one.
const LegendLayoutData* legendLayoutOf(const OdDbDatabase* db);

// The property codes a room label shows: the layout's list, the defaults without a layout.
inline constexpr std::uint8_t kDefaultRoomLabelItems[] = {8, 7, 9, 14, 15};
std::vector<std::uint8_t> roomLabelItems(const LegendLayoutData* layout);
// The codes a floor, ceiling or slope label (VH_LEGEND_FLOOR, _CEILING, _SLOPE) shows: the first
// and second property each when shown; none without a layout.
std::vector<std::uint8_t> shownLabelItems(const LegendLayoutData* layout, int kind);
