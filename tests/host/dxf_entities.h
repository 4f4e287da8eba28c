#pragma once
// The model-space entities of a DXF file as a host test reads them back: each entity's type, its
// layer and the points of its group codes 10/20, from the ENTITIES section.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

struct DxfEntity {
  std::string type;
  std::string layer;
  std::string name;  // group code 2: a hatch's pattern, a reference's block
  std::vector<std::pair<double, double>> points;
};

inline std::vector<DxfEntity> readDxfEntities(const std::string& path) {
  std::ifstream in(path);
  std::vector<DxfEntity> out;
  std::string code, value;
  bool inEntities = false, sectionName = false;
  double x = 0.0;
  auto trim = [](std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    trim(code);
    trim(value);
    const int c = std::stoi(code);
    if (c == 0) {
      if (value == "SECTION") {
        sectionName = true;
        continue;
      }
      if (value == "ENDSEC") inEntities = false;
      if (inEntities) out.push_back({value, {}, {}, {}});
      continue;
    }
    if (sectionName && c == 2) {
      inEntities = value == "ENTITIES";
      sectionName = false;
      continue;
    }
    if (!inEntities || out.empty()) continue;
    if (c == 8) out.back().layer = value;
    if (c == 2) out.back().name = value;
    if (c == 10) x = std::stod(value);
    if (c == 20) out.back().points.emplace_back(x, std::stod(value));
  }
  return out;
}

// The smallest box round an entity's points: {min x, min y, max x, max y}.
inline std::vector<double> dxfBox(const DxfEntity& e) {
  std::vector<double> box = {1e300, 1e300, -1e300, -1e300};
  for (const auto& [x, y] : e.points) {
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  }
  return box;
}

// The entities of one type on one layer.
inline std::vector<DxfEntity> dxfEntitiesOn(const std::vector<DxfEntity>& all, const std::string& type,
                                            const std::string& layer) {
  std::vector<DxfEntity> out;
  for (const DxfEntity& e : all)
    if (e.type == type && e.layer == layer) out.push_back(e);
  return out;
}
