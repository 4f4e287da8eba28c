// The units formatter: lengths, points, angles and colours round-trip; malformed text is
// refused with error 5.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "ed_test_support.h"
#include "od/base/OdError.h"
#include "od/ed/OdDbUnitsFormatter.h"

namespace {

constexpr double kAngleTol = 1e-12;  // radians: degrees text carries the angle to this

// Made without a drawing, so the text tests depend on no database settings. The base angle test
// creates its own formatter to pass one in.
OdDbUnitsFormatterPtr formatter() { return OdDbUnitsFormatter::create(nullptr); }

struct LinearCase {
  const char* name;
  const char* text;
  double value;
};
const LinearCase kLinear[] = {
    {"integer", "12", 12.0},        {"decimal", "0.1", 0.1},         {"negative", "-2.5", -2.5},
    {"explicit_plus", "+3", 3.0},   {"exponent", "1.5e3", 1500.0},   {"blanks_around", "  7.25 \t", 7.25},
    {"tiny", "1e-300", 1e-300},     {"third", "0.3333333333333333", 1.0 / 3.0},
};
class Linear : public ::testing::TestWithParam<LinearCase> {};
TEST_P(Linear, ParsesAndRoundTrips) {
  const LinearCase& c = GetParam();
  const double v = formatter()->unformatLinear(OdString(c.text));
  // Compared exactly, not within a tolerance: the parser must give the same double as the compiler
  // does for the literal. For "third", sixteen digits are enough to land on the double nearest
  // 1/3.
  EXPECT_EQ(v, c.value);
  // The formatted text must carry enough digits to restore the same double. Rounding 1/3 to
  // "0.3333", for instance, would fail here.
  EXPECT_EQ(formatter()->unformatLinear(formatter()->formatLinear(v)), v);
}
INSTANTIATE_TEST_SUITE_P(Units, Linear, ::testing::ValuesIn(kLinear),
                         [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
  const char* name;
  const char* kind;  // "linear", "point", "angle", "color"
  const char* text;
};
// These texts must be refused whole: a parser that stops at the first bad character would read
// "12abc" as 12. "nan" and "inf" are listed because common number parsers such as strtod accept
// them.
const MalformedCase kMalformed[] = {
    {"linear_empty", "linear", ""},          {"linear_word", "linear", "abc"},
    {"linear_trailing_text", "linear", "12abc"}, {"linear_two_signs", "linear", "+-1"},
    {"linear_nan", "linear", "nan"},         {"linear_inf", "linear", "inf"},
    {"linear_comma_decimal", "linear", "1,5"}, {"point_one_part", "point", "5"},
    {"point_four_parts", "point", "1,2,3,4"}, {"point_bad_part", "point", "1,x"},
    {"point_empty_part", "point", ",5"},     {"angle_word", "angle", "north"},
    {"color_index_too_big", "color", "257"}, {"color_negative", "color", "-1"},
    {"color_rgb_part_missing", "color", "RGB:1,2"}, {"color_rgb_too_big", "color", "RGB:1,2,300"},
    {"color_rgb_extra_part", "color", "RGB:1,2,3,4"}, {"color_word", "color", "purple"},
};
class Malformed : public ::testing::TestWithParam<MalformedCase> {};
TEST_P(Malformed, RefusedWithError5) {
  const MalformedCase& c = GetParam();
  const OdString text(c.text);
  const std::string kind = c.kind;
  try {
    // The last branch takes whatever is not linear, point or angle, so a new kind needs its own
    // branch or it is parsed as a colour.
    if (kind == "linear") formatter()->unformatLinear(text);
    else if (kind == "point") formatter()->unformatPoint(text);
    else if (kind == "angle") formatter()->unformatAngle(text);
    else formatter()->unformatColor(text);
    // Reached when the parser returned normally. FAIL also leaves the test body at once.
    FAIL() << "accepted";
  } catch (const OdError& e) {
    // An exception of a type outside OdError is not caught here, and the test framework reports it
    // as a failure.
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}
INSTANTIATE_TEST_SUITE_P(Units, Malformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnitsFormatter, PointsTakeTwoOrThreeCoordinatesAndRoundTrip) {
  const OdGePoint3d p2 = formatter()->unformatPoint(OdString("1,2"));
  // A point given by two coordinates gets z = 0.
  EXPECT_EQ(p2, OdGePoint3d(1, 2, 0));
  const OdGePoint3d p3 = formatter()->unformatPoint(OdString(" -1.5 , 2e1,0.25"));
  // Blanks around a coordinate are skipped and an exponent is read, so "2e1" is 20.
  EXPECT_EQ(p3, OdGePoint3d(-1.5, 20, 0.25));
  // None of these coordinates has an exact binary form, so the exact comparison below shows that
  // the point text loses no digits.
  const OdGePoint3d odd(0.1, -1.0 / 3.0, 12345.678);
  EXPECT_EQ(formatter()->unformatPoint(formatter()->formatPoint(odd)), odd);
  // Negative zero is written as "0", not "-0", and whole numbers get no decimal point.
  EXPECT_EQ(formatter()->formatPoint(OdGePoint3d(1, -0.0, 2.5)), OdString("1,0,2.5"));
}

TEST(UnitsFormatter, AnglesAreDegreesAndBaseAngleComesFromTheDrawing) {
  // The text is in degrees and the result in radians: 90 becomes pi/2.
  EXPECT_NEAR(formatter()->unformatAngle(OdString("90")), std::numbers::pi / 2, kAngleTol);
  EXPECT_NEAR(formatter()->unformatAngle(OdString("-45.5")), -45.5 * std::numbers::pi / 180, kAngleTol);
  // The sign and the turn have to survive as well: -2 radians may not come back as 2*pi - 2, about
  // 4.28, though the direction is the same.
  for (double a : {0.0, 0.5, 1.0, std::numbers::pi, -2.0})
    EXPECT_NEAR(formatter()->unformatAngle(formatter()->formatAngle(a)), a, kAngleTol) << a;
  EXPECT_EQ(formatter()->formatAngle(std::numbers::pi / 2), OdString("90"));

  // Without a drawing the base angle is 0. With one it is the ANGBASE value, handed on
  // unconverted: 0.5 stays 0.5.
  EXPECT_EQ(formatter()->baseAngle(), 0.0);
  OdDbDatabasePtr db = newTestDatabase();
  db->setANGBASE(0.5);
  EXPECT_EQ(OdDbUnitsFormatter::create(db)->baseAngle(), 0.5);
}

struct ColorCase {
  const char* name;
  const char* text;
  const char* formatted;  // the text the parsed colour formats back to
};
// Several spellings lead to one normal form: names are read in any of the cases shown, 0 and 256
// turn into BYBLOCK and BYLAYER, and a named colour is written as its index, so "red" gives "1".
const ColorCase kColors[] = {
    {"bylayer", "ByLayer", "BYLAYER"},  {"byblock", "byblock", "BYBLOCK"},  {"index", "150", "150"},
    {"index_zero_is_byblock", "0", "BYBLOCK"}, {"index_256_is_bylayer", "256", "BYLAYER"},
    {"name", "red", "1"},               {"name_upper", "MAGENTA", "6"},     {"true_colour", "rgb:255, 0,12", "RGB:255,0,12"},
    {"none", "none", "NONE"},
};
class Colors : public ::testing::TestWithParam<ColorCase> {};
TEST_P(Colors, ParseFormatRoundTrip) {
  const ColorCase& c = GetParam();
  const OdCmColor color = formatter()->unformatColor(OdString(c.text));
  const OdString text = formatter()->formatColor(color);
  EXPECT_EQ(text, OdString(c.formatted));
  // The normal form has to parse to an equal colour. For "256" the text is "BYLAYER", so the index
  // and the word must give the same OdCmColor, not two that merely look alike.
  EXPECT_EQ(formatter()->unformatColor(text), color);
}
INSTANTIATE_TEST_SUITE_P(Units, Colors, ::testing::ValuesIn(kColors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
