// vhsample: writes sample drawings through the engine's own classes. `vhsample building FILE OUT`
// builds the building description FILE into the drawing OUT; `vhsample walls OUT` writes the
// walls sample (examples/elements/walls_building.txt, built in); `vhsample dimensions OUT` the
// dimensions sample and `vhsample platform OUT` the platform sample (a clipped block reference,
// a region, dashed lines and an external reference), both made on the platform directly;
// `vhsample backgrounds OUT` the storey backgrounds (a drawing, a scan, a map, a lost drawing). Beside
// OUT.dwg of a building, OUT.names.txt lists the named elements with their handles
// ("NAME HANDLE", decimal), one a line.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "backgrounds_sample.h"
#include "building_description.h"
#include "dimensions_sample.h"
#include "guests_building.h"
#include "line_handlers.h"
#include "platform_sample.h"
#include "sample_session.h"
#include "walls_building.h"

namespace {

int usage(std::FILE* to) {
  std::fprintf(to,
               "usage: vhsample building FILE OUT.dwg   build the building description FILE\n"
               "       vhsample walls OUT.dwg           the walls sample storey\n"
               "       vhsample guests OUT.dwg          the walls sample storey with openings in its walls\n"
               "       vhsample dimensions OUT.dwg      a storey outline with dimensions (and OUT.dxf)\n"
               "       vhsample platform OUT.dwg        clip, region, dashes and a reference beside OUT\n"
               "       vhsample backgrounds OUT.dwg     four storeys over a drawing, a scan, a map and a lost drawing\n"
               "description lines (one element a line, # starts a comment, \"quoted text\" is one word):\n%s",
               vhsample::lineKindsUsage().c_str());
  return to == stdout ? 0 : 2;
}

int build(std::istream& in, const std::string& name, const std::string& out) {
  std::vector<vhsample::SampleLine> lines;
  std::string error;
  if (!vhsample::readDescription(in, lines, error)) {
    std::fprintf(stderr, "vhsample: %s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  vhsample::SampleSession session;
  if (!session.database()) {
    std::fprintf(stderr, "vhsample: %s\n", session.error().c_str());
    return 1;
  }
  vhsample::SampleContext context(session.database());
  if (!vhsample::buildDescription(lines, context, error)) {
    std::fprintf(stderr, "vhsample: %s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  if (!session.save(out)) {
    std::fprintf(stderr, "vhsample: %s\n", session.error().c_str());
    return 1;
  }
  // The elements' handles by name, for hosts that drive the drawing through its handles.
  const std::filesystem::path names = std::filesystem::path(out).replace_extension(".names.txt");
  std::ofstream list(names);
  for (const auto& [name, id] : context.named())
    list << name << ' ' << static_cast<std::uint64_t>(id.handle()) << '\n';
  if (!list) {
    std::fprintf(stderr, "vhsample: cannot write \"%s\"\n", names.string().c_str());
    return 1;
  }
  std::printf("vhsample: %s -> %s (%zu elements)\n", name.c_str(), out.c_str(), lines.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "-h" || command == "--help" || command == "help") return usage(stdout);
  if (command == "building" && argc == 4) {
    std::ifstream file(argv[2]);
    if (!file) {
      std::fprintf(stderr, "vhsample: cannot read \"%s\"\n", argv[2]);
      return 1;
    }
    return build(file, argv[2], argv[3]);
  }
  if (command == "walls" && argc == 3) {
    std::istringstream text(vhsample::kWallsBuilding);
    return build(text, "walls", argv[2]);
  }
  if (command == "guests" && argc == 3) {
    std::istringstream text(std::string(vhsample::kWallsBuilding) + "\n" + vhsample::kGuestsBuilding);
    return build(text, "guests", argv[2]);
  }
  if (command == "dimensions" && argc == 3) return vhsample::writeDimensionsSample(argv[2]);
  if (command == "platform" && argc == 3) return vhsample::writePlatformSample(argv[2]);
  if (command == "backgrounds" && argc == 3) return vhsample::writeBackgroundsSample(argv[2]);
  return usage(stderr);
}
