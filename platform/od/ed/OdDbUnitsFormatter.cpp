/*
 * Converts numbers, points, angles and colours to text and back. Formatting writes the shortest
 * digits that read back as the same double, and reading accepts a value only when the whole text,
 * apart from surrounding blanks, belongs to it; otherwise it throws eInvalidInput quoting the
 * text. Points are built from the linear conversions, with commas between the coordinates. Angles
 * are radians in memory and degrees in text. The database is consulted only for the base angle.
 */
#include "od/ed/OdDbUnitsFormatter.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUnitsFormatter, OdRxObject);

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

[[noreturn]] void refuse(const char* what, const OdString& text) {
  throw OdError(eInvalidInput, OdString(what) + OdString(": \"") + text + OdString("\""));
}

// Blanks around a value are allowed; anything else must be the value itself.
std::string trimmedAscii(const OdString& text, const char* what) {
  std::string out;
  for (OdChar c : text.str()) {
    // Checked before the cast to char, which could turn a wider character into an unrelated ASCII
    // one.
    if (c > 0x7E) refuse(what, text);
    out.push_back(static_cast<char>(c));
  }
  const auto first = out.find_first_not_of(" \t");
  // Text of blanks alone becomes empty, which the number and colour parsers then refuse.
  if (first == std::string::npos) return std::string();
  const auto last = out.find_last_not_of(" \t");
  return out.substr(first, last - first + 1);
}

// Strips a leading plus because from_chars does not accept one; the check after it stops "+-5"
// from passing as -5.
bool parseNumber(std::string_view s, double& value) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) return false;  // one sign only
  }
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Demanding that parsing end at the last character refuses "12abc". The finite test is needed
  // because from_chars also reads "inf" and "nan".
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

double parseLinear(const OdString& text) {
  double v = 0.0;
  if (!parseNumber(trimmedAscii(text, "Invalid number"), v)) refuse("Invalid number", text);
  return v;
}

OdString shortest(double value) {
  if (!std::isfinite(value)) throw OdError(eInvalidInput, OdString("A value that is not finite has no text"));
  // Negative zero compares equal to zero, so this assignment drops its sign.
  if (value == 0.0) value = 0.0;  // no "-0"
  char buf[64];
  // Without a precision argument to_chars gives the shortest text that restores the value,
  // regardless of locale. That is at most 24 characters for a double, so the buffer cannot run
  // out. No terminator is written, hence the explicit length below.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value);
  (void)ec;
  return OdString(buf, static_cast<int>(end - buf));
}

// Returns at least one part and keeps empty ones: "1,,2" gives "1", "" and "2", and the empty part
// later fails as a number.
std::vector<OdString> splitAtCommas(const OdString& text) {
  std::vector<OdString> parts;
  int start = 0;
  for (;;) {
    const int comma = text.find(OdChar(','), start);
    if (comma < 0) {
      parts.push_back(text.mid(start));
      return parts;
    }
    parts.push_back(text.mid(start, comma - start));
    start = comma + 1;
  }
}

struct NamedColor {
  const char* name;
  OdInt16 index;
};
constexpr NamedColor kNamedColors[] = {{"RED", 1},  {"YELLOW", 2},  {"GREEN", 3}, {"CYAN", 4},
                                       {"BLUE", 5}, {"MAGENTA", 6}, {"WHITE", 7}};

// Reads a whole decimal number within the inclusive bounds, allowing blanks around it. The bounds
// come from the caller: colour components stop at 255, colour indices at 256.
bool parseByte(std::string_view s, int low, int high, int& value) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && value >= low && value <= high;
}

}  // namespace

// The database may be null; it is kept as a plain pointer, not a counted one.
OdDbUnitsFormatterPtr OdDbUnitsFormatter::create(OdDbDatabase* pDb) {
  OdDbUnitsFormatterPtr f(static_cast<OdDbUnitsFormatter*>(new OdRxObjectImpl<OdDbUnitsFormatter>), kOdRxObjAttach);
  f->m_db = pDb;
  return f;
}

OdString OdDbUnitsFormatter::formatLinear(double value) const { return shortest(value); }

double OdDbUnitsFormatter::unformatLinear(const OdString& text) const { return parseLinear(text); }

