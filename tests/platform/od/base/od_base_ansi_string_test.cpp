// Narrow text: printf-like lines for byte-oriented writers (integers read as C reads them, wide
// text as UTF-8, unknown conversions kept as written), length and byte access, and conversion
// from and to wide text.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "od/base/OdAnsiString.h"
#include "od/base/OdDToStr.h"
#include "od/base/OdError.h"
#include "od/base/OdString.h"

namespace {

// The call is stored as a function so that formatting runs inside the test, not while the table of
// cases is being built.
struct AnsiFormatCase {
  const char* name;
  std::function<OdAnsiString()> run;
  std::string expected;
};

class OdAnsiStringFormat : public ::testing::TestWithParam<AnsiFormatCase> {};

TEST_P(OdAnsiStringFormat, GivesPrintfText) { EXPECT_EQ(GetParam().run().str(), GetParam().expected); }

// The template stays a plain pointer here, which lets the NullTemplate case hand a null through to
// format.
OdAnsiString fmt(const char* f, const auto&... args) { return OdAnsiString().format(f, args...); }

// A database handle past 2^31, as handles are stored.
constexpr OdUInt64 kHandle = (OdUInt64(1) << 31) + 5;

// Integers are cut to the width their conversion names: 2^31 + 5 is 2147483653, which as a signed
// 32-bit value is 2147483653 - 4294967296 = -2147483643. Likewise 0x1FF under %hhd keeps 0xFF,
// which is -1, and 0x12345 under %hu keeps 0x2345, which is 9029. An unknown conversion uses up no
// argument, so the %d after three of them still prints 1. A known one with the wrong type does use
// its argument: %s takes the 5 and stays as text, which leaves nothing for the last %d.
INSTANTIATE_TEST_SUITE_P(
    Table, OdAnsiStringFormat,
    ::testing::Values(
        AnsiFormatCase{"HandleLow32BitsAsInt", [] { return fmt("   facet objectId %d\r\n", kHandle); },
                       "   facet objectId -2147483643\r\n"},
        AnsiFormatCase{"HandleAbove32BitsKeepsLowBits",
                       [] { return fmt("%d %u", (OdUInt64(7) << 32) + 9, (OdUInt64(1) << 32) - 1); },
                       "9 4294967295"},
        AnsiFormatCase{"LongLongTakesAll64Bits", [] { return fmt("%lld %llX", kHandle, OdUInt64(1) << 40); },
                       "2147483653 10000000000"},
        AnsiFormatCase{"ShortModifiers", [] { return fmt("%hhd %hu", 0x1FF, 0x12345); }, "-1 9029"},
        AnsiFormatCase{"NumbersOfDToStr",
                       [] {
                         // The numbers are turned into text first and passed as wide strings, so
                         // this case tests %ls and not a floating-point conversion.
                         return fmt("         vertex %ls %ls %ls\r\n", OdString(odDToStr(-1.5, 'f', 6)),
                                    OdString(odDToStr(5000000.25, 'f', 6)), OdString(odDToStr(0.0, 'f', 6)));
                       },
                       "         vertex -1.500000 5000000.250000 0.000000\r\n"},
        AnsiFormatCase{"HexBytes", [] { return fmt("      color #%02X%02X%02X\r\n", 255, 10, 0); },
                       "      color #FF0A00\r\n"},
        AnsiFormatCase{"Chars",
                       [] { return fmt("presence %c%c%c|%c", '0', '1', '1', static_cast<char32_t>(0x20AC)); },
                       "presence 011|\xE2\x82\xAC"},
        AnsiFormatCase{"Percent", [] { return fmt("100%% of %d%%", 3); }, "100% of 3%"},
        AnsiFormatCase{"WideTextOutsideAscii",
                       [] { return fmt("<%ls|%s>", OdString(u"W\u00E4nde \u20AC \U0001F333"), "\xC3\xA4"); },
                       "<W\xC3\xA4nde \xE2\x82\xAC \xF0\x9F\x8C\xB3|\xC3\xA4>"},
        AnsiFormatCase{"UnknownConversionIsWrittenAsIs", [] { return fmt("%k %n %q|%d", 1, 2, 3); },
                       "%k %n %q|1"},
        AnsiFormatCase{"MissingOrMismatchedArgumentStays", [] { return fmt("%d %s %d", 4, 5); }, "4 %s %d"},
        AnsiFormatCase{"NullTemplate", [] { return fmt(nullptr, 1); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OdAnsiString, ConvertsFromAndToWideTextAsUtf8) {
  const OdString wide(u"Stra\u00DFe \U0001F333");
  const OdAnsiString narrow(wide);
  // The literal is split because a hex escape takes in all hex digits that follow, and the e after
  // \x9F would be one.
  EXPECT_EQ(narrow.str(), "Stra\xC3\x9F" "e \xF0\x9F\x8C\xB3");
  // Four bytes for "Stra", two for the sharp s, two for "e" and the space, four for the emoji.
  EXPECT_EQ(narrow.getLength(), 12);  // bytes, not characters
  EXPECT_EQ(narrow.toOdString(), wide);
  // Bytes that are no UTF-8 become U+FFFD in the wide text instead of being dropped.
  EXPECT_EQ(OdAnsiString("a\xFF" "b").toOdString().str(), u"a\uFFFDb");
}

TEST(OdAnsiString, GivesBytesByIndexAndRefusesOutOfRange) {
  OdAnsiString s("solid");
  EXPECT_EQ(s.getAt(0), 's');
  EXPECT_EQ(s[4], 'd');
  s.setAt(0, 'S');
  EXPECT_EQ(s, "Solid");
  // The text has five characters, so 5 is the first index past the end; -1 covers the other side.
  for (int bad : {-1, 5}) {
    EXPECT_THROW(s.getAt(bad), OdError_InvalidIndex) << bad;
    EXPECT_THROW(s.setAt(bad, 'x'), OdError_InvalidIndex) << bad;
  }
  EXPECT_TRUE(OdAnsiString(nullptr).isEmpty());
  EXPECT_EQ(OdAnsiString("ab\0cd", 5).getLength(), 5);  // a bounded text may hold NUL bytes
}

}  // namespace
