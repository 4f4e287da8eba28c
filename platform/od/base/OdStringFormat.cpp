// The printf-like formatter behind OdString::format and formatHostText. It works on typed
// arguments (OdFormatArg), writes numbers independently of the process locale, and writes any
// conversion it cannot honour as its own text instead of guessing.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "od/base/OdString.h"
#include "od/base/OdUtf.h"

namespace {

// Bounds that keep a hostile or mistaken template from asking for huge allocations.
constexpr int kMaxFieldWidth = 4096;
constexpr int kMaxPrecision = 512;
// Host templates may only use modest widths (translations never need more).
constexpr int kMaxHostFieldWidth = 255;
constexpr int kDefaultFloatPrecision = 6;

// One parsed conversion, filled by parseSpec and only read by the format functions. A precision of
// -1 means none was given, which differs from 0: %.0d of zero writes nothing, %d writes 0.
struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  bool alt = false;
  int width = 0;
  int precision = -1;
  bool longLong = false;  // "ll", "I64", "j"
  // Width in bytes the length modifier gives an integer conversion: 0 none, 1 "hh", 2 "h",
  // 8 "l", "ll", "I64", "j", "z", "t", "q".
  int sizeBytes = 0;
  OdChar conv = 0;
};

bool isDigit(OdChar c) { return c >= u'0' && c <= u'9'; }

// kNarrow reads integers as C's printf would: a conversion without a length modifier takes an
// int, so a 64-bit value shows its low 32 bits.
enum class Mode { kPlatform, kHost, kNarrow };

enum class ArgClass { kText, kInteger, kFloat, kChar, kPointer, kNone };

ArgClass classOf(OdChar conv) {
  switch (conv) {
    case u's': case u'S': return ArgClass::kText;
    case u'd': case u'i': case u'u': case u'x': case u'X': case u'o': return ArgClass::kInteger;
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': return ArgClass::kFloat;
    case u'c': case u'C': return ArgClass::kChar;
    case u'p': return ArgClass::kPointer;
    default: return ArgClass::kNone;
  }
}

bool accepts(ArgClass cls, const OdFormatArg& a) {
  switch (cls) {
    case ArgClass::kText: return a.isText();
    case ArgClass::kInteger: return a.isInteger();
    case ArgClass::kFloat: return a.kind() == OdFormatArg::Kind::kDouble || a.isInteger();
    case ArgClass::kChar: return a.isInteger();
    case ArgClass::kPointer: return a.kind() == OdFormatArg::Kind::kPointer || a.isInteger();
    case ArgClass::kNone: return false;
  }
  return false;
}

void appendAscii(std::u16string& out, std::string_view s) {
  for (char c : s) out.push_back(static_cast<unsigned char>(c));
}

// Pads body (already with its sign/prefix in `sign`) to the spec's width.
void pad(std::u16string& out, const Spec& spec, std::u16string_view sign, std::u16string_view body,
         bool zeroPadAllowed) {
  // Width counts UTF-16 code units, so a surrogate pair takes two. Text longer than the width is
  // never cut.
  const int len = static_cast<int>(sign.size() + body.size());
  const int fill = std::max(0, spec.width - len);
  // The left flag wins over the zero flag, since zeros after the digits would change the value.
  if (spec.left) {
    out.append(sign).append(body).append(static_cast<std::size_t>(fill), u' ');
  } else if (spec.zero && zeroPadAllowed) {
    // Zeros go between sign and digits: %06d of -42 writes -00042, where filling in front would
    // give 000-42.
    out.append(sign).append(static_cast<std::size_t>(fill), u'0').append(body);
  } else {
    out.append(static_cast<std::size_t>(fill), u' ').append(sign).append(body);
  }
}

OdUInt64 maskToBytes(OdUInt64 v, std::size_t bytes) {
  // Eight bytes must leave early because shifting a 64-bit value by 64 is undefined. For 2 bytes
  // the mask is (1 << 16) - 1, or 0xFFFF.
  if (bytes == 0 || bytes >= 8) return v;
  return v & ((OdUInt64(1) << (bytes * 8)) - 1);
}

// The argument as the C type the conversion names: signed conversions sign-extend the kept bytes.
OdFormatArg narrowed(const Spec& spec, const OdFormatArg& a) {
  // No modifier means a C int, 4 bytes. %d of 0x100000005 keeps 5, and %hhd of 255 keeps 0xFF,
  // which becomes -1 as a signed byte.
  const int bytes = spec.sizeBytes == 0 ? 4 : spec.sizeBytes;
  if (bytes >= 8) return a;
  const OdUInt64 low = maskToBytes(a.asUnsigned(), static_cast<std::size_t>(bytes));
  const bool isSignedConv = spec.conv == u'd' || spec.conv == u'i';
  switch (bytes) {
    case 1: return isSignedConv ? OdFormatArg(static_cast<OdInt8>(low)) : OdFormatArg(static_cast<OdUInt8>(low));
    case 2: return isSignedConv ? OdFormatArg(static_cast<OdInt16>(low)) : OdFormatArg(static_cast<OdUInt16>(low));
    default: return isSignedConv ? OdFormatArg(static_cast<OdInt32>(low)) : OdFormatArg(static_cast<OdUInt32>(low));
  }
}