OdString OdDbUnitsFormatter::formatPoint(const OdGePoint3d& p) const {
  return shortest(p.x) + OdString(",") + shortest(p.y) + OdString(",") + shortest(p.z);
}

OdGePoint3d OdDbUnitsFormatter::unformatPoint(const OdString& text) const {
  const std::vector<OdString> parts = splitAtCommas(text);
  // Two coordinates are enough; z then keeps the value the point was constructed with.
  if (parts.size() < 2 || parts.size() > 3) refuse("Invalid point", text);
  OdGePoint3d p;
  p.x = unformatLinear(parts[0]);
  p.y = unformatLinear(parts[1]);
  if (parts.size() == 3) p.z = unformatLinear(parts[2]);
  return p;
}

// A half turn, pi radians, is written as 180. The base angle is not applied here or in
// unformatAngle.
OdString OdDbUnitsFormatter::formatAngle(double radians) const { return shortest(radians * kDegreesPerRadian); }

double OdDbUnitsFormatter::unformatAngle(const OdString& text) const {
  double degrees = 0.0;
  if (!parseNumber(trimmedAscii(text, "Invalid angle"), degrees)) refuse("Invalid angle", text);
  return degrees / kDegreesPerRadian;
}

// Without a database the base angle is zero.
double OdDbUnitsFormatter::baseAngle() const { return m_db ? m_db->getANGBASE() : 0.0; }

// Each form written here is one unformatColor reads. An index is written as a number even where a
// name exists, so "red" read in comes back out as "1".
OdString OdDbUnitsFormatter::formatColor(const OdCmColor& color) const {
  switch (color.colorMethod()) {
    case OdCmEntityColor::kByLayer: return OdString("BYLAYER");
    case OdCmEntityColor::kByBlock: return OdString("BYBLOCK");
    case OdCmEntityColor::kByACI: {
      OdString s;
      return s.format("%d", int(color.colorIndex()));
    }
    case OdCmEntityColor::kByColor: {
      OdString s;
      return s.format("RGB:%d,%d,%d", int(color.red()), int(color.green()), int(color.blue()));
    }
    case OdCmEntityColor::kNone: return OdString("NONE");
    default: throw OdError(eInvalidInput, OdString("Colour of an unknown kind"));
  }
}

OdCmColor OdDbUnitsFormatter::unformatColor(const OdString& text) const {
  std::string s = trimmedAscii(text, "Invalid colour");
  // Names and the RGB prefix match in any letter case, while the number parsing below works on s.
  std::string upper = s;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  OdCmColor color;
  if (upper == "BYLAYER") {
    color.setColorMethod(OdCmEntityColor::kByLayer);
    return color;
  }
  if (upper == "BYBLOCK") {
    color.setColorMethod(OdCmEntityColor::kByBlock);
    return color;
  }
  if (upper == "NONE") {
    color.setColorMethod(OdCmEntityColor::kNone);
    return color;
  }
  for (const NamedColor& n : kNamedColors)
    if (upper == n.name) {
      color.setColorIndex(n.index);
      return color;
    }
  if (upper.rfind("RGB:", 0) == 0) {
    const std::string rest = s.substr(4);
    int rgb[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      // The first two components end at a comma and the third takes all that is left. For
      // "RGB:1,2,3,4" the third is "3,4", which parseByte refuses, so extra components do not slip
      // through.
      const std::size_t comma = i < 2 ? rest.find(',', start) : rest.size();
      if (comma == std::string::npos) refuse("Invalid colour", text);
      if (!parseByte(std::string_view(rest).substr(start, comma - start), 0, 255, rgb[i]))
        refuse("Invalid colour", text);
      start = comma + 1;
    }
    color.setRGB(OdUInt8(rgb[0]), OdUInt8(rgb[1]), OdUInt8(rgb[2]));
    return color;
  }
  int index = 0;
  // 0 and 256 are the index forms of BYBLOCK and BYLAYER.
  if (!parseByte(s, 0, 256, index)) refuse("Invalid colour", text);
  if (index == 0)
    color.setColorMethod(OdCmEntityColor::kByBlock);
  else if (index == 256)
    color.setColorMethod(OdCmEntityColor::kByLayer);
  else
    color.setColorIndex(OdInt16(index));
  return color;
}
