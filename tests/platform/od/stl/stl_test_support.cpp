/*
 * Parses binary STL bytes into facets by hand and runs the admesh command line tool, turning its
 * printed report into pairs of label and number. The two paths are independent: readBinaryStl
 * checks the file length against the stored facet count before it decodes a facet, while
 * admeshReport collects the tool's whole output and then scans it line by line. The geometry
 * helpers work from the vertices alone, so a test can compare their results with the normal stored
 * in the file.
 */
#include "stl_test_support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr char kAdmesh[] = "/usr/bin/admesh";

// Assembles the value least significant byte first, as STL stores it, so neither the host's byte
// order nor the alignment of p matters.
std::uint32_t u32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
float f32(const unsigned char* p) {
  const std::uint32_t bits = u32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  const auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

std::optional<ReadStl> readBinaryStl(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 80-byte header and the 4-byte count make 84; with less, reading the count would run past
  // the end. A file that cannot be opened gives no bytes and ends here too.
  if (bytes.size() < 84) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint32_t count = u32(p + 80);
  // A facet takes 50 bytes: twelve 4-byte floats and a 2-byte attribute, so two facets need
  // exactly 184. Widening count first keeps the product from wrapping at 32 bits.
  if (bytes.size() != 84 + std::size_t(count) * 50) return std::nullopt;
  ReadStl out;
  out.header.assign(bytes.data(), 80);
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* f = p + 84 + std::size_t(i) * 50;
    ReadFacet facet;
    facet.normal = OdGeVector3d(f32(f), f32(f + 4), f32(f + 8));
    for (int k = 0; k < 3; ++k) facet.v[k] = OdGePoint3d(f32(f + 12 + 12 * k), f32(f + 16 + 12 * k), f32(f + 20 + 12 * k));
    facet.attribute = unsigned(f[48]) | unsigned(f[49]) << 8;
    out.facets.push_back(facet);
  }
  return out;
}

double facetArea(const ReadFacet& f) { return 0.5 * (f.v[1] - f.v[0]).crossProduct(f.v[2] - f.v[0]).length(); }

// The facet needs a nonzero area, since the cross product's length is the divisor.
OdGeVector3d orderNormal(const ReadFacet& f) {
  const OdGeVector3d n = (f.v[1] - f.v[0]).crossProduct(f.v[2] - f.v[0]);
  return n / n.length();
}

bool admeshAvailable() { return std::filesystem::exists(kAdmesh); }

std::map<std::string, double> admeshReport(const std::filesystem::path& file, const std::string& options,
                                           std::string* fileType) {
  std::map<std::string, double> report;
  // The path comes from the test's own scratch folder; quoted for the shell all the same.
  const std::string command = std::string(kAdmesh) + " " + options + " '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return report;
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // A nonzero exit status, which the shell also gives for a missing program, discards whatever was
  // printed.
  if (pclose(pipe) != 0) return {};
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // "Number of parts       :     1        Volume   :  1.000000" holds two pairs.
    std::size_t at = 0;
    while (true) {
      const std::size_t colon = line.find(':', at);
      if (colon == std::string::npos) break;
      const std::string label = trim(line.substr(at, colon - at));
      const char* start = line.c_str() + colon + 1;
      char* end = nullptr;
      const double value = std::strtod(start, &end);
      if (label == "File type" && fileType != nullptr) *fileType = trim(line.substr(colon + 1));
      // Text without a number ends the line; a file type has already been stored by then.
      if (end == start) break;
      // When a label comes again, emplace keeps the first value.
      report.emplace(label, value);
      // Skip the rest of the number column(s) up to the next label.
      std::size_t next = static_cast<std::size_t>(end - line.c_str());
      while (next < line.size() && (line[next] == ' ' || std::isdigit(static_cast<unsigned char>(line[next])) ||
                                    line[next] == '.' || line[next] == '-'))
        ++next;
      at = next;
    }
  }
  return report;
}
