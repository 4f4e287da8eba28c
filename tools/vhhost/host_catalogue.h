// The host's structure catalogue as vhhost keeps it: read from a plain text file, one structure
// per line, and handed to the engine as the record chains it takes. The records stay alive as
// long as the catalogue, and keep the colours the engine wrote into them.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vhcad/vh_building.h"

namespace vhhost {

class HostCatalogue {
public:
  // Lines: KIND NUMBER CODE VALUE SIZE TEXT... for thermal structures (KIND: wall, floor,
  // ceiling, roof, door, window, bridge, small, curtain, slit; SIZE: the layer thickness of
  // opaque kinds, the reference width of windows, "-" for the others; TEXT may start with
  // "type=N", the structure type, 1 without it, for opaque kinds "ac=N", the AC role (1 divider, 2
  // facade, 3 both), and for windows and curtain walls "height=H",
  // "upper=WxH", "lower=WxH", "shape=N", "bridges=J,S,L", see catalogue_words.h) and
  // "shadow CODE VALUE TEXT..." for shadow structures. Blank lines and # comments are skipped.
  // False with the line number and the reason.
  bool read(const std::string& path, std::string& error);

  vhThermStructureData* thermal() { return thermal_.empty() ? nullptr : &thermal_.front(); }
  const vhShadowStructureData* shadows() const { return shadows_.empty() ? nullptr : &shadows_.front(); }
  // The record of a structure; null when the catalogue has none.
  const vhThermStructureData* find(int kind, int number) const;
  std::size_t size() const { return thermal_.size(); }

  // The kind code of a kind word; 0 for an unknown word.
  static int kindCode(const std::string& word);

private:
  std::deque<vhThermStructureData> thermal_;
  std::deque<vhShadowStructureData> shadows_;
  std::vector<std::unique_ptr<vhOpaqueStructureData>> opaque_;
  std::vector<std::unique_ptr<vhStructureLayerData>> layers_;
  std::vector<std::unique_ptr<vhTranspStructureData>> transparent_;
};

}  // namespace vhhost