void formatInteger(std::u16string& out, const Spec& spec, const OdFormatArg& a) {
  bool negative = false;
  OdUInt64 magnitude = 0;
  const bool isSignedConv = spec.conv == u'd' || spec.conv == u'i';
  if (isSignedConv) {
    if (a.kind() == OdFormatArg::Kind::kSigned && a.asSigned() < 0) {
      negative = true;
      // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
      // counterpart does not fit in OdInt64.
      magnitude = OdUInt64(0) - static_cast<OdUInt64>(a.asSigned());
    } else {
      magnitude = a.asUnsigned();
    }
  } else {
    // Unsigned conversions show a negative value as its own type's bit pattern.
    magnitude = a.kind() == OdFormatArg::Kind::kSigned ? maskToBytes(a.asUnsigned(), a.integerBytes())
                                                       : a.asUnsigned();
  }
  int base = 10;
  if (spec.conv == u'x' || spec.conv == u'X') base = 16;
  if (spec.conv == u'o') base = 8;
  // Octal gives the longest output, 22 digits for a full 64-bit value, so to_chars cannot run out
  // of room and its error code needs no check.
  char digits[72];
  auto res = std::to_chars(digits, digits + sizeof digits, magnitude, base);
  std::string body(digits, res.ptr);
  if (spec.conv == u'X') std::transform(body.begin(), body.end(), body.begin(), [](char c) {
      return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 32) : c;
    });
  if (spec.precision >= 0) {
    if (spec.precision == 0 && magnitude == 0) body.clear();
    if (static_cast<int>(body.size()) < spec.precision)
      body.insert(0, static_cast<std::size_t>(spec.precision) - body.size(), '0');
  }
  // This must follow the precision step: the extra 0 is skipped when padding already put one in
  // front, and %#.0o of zero gets back the single 0 that was cleared above.
  if (spec.alt && base == 8 && (body.empty() || body[0] != '0')) body.insert(0, "0");
  std::u16string sign;
  if (negative) sign = u"-";
  else if (isSignedConv && spec.plus) sign = u"+";
  else if (isSignedConv && spec.space) sign = u" ";
  // The prefix travels with the sign so that pad puts zeros after it: %#08x of 255 writes
  // 0x0000ff. Zero gets no prefix.
  if (spec.alt && base == 16 && magnitude != 0) sign += spec.conv == u'X' ? u"0X" : u"0x";
  std::u16string wide;
  appendAscii(wide, body);
  // A given precision turns the zero flag off, so %08.3d of 5 writes five spaces and 005.
  pad(out, spec, sign, wide, spec.precision < 0);
}

void formatFloat(std::u16string& out, const Spec& spec, double v) {
  const bool upper = spec.conv == u'F' || spec.conv == u'E' || spec.conv == u'G';
  const int precision = spec.precision < 0 ? kDefaultFloatPrecision : spec.precision;
  std::u16string sign;
  // Testing signbit instead of comparing with 0 keeps the minus of negative zero; a NaN never
  // shows a minus.
  if (std::signbit(v) && !std::isnan(v)) sign = u"-";
  else if (spec.plus) sign = u"+";
  else if (spec.space) sign = u" ";
  const double mag = std::fabs(v);
  std::string body;
  if (std::isnan(v)) {
    body = upper ? "NAN" : "nan";
  } else if (std::isinf(v)) {
    body = upper ? "INF" : "inf";
  } else {
    // The largest double has 309 digits before the point, so 400 characters beyond the precision
    // cover the fixed form with its point.
    std::string buf(static_cast<std::size_t>(precision) + 400, '\0');
    std::chars_format fmt = std::chars_format::fixed;
    if (spec.conv == u'e' || spec.conv == u'E') fmt = std::chars_format::scientific;
    if (spec.conv == u'g' || spec.conv == u'G') fmt = std::chars_format::general;
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), mag, fmt, precision);
    body.assign(buf.data(), res.ptr);
    if (upper) std::transform(body.begin(), body.end(), body.begin(), [](char c) {
        return c == 'e' ? 'E' : c;
      });
    // The alternate form forces a point, placed before the exponent if there is one: %#.0f of 3
    // writes "3." and %#.0e writes "3.e+00".
    if (spec.alt && body.find('.') == std::string::npos) {
      const auto e = body.find_first_of("eE");
      body.insert(e == std::string::npos ? body.size() : e, ".");
    }
  }
  std::u16string wide;
  appendAscii(wide, body);
  pad(out, spec, sign, wide, std::isfinite(v));
}

