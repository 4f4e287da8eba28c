/*
 * Builds the text of a DXF file pair by pair: the group code on one line, the value on the next,
 * both appended to one string in the order of the calls. Points break up into reals ten codes
 * apart. Nothing checks codes or nesting, so the structure is up to the caller.
 */
#include "od/dxf/OdDxfOutput.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>

void OdDxfOutput::code(int c) {
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "%3d\n", c);
  m_out.append(buf, static_cast<std::size_t>(n));
}

void OdDxfOutput::str(int c, const OdString& value) {
  code(c);
  const std::string utf8 = value.toUtf8();
  for (char ch : utf8) {
    if (ch == '\n') {
      m_out += "^J";
    } else if (ch == '\r') {
      m_out += "^M";
    } else if (ch == '^') {
      m_out += "^ ";  // a caret of its own, not the start of an escape
    } else {
      m_out += ch;
    }
  }
  m_out += '\n';
}

void OdDxfOutput::str(int c, const char* value) { str(c, OdString::fromUtf8(value ? value : "")); }

void OdDxfOutput::integer(int c, OdInt64 value) {
  code(c);
  m_out += std::to_string(value);
  m_out += '\n';
}

void OdDxfOutput::real(int c, double value) {
  code(c);
  // A non-finite number has no DXF spelling; 0 keeps the file readable.
  if (!std::isfinite(value)) value = 0.0;
  // Negative zero compares equal to 0.0, so it too is replaced by the positive one.
  if (value == 0.0) value = 0.0;  // no "-0"
  char buf[40];
  char* end;
  if (m_precision >= 16) {
    end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  } else {
    // At least one digit is asked for, even when the precision is 0 or negative.
    end = buf + std::snprintf(buf, sizeof buf, "%.*g", std::max(1, m_precision), value);
  }
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  // A value of 5 arrives here as "5" and gets ".0" below, while "1e+20" stays as it is.
  m_out += s;
  // Readers expect a real to look like one.
  if (s.find_first_of(".eEn") == std::string_view::npos) m_out += ".0";
  m_out += '\n';
}

void OdDxfOutput::handle(int c, OdUInt64 value) {
  code(c);
  char buf[24];
  const int n = std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value));
  m_out.append(buf, static_cast<std::size_t>(n));
  m_out += '\n';
}

void OdDxfOutput::point(int c, const OdGePoint3d& p) {
  real(c, p.x);
  real(c + 10, p.y);
  real(c + 20, p.z);
}

void OdDxfOutput::point(int c, const OdGeVector3d& v) { point(c, OdGePoint3d(v.x, v.y, v.z)); }

void OdDxfOutput::point2d(int c, const OdGePoint2d& p) {
  real(c, p.x);
  real(c + 10, p.y);
}
