#pragma once
// OdDxfOutput: the group-code/value pairs of an ASCII DXF file, gathered in memory. Numbers are
// written so that reading them back gives the same double; texts are UTF-8 (the 2007 and later
// formats), with line breaks, which a value cannot hold, written as the "^J" caret escape.

#include <string>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbHandle.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class OdDxfOutput {
public:
  // precision: significant digits of doubles; 16 or more writes the shortest text that reads
  // back as the same double.
  explicit OdDxfOutput(int precision = 16) : m_precision(precision) {}

  void str(int code, const OdString& value);
  void str(int code, const char* value);
  void integer(int code, OdInt64 value);
  void real(int code, double value);
  // Handles in upper-case hexadecimal, as the format stores them.
  void handle(int code, OdUInt64 value);
  void handle(int code, const OdDbHandle& value) { handle(code, value.value()); }
  // A point or vector on codes code, code + 10, code + 20.
  void point(int code, const OdGePoint3d& p);
  void point(int code, const OdGeVector3d& v);
  void point2d(int code, const OdGePoint2d& p);

  const std::string& text() const { return m_out; }
  std::string take() { return std::move(m_out); }

private:
  void code(int c);
  std::string m_out;
  int m_precision;
};
