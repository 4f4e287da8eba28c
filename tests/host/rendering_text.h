#pragma once
// The shadow renderer's file as a host test reads it back: its facets with their handle, normal,
// vertices, colour and presence text.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// One facet of the shadow renderer's file, read back from its nine lines.
struct TextFacet {
  std::uint64_t handle = 0;
  double normal[3] = {};
  double v[3][3] = {};
  std::string color;
  std::string presence;
};

// The file's facets; an empty optional when a line is out of place or does not end in CR LF.
inline std::optional<std::vector<TextFacet>> readRenderingText(const std::filesystem::path& file, std::string* whole = nullptr) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (whole) *whole = text;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return std::nullopt;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() < 2 || lines.front() != "solid ODA StlExport" || lines.back() != "endsolid ODA StlExport")
    return std::nullopt;
  if ((lines.size() - 2) % 10 != 0) return std::nullopt;
  std::vector<TextFacet> facets;
  for (std::size_t i = 1; i + 1 < lines.size(); i += 10) {
    TextFacet f;
    char colour[8] = {}, presence[17] = {};
    unsigned long long handle = 0;
    bool ok = std::sscanf(lines[i].c_str(), "   facet objectId %llu", &handle) == 1 &&
              std::sscanf(lines[i + 1].c_str(), "   facet normal %lf %lf %lf", &f.normal[0], &f.normal[1], &f.normal[2]) == 3 &&
              lines[i + 2] == "      outer loop" && lines[i + 6] == "      endloop" && lines[i + 9] == "   endfacet" &&
              std::sscanf(lines[i + 7].c_str(), "      color #%7s", colour) == 1 &&
              std::sscanf(lines[i + 8].c_str(), "      presence %16s", presence) == 1;
    for (int k = 0; k < 3 && ok; ++k)
      ok = std::sscanf(lines[i + 3 + k].c_str(), "         vertex %lf %lf %lf", &f.v[k][0], &f.v[k][1], &f.v[k][2]) == 3;
    if (!ok) return std::nullopt;
    f.handle = handle;
    f.color = colour;
    f.presence = presence;
    facets.push_back(f);
  }
  return facets;
}