void formatText(std::u16string& out, const Spec& spec, const OdFormatArg& a) {
  std::u16string text;
  // A null pointer becomes the text (null), which the precision below still shortens: %.3s then
  // writes "(nu".
  if (a.kind() == OdFormatArg::Kind::kText16) {
    if (a.text16()) text.assign(a.text16(), a.length());
    else text = u"(null)";
  } else {
    if (a.text8()) text = odUtf8ToUtf16(std::string_view(a.text8(), a.length()));
    else text = u"(null)";
  }
  if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < text.size()) {
    std::size_t n = static_cast<std::size_t>(spec.precision);
    // The cut must not leave half a surrogate pair, so it moves back one unit: %.1s of a single
    // character above U+FFFF writes nothing. text[n] exists because n is below the size here.
    if (n > 0 && odIsHighSurrogate(text[n - 1]) && odIsLowSurrogate(text[n])) --n;
    text.resize(n);
  }
  pad(out, spec, u"", text, false);
}

void formatChar(std::u16string& out, const Spec& spec, const OdFormatArg& a) {
  std::u16string ch;
  const OdUInt64 cp = a.kind() == OdFormatArg::Kind::kSigned && a.asSigned() < 0
                          ? maskToBytes(a.asUnsigned(), a.integerBytes())
                          : a.asUnsigned();
  // The range test runs on the 64-bit value, before the cast to char32_t could drop high bits and
  // turn a huge number into a valid character.
  odAppendUtf16(ch, cp > 0x10FFFF ? kOdReplacementChar : static_cast<char32_t>(cp));
  pad(out, spec, u"", ch, false);
}

void formatPointer(std::u16string& out, const Spec& spec, const OdFormatArg& a) {
  const OdUInt64 v = a.kind() == OdFormatArg::Kind::kPointer
                         ? static_cast<OdUInt64>(reinterpret_cast<OdUIntPtr>(a.pointer()))
                         : a.asUnsigned();
  char digits[24];
  auto res = std::to_chars(digits, digits + sizeof digits, v, 16);
  std::u16string body = u"0x";
  appendAscii(body, std::string_view(digits, static_cast<std::size_t>(res.ptr - digits)));
  pad(out, spec, u"", body, false);
}

void formatOne(std::u16string& out, const Spec& spec, const OdFormatArg& a, Mode mode) {
  switch (classOf(spec.conv)) {
    case ArgClass::kText: formatText(out, spec, a); break;
    // Only integer conversions are narrowed; characters, pointers and integers shown as floating
    // point are passed on unchanged in each mode.
    case ArgClass::kInteger: formatInteger(out, spec, mode == Mode::kNarrow ? narrowed(spec, a) : a); break;
    case ArgClass::kFloat:
      formatFloat(out, spec, a.kind() == OdFormatArg::Kind::kDouble ? a.asDouble()
                             : a.kind() == OdFormatArg::Kind::kSigned ? static_cast<double>(a.asSigned())
                                                                      : static_cast<double>(a.asUnsigned()));
      break;
    case ArgClass::kChar: formatChar(out, spec, a); break;
    case ArgClass::kPointer: formatPointer(out, spec, a); break;
    case ArgClass::kNone: break;
  }
}

// Reads a decimal number of at most maxDigits digits; false when there are more.
bool readNumber(const OdChar*& p, int maxValue, int& value) {
  value = 0;
  // Stops at the first non-digit and yields 0 when there is none, so %.f has precision 0. Testing
  // the limit after each digit keeps value small enough that the multiplication cannot overflow.
  while (isDigit(*p)) {
    value = value * 10 + (*p - u'0');
    if (value > maxValue) return false;
    ++p;
  }
  return true;
}

