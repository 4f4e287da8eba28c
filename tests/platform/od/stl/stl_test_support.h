#pragma once
// Reading STL files back in the tests: the binary form parsed by hand, and the verdict of
// admesh (a third-party STL checker) on any file.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

struct ReadFacet {
  OdGeVector3d normal;
  OdGePoint3d v[3];
  unsigned attribute = 0;
};

struct ReadStl {
  std::string header;
  std::vector<ReadFacet> facets;
};

// The binary file as written; nullopt when its size does not match its count.
std::optional<ReadStl> readBinaryStl(const std::filesystem::path& file);

double facetArea(const ReadFacet& f);
// The unit normal of the vertex order.
OdGeVector3d orderNormal(const ReadFacet& f);

// admesh's report: every "label : number" line, keyed by the label, with the first number
// (the "Original" column of the facet table). Empty when admesh is missing or fails. options:
// admesh's own, e.g. "--exact" to check without the repairs it makes by default.
std::map<std::string, double> admeshReport(const std::filesystem::path& file, const std::string& options = "",
                                           std::string* fileType = nullptr);
bool admeshAvailable();
