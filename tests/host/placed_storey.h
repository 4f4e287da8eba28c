#pragma once
// Storey descriptions for vhsample written in local coordinates and placed in the drawing: every
// point is turned about the local origin, then moved, so that a test can ask for the same
// answers at the origin, at a drawing's usual coordinates and far out, turned and not.
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

struct Placement {
  double degrees, dx, dy;
};

inline std::string placementName(const ::testing::TestParamInfo<Placement>& info) {
  std::ostringstream s;
  s << "turn" << static_cast<int>(info.param.degrees) << "_at" << static_cast<long long>(info.param.dx);
  return s.str();
}

inline void PrintTo(const Placement& p, std::ostream* out) {
  *out << p.degrees << " degrees at (" << p.dx << ", " << p.dy << ")";
}

// A storey description in local coordinates: each point pair "x y" in a wall, room, window, roof
// edge or split option is written moved by the placement.
class Storey {
public:
  explicit Storey(const Placement& p, std::string level = "level L0 elevation 0 height 3.0 ceiling 0.3")
      : p_(p), level_(std::move(level)) {}
  std::string at(double x, double y) const {
    const double a = p_.degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    std::ostringstream out;
    out.precision(17);
    out << (p_.dx + c * x - s * y) << ' ' << (p_.dy + s * x + c * y);
    return out.str();
  }
  Storey& line(const std::string& text) {
    text_ << text << '\n';
    return *this;
  }
  Storey& wall(const std::string& name, double x1, double y1, double x2, double y2, int structure = 1) {
    return line("wall " + name + " " + at(x1, y1) + " " + at(x2, y2) + " structure " + std::to_string(structure));
  }
  Storey& room(const std::string& name, double x, double y, const std::string& options = "") {
    return line("room " + name + " " + at(x, y) + " " + options);
  }
  // The walls around a rectangle, counter-clockwise.
  Storey& box(const std::string& prefix, double x0, double y0, double x1, double y1, int structure = 1) {
    wall(prefix + "1", x0, y0, x1, y0, structure);
    wall(prefix + "2", x1, y0, x1, y1, structure);
    wall(prefix + "3", x1, y1, x0, y1, structure);
    return wall(prefix + "4", x0, y1, x0, y0, structure);
  }
  // A window on the named wall at (x, y), with the options of its line.
  Storey& window(const std::string& name, double x, double y, const std::string& wall, const std::string& options) {
    return line("window " + name + " " + at(x, y) + " " + wall + " " + options);
  }
  // A roof line (its options as written) and the edge lines of its footprint.
  Storey& roof(const std::string& name, const std::string& options) { return line("roof " + name + " " + options); }
  Storey& edge(double x, double y, double pitch, const std::string& options = "structure 1 thickness 0.3") {
    std::ostringstream p;
    p.precision(17);
    p << pitch;
    return line("edge " + at(x, y) + " " + p.str() + " " + options);
  }
  std::string text() const { return level_ + "\n" + text_.str(); }

private:
  Placement p_;
  std::string level_;
  std::ostringstream text_;
};

}  // namespace
