// The value inputs of the command input context: integers, reals, angles, colours, distances and
// file paths, each a loop over the text or point input that reads the answer with the drawing's
// units formatter and asks again, with a fixed message, when the text is no value.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdlib>
#include <memory>
#include <string>

#include "input/ex_db_command_context.h"
#include "input/selection_trackers.h"
#include "od/base/OdCmColor.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdRealTracker.h"

namespace {
// Callers of these inputs set this bit to get unreadable text back as OdEdOtherInput instead of a
// message and a new prompt. getPointOrNumber also adds it to its own getPoint call, which is why
// it takes the caller's options separately.
constexpr int kOtherInputThrows = 0x40000000;
constexpr int kDistFromLastPoint = 0x80;
constexpr int kAngleFromBase = 0x100;

// Picks between the two refusal messages: "Yes No" contains a blank and gets the wording with
// keywords, while a lone "Yes" gets the plain one.
bool hasBlank(const OdString& keywords) { return keywords.find(u' ') >= 0; }

// Tells text the formatter could not read, which is worth asking for again, from other errors,
// which the input loops pass on to the caller.
bool isParseFailure(const OdError& error) { return error.code() == eInvalidInput; }

// Reads a decimal integer as the C library does (leading blanks, one sign, digits up to the first
// other character; 0 without digits). Text beyond the 32-bit range is no integer at all.
bool readInteger(const OdString& text, int& value) {
  const std::string narrow = text.toUtf8();
  // strtoll sets errno on overflow but does not clear it on success, so a value left from an
  // earlier call would make a good number look out of range. The later comparison is needed as
  // well: 3000000000 fits a long long, raises no ERANGE, and is still too large for an int.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(narrow.c_str(), &end, 10);
  if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}
}  // namespace

OdDbUnitsFormatterPtr ExDbCommandContext::valueFormatter() {
  // Without a database the formatter of the default units reads the values.
  return OdDbUnitsFormatter::create(OdDbDatabase::cast(database_.get()).get());
}

int ExDbCommandContext::getInt(const OdString& prompt, int options, int defVal, const OdString& keywords) {
  const OdString shown = prompt.isEmpty() ? OdString(u"Enter an integer value:") : prompt;
  const OdString text = getString(shown, options, OdString(), keywords);
  // Enter has to be told apart before parsing, because readInteger turns empty text into 0 and the
  // caller's default would be lost.
  if (text.isEmpty()) return defVal;
  int value = 0;
  if (!readInteger(text, value)) throw OdEdOtherInput(text);
  return value;
}

// The common loop behind getReal and getAngle. Empty text returns defVal exactly as passed,
// readable text returns the formatter's value, and unreadable text either leaves as OdEdOtherInput
// or prints a message and goes round again.
double ExDbCommandContext::readNumber(const OdString& prompt, int options, double defVal, const OdString& keywords,
                                      bool angle) {
  const OdString plain = angle ? OdString(u"Requires valid numeric angle.") : OdString(u"Requires real value.");
  const OdString withKeywords = angle ? OdString(u"Requires valid numeric angle or optional keyword.")
                                      : OdString(u"Requires real value or optional keyword.");
  while (true) {
    const OdString text = getString(prompt, options, OdString(), keywords);
    if (text.isEmpty()) return defVal;
    try {
      OdDbUnitsFormatterPtr formatter = valueFormatter();
      return angle ? formatter->unformatAngle(text) : formatter->unformatLinear(text);
    } catch (const OdError& error) {
      if (!isParseFailure(error)) throw;
      if (options & kOtherInputThrows) throw OdEdOtherInput(text);
      putError(hasBlank(keywords) ? withKeywords : plain);
    }
  }
}

double ExDbCommandContext::getReal(const OdString& prompt, int options, double defVal, const OdString& keywords) {
  return readNumber(prompt.isEmpty() ? OdString(u"Enter a real value:") : prompt, options, defVal, keywords, false);
}

