#pragma once
// The legends a storey's DXF file carries for the look of its view mode, each a block definition of
// plain entities (closed polylines, texts, solid hatches) in the exported drawing: the thermal
// structures used on the storey, the thermal colour map's scale, and the four AC wall categories.
// Sizes follow the text height h; the block's origin is the legend's top-left corner, rows go down.

#include <cstdint>
#include <vector>

#include "od/db/OdDbObjectId.h"

class OdDbDatabase;
class VhArchSettings;
class VhThermStructure;
struct VhThermalRampSettings;

inline constexpr char16_t kThermStructLegendBlock[] = u"VhThermStrLegend";
inline constexpr char16_t kThermalMapLegendBlock[] = u"VhThermicalMap";
inline constexpr char16_t kAcLegendBlock[] = u"VhAcStrLegend";

// The structures a legend lists, each once.
class LegendStructures {
public:
  // False when a structure of the same key is there already (the earlier one stays); null is ignored.
  bool add(const VhThermStructure* structure);
  const std::vector<const VhThermStructure*>& structures() const { return structures_; }
  void clear() { structures_.clear(); }

private:
  std::vector<const VhThermStructure*> structures_;
};

// The legend's rank of a structure kind: walls and doors first, then floors, ceilings and roofs,
// transparent structures and curtain walls, thermal bridges, small elements, slits; 100 otherwise.
int legendKindRank(int kind);
// The structures in legend order: by kind rank, then by display code (unsigned), then by key.
std::vector<const VhThermStructure*> legendOrder(const LegendStructures& structures);

// A title row, a header row, one row per structure, and (outside AC mode, bit 1 of options byte 8)
// a row for the structures that disperse nothing. Platform errors pass to the caller.
OdDbObjectId buildThermStructLegend(OdDbDatabase* target, std::uint8_t options8, const LegendStructures& structures,
                                    const OdDbObjectId& textStyle, double textHeight);
// The ramp's bands from the highest entry at the top, a grey frame, the transmittance labels
// from the upper bound down in quarter steps, and the unit text.
OdDbObjectId buildThermalMapLegend(OdDbDatabase* target, const VhThermalRampSettings& ramp,
                                   const OdDbObjectId& textStyle, double textHeight);
// The four AC categories in the settings' colours; a null id without target or settings.
OdDbObjectId buildAcLegend(OdDbDatabase* target, const VhArchSettings* settings, const OdDbObjectId& textStyle,
                           double textHeight);
