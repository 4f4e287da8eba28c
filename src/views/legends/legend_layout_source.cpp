/*
 * Finds the legend layout through the element host of a drawing's database and flattens its label
 * settings into lists of property codes.
 */
#include "views/legends/legend_layout_source.h"

#include "elements/vh_element_host.h"

const LegendLayoutData* legendLayoutOf(const OdDbDatabase* db) {
  const auto* source = dynamic_cast<const VhLegendLayoutSource*>(elementHostOf(db));
  return source ? source->legendLayout() : nullptr;
}

std::vector<std::uint8_t> roomLabelItems(const LegendLayoutData* layout) {
  if (!layout) return {std::begin(kDefaultRoomLabelItems), std::end(kDefaultRoomLabelItems)};
  // A layout that lists no codes gives an empty label; the defaults stand in just for a missing
  // layout.
  if (layout->roomLabelCount <= 0 || !layout->roomLabelCodes) return {};
  return {layout->roomLabelCodes, layout->roomLabelCodes + layout->roomLabelCount};
}

std::vector<std::uint8_t> shownLabelItems(const LegendLayoutData* layout, int kind) {
  if (!layout) return {};
  const LegendLabelContent& content = layout->contents[kind];
  std::vector<std::uint8_t> codes;
  if (content.showFirst) codes.push_back(content.firstProperty);
  if (content.showSecond) codes.push_back(content.secondProperty);
  return codes;
}
