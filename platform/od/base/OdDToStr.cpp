/*
 * Lets only printf's floating-point letters through, then puts the letter in a "%.*" template, so
 * 'f' gives "%.*f", and OdString::format fills it.
 */
#include "od/base/OdDToStr.h"

#include "od/base/OdError.h"
#include "od/base/OdString.h"

std::string odDToStr(double value, char format, int precision, int /*flags*/) {
  switch (format) {
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': break;
    default: throw OdError(eInvalidInput, "Unknown number format");
  }
  const OdChar fmt[] = {u'%', u'.', u'*', static_cast<OdChar>(format), 0};
  return OdString().format(fmt, precision < 0 ? 6 : precision, value).toUtf8();
}