// Parses one conversion after its '%'. On success p points past it. Host mode accepts only the
// plain forms translations use: no '*', no space flag ("100% done" is text), modest widths.
bool parseSpec(const OdChar*& p, bool hostMode, const OdFormatArg* args, std::size_t count,
               std::size_t& next, Spec& spec) {
  // Flags may come in any order and repeat. A 0 here is the flag, so %08d reads as zero plus width
  // 8.
  for (;; ++p) {
    if (*p == u'-') spec.left = true;
    else if (*p == u'+') spec.plus = true;
    else if (*p == u'0') spec.zero = true;
    else if (*p == u'#') spec.alt = true;
    else if (*p == u' ' && !hostMode) spec.space = true;
    else break;
  }
  const int maxWidth = hostMode ? kMaxHostFieldWidth : kMaxFieldWidth;
  if (*p == u'*') {
    if (hostMode || next >= count || !args[next].isInteger()) return false;
    // The width argument comes before the value. A negative one means left alignment, so -8 gives
    // left and width 8. It is clamped to the limit, whereas digits above the limit make the
    // conversion fail.
    const OdInt64 w = args[next++].asSigned();
    if (w < 0) spec.left = true;
    spec.width = static_cast<int>(std::min<OdInt64>(w < 0 ? -w : w, maxWidth));
    ++p;
  } else if (!readNumber(p, maxWidth, spec.width)) {
    return false;
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      if (hostMode || next >= count || !args[next].isInteger()) return false;
      const OdInt64 pr = args[next++].asSigned();
      spec.precision = pr < 0 ? -1 : static_cast<int>(std::min<OdInt64>(pr, kMaxPrecision));
      ++p;
    } else if (!readNumber(p, hostMode ? kMaxHostFieldWidth : kMaxPrecision, spec.precision)) {
      return false;
    }
  }
  // Length modifiers: the arguments carry their own sizes, so these are set aside except by the
  // narrow formatter, which reads an integer as the C type they name.
  if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
    spec.longLong = true;
    spec.sizeBytes = 8;
    p += 3;
  } else if (p[0] == u'l' && p[1] == u'l') {
    spec.longLong = true;
    spec.sizeBytes = 8;
    p += 2;
  } else if (p[0] == u'h' && p[1] == u'h') {
    spec.sizeBytes = 1;
    p += 2;
  } else if (*p == u'l' || *p == u'h' || *p == u'L' || *p == u'w' ||
             (!hostMode && (*p == u'z' || *p == u'j' || *p == u't' || *p == u'q'))) {
    spec.sizeBytes = *p == u'h' ? 2 : (*p == u'L' || *p == u'w') ? 0 : 8;
    ++p;
  }
  spec.conv = *p;
  // Also catches a template that ends inside a conversion, where conv is the terminating zero and
  // p must not step over it.
  if (classOf(spec.conv) == ArgClass::kNone) return false;
  if (hostMode && spec.conv == u'p') return false;
  ++p;
  return true;
}

// Copies the template up to its terminating zero and replaces conversions from left to right, each
// taking the next argument. Surplus arguments are ignored, and a null template gives an empty
// string.
std::u16string run(const OdChar* fmt, const OdFormatArg* args, std::size_t count, Mode mode) {
  const bool hostMode = mode == Mode::kHost;
  std::u16string out;
  if (!fmt) return out;
  std::size_t next = 0;
  const OdChar* p = fmt;
  while (*p) {
    if (*p != u'%') {
      out.push_back(*p++);
      continue;
    }
    if (p[1] == u'%') {
      out.push_back(u'%');
      p += 2;
      continue;
    }
    const OdChar* start = p;
    ++p;
    Spec spec;
    // parseSpec may take '*' arguments before it fails, so it works on a copy of the index, and
    // next moves only when the whole conversion parses.
    std::size_t argIndex = next;
    if (!parseSpec(p, hostMode, args, count, argIndex, spec)) {
      // Not a conversion: the '%' is ordinary text and scanning resumes right after it.
      out.push_back(u'%');
      p = start + 1;
      continue;
    }
    next = argIndex;
    if (next < count && accepts(classOf(spec.conv), args[next])) {
      formatOne(out, spec, args[next], mode);
    } else {
      out.append(start, p);  // missing or mismatched argument: the placeholder stays as written
    }
    // An argument of the wrong type is used up too, which keeps later conversions lined up: "%d
    // %s" given the texts a and b writes "%d b".
    if (next < count) ++next;
  }
  return out;
}

}  // namespace

OdString OdString::formatList(const OdChar* fmt, const OdFormatArg* args, std::size_t count) {
  return OdString(run(fmt, args, count, Mode::kPlatform));
}

// Differs from formatList in cutting integers to the C type named by the length modifier: %d of
// 0x1FFFFFFFF writes -1 here and 8589934591 there.
std::u16string odFormatNarrowList(const OdChar* fmt, const OdFormatArg* args, std::size_t count) {
  return run(fmt, args, count, Mode::kNarrow);
}

// Uses the restricted syntax, so %p, '*' and the space flag are left in the result as text.
OdString formatHostTextList(const OdString& hostTemplate, const OdFormatArg* args, std::size_t count) {
  return OdString(run(hostTemplate.c_str(), args, count, Mode::kHost));
}