double ExDbCommandContext::getAngle(const OdString& prompt, int options, double defVal, const OdString& keywords) {
  OdDbDatabase* db = OdDbDatabase::cast(database_.get()).get();
  // The base stays 0 unless the caller sets kAngleFromBase and there is a database to read it
  // from, so the subtraction below then changes nothing.
  const double base = (options & kAngleFromBase) && db != nullptr ? db->getANGBASE() : 0.0;
  // A NaN default marks Enter, which gives the default unchanged (not less the base angle).
  const double typed = readNumber(prompt.isEmpty() ? OdString(u"Specify an angle:") : prompt, options,
                                  std::numeric_limits<double>::quiet_NaN(), keywords, true);
  // With a base of 0.5, a typed 2.0 returns 1.5, while Enter with a default of 0.7 returns 0.7.
  return std::isnan(typed) ? defVal : typed - base;
}

OdSharedPtrCmColorBase ExDbCommandContext::getColor(const OdString& prompt, int options,
                                                    const OdCmColorBase* pDefVal, const OdString& keywords) {
  const OdString shown = prompt.isEmpty() ? OdString(u"Specify a color:") : prompt;
  while (true) {
    OdDbUnitsFormatterPtr formatter = valueFormatter();
    // The default travels as text, so formatColor must write something that unformatColor can read
    // back. Unlike readNumber there is no separate branch for empty text here: whatever getString
    // returns goes through unformatColor.
    const OdString defaultText = pDefVal != nullptr ? formatter->formatColor(OdCmColor(*pDefVal)) : OdString();
    const OdString text = getString(shown, options, defaultText, keywords);
    try {
      // The object made here is an OdCmColor behind the base-class pointer, and getCmColor depends
      // on that when it casts the result back.
      return std::make_shared<OdCmColor>(formatter->unformatColor(text));
    } catch (const OdError& error) {
      if (!isParseFailure(error)) throw;
      if (options & kOtherInputThrows) throw OdEdOtherInput(text);
      putError(hasBlank(keywords) ? OdString(u"Requires color value or optional keyword.")
                                  : OdString(u"Invalid color value."));
    }
  }
}

OdCmColor ExDbCommandContext::getCmColor(const OdString& prompt, int options, const OdCmColor* pDefVal,
                                         const OdString& keywords) {
  // Stricter than getColor, which also works without a database by using the default units
  // formatter.
  if (OdDbDatabase::cast(database_.get()).isNull()) throw OdError(eNoDatabase);
  OdSharedPtrCmColorBase colour = getColor(prompt, options, pDefVal, keywords);
  // getColor is virtual, so an override may return another colour class; that ends in
  // eInvalidInput rather than a null dereference. The colour is returned by value because the
  // shared pointer is released on return.
  const auto* cm = dynamic_cast<const OdCmColor*>(colour.get());
  if (cm == nullptr) throw OdError(eInvalidInput);
  return *cm;
}

// Has three ways out: a point is returned, a typed number is thrown as RealInput, and empty or
// refused input leaves as the engine's own exceptions. getDist catches these to tell the answers
// apart.
OdGePoint3d ExDbCommandContext::getPointOrNumber(const OdString& prompt, int options, const OdString& keywords,
                                                 OdEdPointTracker* tracker, int callerOptions) {
  while (true) {
    OdString text;
    try {
      // Forcing kOtherInputThrows makes typed text that is no point arrive here as an exception,
      // so that it can be tried as a number. Whether text that is no number either goes up to the
      // caller is decided by callerOptions alone.
      return getPoint(prompt, options | kOtherInputThrows, nullptr, keywords, tracker);
    } catch (const OdEdEmptyInput&) {
      throw;
    } catch (const OdEdOtherInput& other) {
      text = other.string();
      // Empty text is Enter, not a bad number, so it goes up unchanged; getDist recognises it by
      // the empty string.
      if (text.isEmpty()) throw;
    }
    double value = 0.0;
    try {
      value = valueFormatter()->unformatLinear(text);
    } catch (const OdError& error) {
      if (!isParseFailure(error)) throw;
      if (callerOptions & kOtherInputThrows) throw OdEdOtherInput(text);
      const bool words = !keywords.isEmpty();
      // getDist passes a tracker only once the first point is known, hence the "second point"
      // wording in this branch.
      if (tracker != nullptr)
        putError(words ? OdString(u"Requires numeric distance, second point, or option keyword.")
                       : OdString(u"Requires numeric distance or second point."));
      else
        putError(words ? OdString(u"Requires numeric distance, two points, or option keyword.")
                       : OdString(u"Requires numeric distance or two points."));
      continue;
    }
    // Thrown because the return type has room for a point only. The catch above must not fall
    // through to here, or refused text would be reported as the number 0.
    throw RealInput{value};
  }
}

