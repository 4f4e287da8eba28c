// vhhost skeleton FILE: reads an outline, runs ss_skeleton and prints the faces as JSON.
//
// FILE holds one corner per line, "x y angle": the corner's position and the slope of the face that
// rises from the edge starting there, in degrees from the vertical (0 a vertical gable face, 45 a
// 45° pitch, below 90). Blank lines and lines starting with # are skipped. The outline is closed
// (the last corner joins the first) and runs counter-clockwise.
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "host_commands.h"
#include "vhcad/skeleton.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180;
constexpr double kMergeTolerance = 1e-9;  // what the roof builder passes

bool parseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

std::string number(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool readOutline(const std::string& path, std::vector<ss_input_corner>& out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "vhhost skeleton: cannot open \"%s\"\n", path.c_str());
    return false;
  }
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::string w[4];
    int n = 0;
    while (n < 4 && words >> w[n]) ++n;
    double x, y, angle;
    if (n != 3 || !parseNumber(w[0], x) || !parseNumber(w[1], y) || !parseNumber(w[2], angle)) {
      std::fprintf(stderr, "vhhost skeleton: %s:%d: expected \"x y angle\"\n", path.c_str(), lineNo);
      return false;
    }
    if (!(angle >= 0 && angle < 90)) {
      std::fprintf(stderr, "vhhost skeleton: %s:%d: angle must be at least 0 and below 90 degrees\n",
                   path.c_str(), lineNo);
      return false;
    }
    out.push_back(ss_input_corner{x, y, 0, angle * kDegree});
  }
  return true;
}

// The engine writes its trace to the standard streams; the host keeps its own standard output
// for the JSON and sends the trace to the error stream while the skeleton runs.
class TraceToStderr {
public:
  TraceToStderr() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (saved_ >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  ~TraceToStderr() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  TraceToStderr(const TraceToStderr&) = delete;
  TraceToStderr& operator=(const TraceToStderr&) = delete;

private:
  int saved_ = -1;
};

}  // namespace

int runSkeletonCommand(const HostArgs& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vhhost skeleton FILE\n");
    return 2;
  }
  std::vector<ss_input_corner> corners;
  if (!readOutline(args[0], corners)) return 1;
  if (corners.size() < 3) {
    std::fprintf(stderr, "vhhost skeleton: %s: an outline needs at least three corners\n", args[0].c_str());
    return 1;
  }
  int faceCount = 0;
  ss_output_face* faces = nullptr;
  {
    TraceToStderr redirect;
    faces = ss_skeleton(corners.data(), static_cast<int>(corners.size()), &faceCount, kMergeTolerance);
  }
  if (!faces) {
    std::fprintf(stderr, "vhhost skeleton: %s: the skeleton refused the outline\n", args[0].c_str());
    ss_cleanup();
    return 1;
  }
  std::string json = "{\"corners\": " + std::to_string(corners.size()) +
                     ", \"faceCount\": " + std::to_string(faceCount) + ", \"faces\": [";
  for (int i = 0; i < faceCount; ++i) {
    json += i ? ",\n  " : "\n  ";
    json += "{\"points\": [";
    for (int k = 0; k < faces[i].pointCount; ++k) {
      const double* p = faces[i].points + 3 * k;
      json += (k ? ", [" : "[") + number(p[0]) + ", " + number(p[1]) + ", " + number(p[2]) + "]";
    }
    json += "]}";
  }
  json += "\n]}\n";
  ss_cleanup();
  std::fwrite(json.data(), 1, json.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
