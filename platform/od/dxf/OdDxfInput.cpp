/*
 * Splits DXF text into code/value pairs in one pass and converts single values on demand. The
 * constructor takes lines two at a time, checks the code and stores the value as raw text. The
 * functions real, integer, handle and text parse that text later, when the caller knows which type
 * the code implies, so a bad number surfaces at conversion and not while splitting. Failures over
 * a given pair go through fail, which throws.
 */
#include "od/dxf/OdDxfInput.h"

#include <charconv>
#include <cmath>

#include "od/base/OdError.h"

namespace {

// The highest group code the format defines.
constexpr int kMaxGroupCode = 1071;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Leaves pos just past the line break. For "0\r\nLINE" it yields "0" with pos 3, then "LINE" with
// pos 7, then returns false. A blank line still returns true, with an empty view.
bool nextLine(const char* data, std::size_t size, std::size_t& pos, std::string_view& line) {
  if (pos >= size) return false;
  std::size_t end = pos;
  while (end < size && data[end] != '\n') ++end;
  line = std::string_view(data + pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end < size ? end + 1 : end;
  return true;
}

}  // namespace

void OdDxfInput::fail(const OdDxfPair& p, const char* what) {
  throw OdError(eInvalidFileFormat,
                OdString::fromUtf8("DXF line " + std::to_string(p.line) + ": " + what));
}

OdDxfInput::OdDxfInput(const char* data, std::size_t size) {
  // A binary DXF begins with its own sentinel; only the text form is read here.
  static constexpr std::string_view kBinary = "AutoCAD Binary DXF";
  if (size >= kBinary.size() && std::string_view(data, kBinary.size()) == kBinary)
    throw OdError(eInvalidFileFormat, "DXF: binary DXF files are not read");
  std::size_t pos = 0, line = 0;
  // Skip a UTF-8 byte-order mark.
  if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
      static_cast<unsigned char>(data[2]) == 0xBF)
    pos = 3;
  std::string_view codeLine, valueLine;
  while (nextLine(data, size, pos, codeLine)) {
    ++line;
    OdDxfPair p;
    p.line = line;
    const std::string_view c = trim(codeLine);
    // The pos test limits this to the last line: a blank code line with more data after it reaches
    // from_chars, which finds no digits, and is refused.
    if (c.empty() && pos >= size) break;  // a final line break
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), p.code);
    if (ec != std::errc() || end != c.data() + c.size() || p.code < 0 || p.code > kMaxGroupCode)
      fail(p, "a group code is expected");
    if (!nextLine(data, size, pos, valueLine)) fail(p, "the file ends inside a group");
    ++line;
    p.value = valueLine;
    m_pairs.push_back(p);
  }
  if (m_pairs.empty()) throw OdError(eInvalidFileFormat, "DXF: the file is empty");
}

double OdDxfInput::real(const OdDxfPair& p) {
  const std::string_view v = trim(p.value);
  double d = 0.0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // The end test refuses trailing characters such as "1.5x". The isfinite test is needed because
  // from_chars accepts "inf" and "nan".
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d)) fail(p, "a number is expected");
  return d;
}

OdInt64 OdDxfInput::integer(const OdDxfPair& p) {
  const std::string_view v = trim(p.value);
  OdInt64 n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size()) {
    // Some writers put integers as reals ("1.0"): take them when they are whole.
    const double d = real(p);
    // The bound lies just below 2^53 (about 9.007e15), so whole doubles are still exact and the
    // cast cannot overflow. Digits too long for OdInt64 also come this way and fail here.
    if (d != std::floor(d) || std::fabs(d) > 9.0e15) fail(p, "an integer is expected");
    return static_cast<OdInt64>(d);
  }
  return n;
}

OdUInt64 OdDxfInput::handle(const OdDxfPair& p) {
  const std::string_view v = trim(p.value);
  OdUInt64 h = 0;
  // Handles are hexadecimal without a prefix: "1F" gives 31, while "0x1F" stops at the x and is
  // refused.
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), h, 16);
  if (ec != std::errc() || end != v.data() + v.size()) fail(p, "a handle is expected");
  return h;
}

OdString OdDxfInput::text(const OdDxfPair& p) {
  std::string s;
  s.reserve(p.value.size());
  const std::string_view v = p.value;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '^' && i + 1 < v.size()) {
      const char n = v[i + 1];
      if (n == ' ') {
        s += '^';
        ++i;
        continue;
      }
      // "^J" gives 'J' - '@' = 10, a line feed. A caret before a character outside this range is
      // kept as it is.
      if (n >= '@' && n <= '_') {
        s += static_cast<char>(n - '@');
        ++i;
        continue;
      }
    }
    s += v[i];
  }
  OdString out = OdString::fromUtf8(s);
  // "\U+XXXX" spells a character the file's code page lacks.
  std::u16string w(out.c_str());
  std::u16string r;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] == u'\\' && i + 6 < w.size() && w[i + 1] == u'U' && w[i + 2] == u'+') {
      char hex[4];
      bool ok = true;
      for (int k = 0; k < 4; ++k) {
        const char16_t c = w[i + 3 + k];
        // Without this test the narrowing below could turn a non-ASCII character into a hex digit:
        // U+0141 would become 0x41, 'A'.
        ok = ok && c < 128;
        hex[k] = static_cast<char>(c);
      }
      unsigned code = 0;
      if (ok && std::from_chars(hex, hex + 4, code, 16).ptr == hex + 4) {
        r += static_cast<char16_t>(code);
        // The escape is seven units long; the loop's own ++i steps over the seventh.
        i += 6;
        continue;
      }
    }
    r += w[i];
  }
  return OdString(r.c_str());
}