double ExDbCommandContext::getDist(const OdString& prompt, int options, double defVal, const OdString& keywords,
                                   OdEdRealTracker* pTracker) {
  OdString shown = prompt.isEmpty() ? OdString(u"Enter a distance:") : prompt;
  // Each value getDist returns passes through here, so the caller's tracker ends up holding the
  // same number the caller receives.
  const auto answer = [&](double value) {
    if (pTracker != nullptr) pTracker->setValue(value);
    return value;
  };
  // With kDistFromLastPoint the first prompt is skipped, the last point is the base, and the
  // caller's prompt is kept for the second point. Otherwise the loop below replaces this value.
  OdGePoint3d first = lastPoint_;
  if (!(options & kDistFromLastPoint)) {
    while (true) {
      try {
        first = getPointOrNumber(shown, options, keywords, nullptr, options);
        break;
      } catch (const RealInput& typed) {
        return answer(typed.value);
      } catch (const OdEdOtherInput& other) {
        // Enter (empty text) asks again unless the caller wants it thrown.
        if (!other.string().isEmpty()) throw;
        // An exception thrown inside a handler is not caught by its sibling handlers, so this
        // leaves getDist and does not restart the loop.
        if (options & kEmptyInputThrows) throw OdEdEmptyInput();
      }
    }
    shown = OdString(u"Specify second point:");
  }
  std::unique_ptr<PointToDistTracker> live;
  if (pTracker != nullptr)
    live = std::make_unique<PointToDistTracker>(first, pTracker, options, OdDbDatabase::cast(database_.get()).get());
  try {
    // kEmptyInputThrows is added so that Enter can be recognised and answered with defVal. The
    // untouched options go along as callerOptions, and the handler below tests them to rethrow
    // when the caller asked for that itself.
    const OdGePoint3d second = getPointOrNumber(shown, options | kEmptyInputThrows, keywords, live.get(), options);
    // The signed distance needs the live tracker, so without pTracker the bit has no effect and
    // the plain distance is used: (0,0,0) to (3,4,0) gives 5.
    const bool signedUcs = live != nullptr && (options & PointToDistTracker::kUcsSigned);
    return answer(signedUcs ? live->distanceTo(second) : first.distanceTo(second));
  } catch (const RealInput& typed) {
    return answer(typed.value);
  } catch (const OdEdEmptyInput&) {
    if (options & kEmptyInputThrows) throw;
    return answer(defVal);
  }
}

OdString ExDbCommandContext::getFilePath(const OdString& prompt, int options, const OdString& dialogCaption,
                                         const OdString& defExt, const OdString& fileName, const OdString& filter,
                                         const OdString& keywords, OdEdInputTracker* pTracker) {
  OdDbDatabase* db = OdDbDatabase::cast(database_.get()).get();
  OdDbHostAppServices* services = db != nullptr ? db->appServices() : nullptr;
  if (services != nullptr) {
    if (!services->getFILEDIA()) {
      const OdString typed =
          OdEdUserIO::getFilePath(prompt, options, dialogCaption, defExt, fileName, filter, keywords, pTracker);
      // With FILEDIA off the path is typed, and a lone "~" asks for the dialog after all. Other
      // text is returned with its outer blanks removed.
      if (typed != OdString(u"~")) {
        OdString trimmed = typed;
        trimmed.trimLeft();
        trimmed.trimRight();
        return trimmed;
      }
    }
    const OdString chosen = services->fileDialog(options & 3, dialogCaption, defExt, fileName, filter);
    // "*unsupported*" is the answer that stands for a host without a dialog, and it leads to the
    // typed prompt below. The qualified base-class call there avoids virtual dispatch, which would
    // re-enter this method.
    if (chosen != OdString(u"*unsupported*")) return chosen;
  }
  return OdEdUserIO::getFilePath(prompt, options, dialogCaption, defExt, fileName, filter, keywords, pTracker);
}
