/*
 * Tests wide text formatting at two levels. OdString::format follows printf but checks each
 * argument against its conversion, leaving the placeholder as text when they do not fit.
 * formatHostText is stricter, for templates that come from translations, and leaves stars,
 * positions and huge widths alone. Two tables hold the expected texts, a short test covers
 * number-to-text conversion, and a final test runs both formatters over all short templates from a
 * small alphabet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "od/base/OdDToStr.h"
#include "od/base/OdError.h"
#include "od/base/OdString.h"

namespace {

// The call is kept as a function so that it runs within its own test case; the name becomes the
// test's suffix.
struct FormatCase {
  const char* name;
  std::function<OdString()> run;
  std::u16string expected;
};

class OdStringFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OdStringFormat, GivesPrintfText) { EXPECT_EQ(GetParam().run().str(), GetParam().expected); }

// Taking arguments by value turns arrays such as kRaw into plain pointers, so raw strings arrive
// as they would from ordinary callers.
OdString fmt(auto... args) { return OdString().format(args...); }

// The umlaut makes a mix-up of UTF-8 and UTF-16 visible in the result.
const OdString kWide(u"W\u00E4nde");
const OdChar kRaw[] = u"raw";

// Width counts the sign, so -42 under %05d is -0042. Halves that are exact in binary round to the
// even digit: 2.5 under %.0f gives 2 and 2.25 under %.*f with precision 1 gives 2.2. A star takes
// its number from the arguments first, so 4, 7 prints 7 in four columns. Unlike narrow formatting,
// %d keeps all 64 bits of a wide integer. A mismatched argument is still used up: in "%s|%d" with
// 12 and 3, %s stays as text and %d prints 3, not 12.
INSTANTIATE_TEST_SUITE_P(
    Table, OdStringFormat,
    ::testing::Values(
        FormatCase{"StringOdString", [] { return fmt(u"<%s>", kWide); }, u"<W\u00E4nde>"},
        FormatCase{"StringLs", [] { return fmt(u"%ls|%s", kRaw, "utf8 \xC3\xA4"); }, u"raw|utf8 \u00E4"},
        FormatCase{"StringWidthAndPrecision", [] { return fmt(u"[%6s][%-6s][%.2s]", kRaw, kRaw, kRaw); },
                   u"[   raw][raw   ][ra]"},
        FormatCase{"NullString", [] { return fmt(u"%s", static_cast<const OdChar*>(nullptr)); }, u"(null)"},
        FormatCase{"Int", [] { return fmt(u"%d %i %5d|%-5d|%05d", -42, 7, 42, 42, -42); },
                   u"-42 7    42|42   |-0042"},
        FormatCase{"Plus", [] { return fmt(u"%+d %+d", 5, -5); }, u"+5 -5"},
        FormatCase{"Long", [] { return fmt(u"%ld %lld", 123456789L, -9000000000000LL); },
                   u"123456789 -9000000000000"},
        // A 64-bit handle printed with %d keeps its full value.
        FormatCase{"SixtyFourWithPlainD", [] { return fmt(u"%d", std::uint64_t(0x100000000ULL)); }, u"4294967296"},
        FormatCase{"I64", [] { return fmt(u"%I64d", std::int64_t(-5)); }, u"-5"},
        FormatCase{"Unsigned", [] { return fmt(u"%u %u", 4000000000u, -1); }, u"4000000000 4294967295"},
        FormatCase{"Hex", [] { return fmt(u"%x %X %08X %#x", 255, 0xBEEF, 0x1A2B, 255); },
                   u"ff BEEF 00001A2B 0xff"},
        FormatCase{"HexNegativeShowsOwnWidth",
                   [] { return fmt(u"%x %llx", -1, std::int64_t(-1)); }, u"ffffffff ffffffffffffffff"},
        FormatCase{"Fixed", [] { return fmt(u"%f %.2f %.0f %.10f", 1.5, 2.346, 2.5, 0.1); },
                   u"1.500000 2.35 2 0.1000000000"},
        FormatCase{"FixedWidth", [] { return fmt(u"[%8.3f][%-8.1f][%08.2f]", 3.14159, -2.0, -1.5); },
                   u"[   3.142][-2.0    ][-0001.50]"},
        FormatCase{"General", [] { return fmt(u"%g %g %g %g", 0.0001, 123456789.0, 100.0, 1.5); },
                   u"0.0001 1.23457e+08 100 1.5"},
        FormatCase{"Exponent", [] { return fmt(u"%e %.2E", 1234.5, 0.000123); }, u"1.234500e+03 1.23E-04"},
        FormatCase{"FloatFromInteger", [] { return fmt(u"%.1f", 3); }, u"3.0"},
        FormatCase{"NonFinite",
                   [] { return fmt(u"%f %f", std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()); },
                   u"inf -inf"},
        FormatCase{"Char", [] { return fmt(u"%c%c%c", u'A', 'b', 0x1F3E0); }, u"Ab\U0001F3E0"},
        FormatCase{"Percent", [] { return fmt(u"100%% %d%%", 5); }, u"100% 5%"},
        FormatCase{"StarWidth", [] { return fmt(u"[%*d][%.*f]", 4, 7, 1, 2.25); }, u"[   7][2.2]"},
        FormatCase{"Utf8Template", [] { return fmt("%s = %d", kWide, 3); }, u"W\u00E4nde = 3"},
        FormatCase{"Enum", [] { enum E { kTwo = 2 }; return fmt(u"%d", kTwo); }, u"2"},
        // Arguments that do not fit their conversion are never reinterpreted.
        FormatCase{"MissingArgument", [] { return fmt(u"%d and %s", 1); }, u"1 and %s"},
        FormatCase{"StringForInt", [] { return fmt(u"%d", kWide); }, u"%d"},
        FormatCase{"IntForString", [] { return fmt(u"%s|%d", 12, 3); }, u"%s|3"},
        FormatCase{"DoubleForInt", [] { return fmt(u"%d", 2.5); }, u"%d"},
        FormatCase{"NIsLeftAsText", [] { int n = 0; return fmt(u"a%nb", &n); }, u"a%nb"},
        FormatCase{"TrailingPercent", [] { return fmt(u"50%"); }, u"50%"},
        FormatCase{"UnknownConversion", [] { return fmt(u"%q %y", 1); }, u"%q %y"},
        FormatCase{"HugeWidthRefused", [] { return fmt(u"%99999999999d", 1); }, u"%99999999999d"}),
    [](const auto& info) { return std::string(info.param.name); });

// Same shape as FormatCase but a type of its own, which gives the host texts their own fixture and
// test names.
struct HostCase {
  const char* name;
  std::function<OdString()> run;
  std::u16string expected;
};

class OdFormatHostText : public ::testing::TestWithParam<HostCase> {};

// Translations are outside input: whatever a template holds, the result is text and only the
// arguments given are read.
TEST_P(OdFormatHostText, SubstitutesOnlyDeclaredPlaceholders) {
  EXPECT_EQ(GetParam().run().str(), GetParam().expected);
}

// Stands for the text argument in most cases; being a string, it also serves where a template asks
// for an integer.
const OdString kModule(u"WinDirectX.txv");

// One argument fills one placeholder: of "%s%s%s%n" the first %s is replaced and the rest stays as
// written. In "100% done" printf would read "% d" as a conversion with a space flag; here the
// sentence comes back whole. "%*d" stays as text although two integers are given, where
// OdString::format would take the first as the width. A small width such as %3d is honoured, but
// %4000d is left alone, so a template cannot blow up the size of the result. A doubled percent
// sign still becomes one.
INSTANTIATE_TEST_SUITE_P(
    Table, OdFormatHostText,
    ::testing::Values(
        HostCase{"Plain", [] { return formatHostText(OdString(u"Cannot load %s."), kModule); },
                 u"Cannot load WinDirectX.txv."},
        HostCase{"IntAndString", [] { return formatHostText(OdString(u"Part %d of %ls"), 3, kModule); },
                 u"Part 3 of WinDirectX.txv"},
        HostCase{"NoPlaceholder", [] { return formatHostText(OdString(u"Module missing"), kModule); },
                 u"Module missing"},
        HostCase{"ExtraPlaceholdersAndN",
                 [] { return formatHostText(OdString(u"%s%s%s%n"), kModule); }, u"WinDirectX.txv%s%s%n"},
        HostCase{"IntPlaceholderGivenString", [] { return formatHostText(OdString(u"No %d"), kModule); },
                 u"No %d"},
        HostCase{"StringPlaceholderGivenInt", [] { return formatHostText(OdString(u"No %s"), 7); }, u"No %s"},
        HostCase{"LonePercent", [] { return formatHostText(OdString(u"100%"), 5); }, u"100%"},
        HostCase{"PercentThenSpace", [] { return formatHostText(OdString(u"100% done, 100% sure"), kModule); },
                 u"100% done, 100% sure"},
        HostCase{"DoublePercent", [] { return formatHostText(OdString(u"%d%% of it"), 40); }, u"40% of it"},
        HostCase{"StarIsNotAPlaceholder", [] { return formatHostText(OdString(u"%*d"), 5, 6); }, u"%*d"},
        HostCase{"PositionalLeftAsIs", [] { return formatHostText(OdString(u"%1$s"), kModule); }, u"%1$s"},
        HostCase{"PointerLeftAsIs", [] { return formatHostText(OdString(u"%p"), 5); }, u"%p"},
        HostCase{"HugeWidthLeftAsIs", [] { return formatHostText(OdString(u"%4000d"), 5); }, u"%4000d"},
        HostCase{"NoArguments", [] { return formatHostText(OdString(u"%s %d %f %c")); }, u"%s %d %f %c"},
        HostCase{"ModestWidth", [] { return formatHostText(OdString(u"[%3d]"), 7); }, u"[  7]"},
        HostCase{"Unicode", [] { return formatHostText(OdString(u"\u00C4 %s \U0001F3E0"), OdString(u"\u00DF")); },
                 u"\u00C4 \u00DF \U0001F3E0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(OdDToStr, FixedAndGeneral) {
  EXPECT_EQ(odDToStr(1.0 / 3.0, 'f', 6), "0.333333");
  EXPECT_EQ(odDToStr(-2.5, 'f', 6, 0), "-2.500000");
  // At this size the general form switches to an exponent, and trailing zeros are dropped although
  // three digits are allowed.
  EXPECT_EQ(odDToStr(1e21, 'g', 3), "1e+21");
  // 'd' is not a floating-point format, so it is refused with an error.
  EXPECT_THROW(odDToStr(1.0, 'd', 2), OdError);
}

}  // namespace

namespace {

// Every template of up to four characters over the formatter's own alphabet, with and without
// arguments: run under the sanitizers this finds any read past a template's end or of an argument
// that was not given. A template without any conversion character must come back unchanged.
TEST(OdFormatHostText, ExhaustiveShortTemplatesAreSafe) {
  // Fourteen characters give 1 + 14 + 196 + 2744 + 38416 = 41371 templates, counting the empty
  // one. They cover flags, width, precision, star, length prefixes and conversions.
  const std::u16string alphabet = u"%sdlI64*.9-0 n";
  const OdString text(u"abc");
  std::u16string t;
  // A std::function can call itself by name, which a plain lambda held in auto cannot. All levels
  // share the one string t as the current prefix.
  std::function<void(std::size_t)> walk = [&](std::size_t depth) {
    const OdString tpl(t);
    const OdString none = formatHostText(tpl);
    const OdString some = formatHostText(tpl, text, 12, 3.5);
    // The results of these two calls are dropped: they are run for their memory accesses, once
    // with arguments and once with none.
    OdString().format(tpl, text, 12);
    OdString().format(tpl);
    // Only templates without a percent sign have an outcome known in advance, so the others are
    // run without comparing text.
    if (t.find(u'%') == std::u16string::npos) {
      EXPECT_EQ(none, tpl);
      EXPECT_EQ(some, tpl);
    }
    // The depth is checked after formatting, so templates of the full four characters are tested
    // too.
    if (depth == 4) return;
    for (OdChar c : alphabet) {
      t.push_back(c);
      walk(depth + 1);
      // Takes back the character added above, so the next one extends the same prefix.
      t.pop_back();
    }
  };
  walk(0);
}

}  // namespace
