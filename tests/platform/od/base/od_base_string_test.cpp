/*
 * Pins down how the string class converts, compares, edits and copies text. Two table-driven
 * suites share one row type: valid UTF-8 has to survive the trip to UTF-16 and back, while
 * malformed UTF-8 has to turn into a fixed number of U+FFFD characters. The plain tests after them
 * cover null pointers, ordering, in-place editing and fixed-size buffers. Lengths and indexes
 * count UTF-16 units, so a character outside the basic plane counts as two, and several tests
 * check that such a pair is not torn apart.
 */
#include "od/base/OdString.h"

#include <gtest/gtest.h>

#include "od/base/OdError.h"

namespace {

// One table row. The name becomes the suffix of the test name, so it must be unique within its
// table and alphanumeric. In the malformed table utf16 is the repaired text, not an equivalent of
// utf8. Both texts are built from plain literals, which end at the first zero, so a row cannot
// hold an embedded zero character.
struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

class OdStringUtf : public ::testing::TestWithParam<Utf8Case> {};

// Valid text survives UTF-8 -> UTF-16 -> UTF-8 unchanged, including characters outside the basic
// plane (which need a surrogate pair).
TEST_P(OdStringUtf, RoundTrips) {
  const Utf8Case& c = GetParam();
  const OdString s(c.utf8);
  EXPECT_EQ(s.str(), c.utf16);
  EXPECT_EQ(s.toUtf8(), c.utf8);
  // Starting from UTF-16 as well tests the encoder without relying on the decoder.
  EXPECT_EQ(OdString(c.utf16).toUtf8(), c.utf8);
}

// The Latin literal is split after \x9F because a hex escape takes in each hex digit that follows,
// and the "e" of "enw" is one. Astral shows the pair arithmetic: 0x1F3E0 - 0x10000 = 0xF3E0, whose
// upper ten bits give 0xD83C and lower ten bits 0xDFE0.
INSTANTIATE_TEST_SUITE_P(
    Table, OdStringUtf,
    ::testing::Values(Utf8Case{"Empty", "", u""}, Utf8Case{"Ascii", "Wall 12", u"Wall 12"},
                      Utf8Case{"Latin", "Au\xC3\x9F" "enw\xC3\xA4nde", u"Au\u00DFenw\u00E4nde"},
                      Utf8Case{"ThreeByte", "\xE2\x82\xAC 5 m\xC2\xB2", u"\u20AC 5 m\u00B2"},
                      Utf8Case{"LastBmp", "\xEF\xBF\xBF", u"\uFFFF"},
                      Utf8Case{"Astral", "\xF0\x9F\x8F\xA0", u"\U0001F3E0"},
                      Utf8Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                      Utf8Case{"Mixed", "a\xF0\x90\x80\x80z", u"a\U00010000z"}),
    [](const auto& info) { return std::string(info.param.name); });

class OdStringBadUtf8 : public ::testing::TestWithParam<Utf8Case> {};

// Malformed UTF-8 never fails or overreads: each broken sequence becomes one U+FFFD and the text
// around it is kept.
TEST_P(OdStringBadUtf8, BecomesReplacementCharacters) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(OdString(c.utf8).str(), c.utf16);
}

// The count of U+FFFD depends on how far a sequence could still have been valid. E2 82 is a proper
// start of a three-byte character, so together it gives one. E0 may not be followed by 80, so E0
// fails alone and 80 and AF then count as stray bytes: three in all. F4 90 would exceed U+10FFFF
// and gives four in the same way.
INSTANTIATE_TEST_SUITE_P(
    Table, OdStringBadUtf8,
    ::testing::Values(Utf8Case{"LoneContinuation", "a\x80" "b", u"a\uFFFDb"},
                      Utf8Case{"TruncatedAtEnd", "ab\xE2\x82", u"ab\uFFFD"},
                      Utf8Case{"TruncatedMiddle", "\xE2\x82" "x", u"\uFFFDx"},
                      Utf8Case{"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"InvalidLead", "\xFF\xFE", u"\uFFFD\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OdString, UnpairedSurrogatesBecomeReplacementInUtf8) {
  // The high surrogate is followed by a letter and the low one has no partner before it, so each
  // becomes EF BF BD. The closing 0 is needed because the pointer constructor is given no length.
  const OdChar lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  EXPECT_EQ(OdString(lone).toUtf8(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(OdString, NullPointersGiveEmptyStrings) {
  // The casts choose the overload; a bare nullptr would fit both pointer types.
  EXPECT_TRUE(OdString(static_cast<const char*>(nullptr)).isEmpty());
  EXPECT_TRUE(OdString(static_cast<const OdChar*>(nullptr)).isEmpty());
  EXPECT_EQ(OdString(u"x").compare(static_cast<const OdChar*>(nullptr)), 1);
}

TEST(OdString, ComparesOrdinalAndCaseInsensitive) {
  const OdString a(u"Stra\u00DFe \u00C4rger");
  EXPECT_EQ(a.compare(u"Stra\u00DFe \u00C4rger"), 0);
  // The plain comparison goes by code unit, so "S" against "s" is already a difference.
  EXPECT_NE(a.compare(u"stra\u00DFe \u00E4rger"), 0);
  // Folding has to reach beyond ASCII to match U+00C4 with U+00E4; the sharp s is the same on both
  // sides.
  EXPECT_EQ(a.iCompare(u"STRA\u00DFE \u00E4RGER"), 0);
  EXPECT_LT(OdString("abc").iCompare(u"ABD"), 0);
  EXPECT_GT(OdString("abcd").iCompare(u"ABC"), 0);
  // When one string is a prefix of the other, the shorter one sorts first.
  EXPECT_LT(OdString("ab").iCompare(u"ABC"), 0);
  EXPECT_EQ(OdString(u"\u0416\u0436").makeUpper(), OdString(u"\u0416\u0416"));
  EXPECT_TRUE(OdString("a") < OdString("b"));
  EXPECT_TRUE(OdString("a") == "a");
}

TEST(OdString, EditingMembers) {
  OdString s("  VhLevel 12  ");
  // The trims work in place and can be chained. The indexes below refer to "VhLevel 12": "L" is at
  // 2, "1" at 8, and the length is 10.
  s.trimLeft().trimRight();
  EXPECT_EQ(s, "VhLevel 12");
  EXPECT_EQ(s.find(u"Level"), 2);
  EXPECT_EQ(s.find(u'x'), -1);
  EXPECT_EQ(s.reverseFind(u'1'), 8);
  EXPECT_EQ(s.mid(2, 5), "Level");
  EXPECT_EQ(s.mid(8), "12");
  // A start beyond the end gives an empty string rather than an error, and a count that is too
  // large, as in right(99), gives the whole string.
  EXPECT_EQ(s.mid(50, 3), "");
  EXPECT_EQ(s.left(2), "Vh");
  EXPECT_EQ(s.right(2), "12");
  EXPECT_EQ(s.right(99), s);
  // replace returns the number of replacements, while deleteChars and insert return the new
  // length: 10 - 2 = 8, then 8 + 2 = 10.
  EXPECT_EQ(s.replace(u"Level", u"Floor"), 1);
  EXPECT_EQ(s, "VhFloor 12");
  EXPECT_EQ(s.replace(u'1', u'7'), 1);
  EXPECT_EQ(s.deleteChars(0, 2), 8);
  EXPECT_EQ(s.insert(0, u"My"), 10);
  EXPECT_EQ(s, "MyFloor 72");
  s += u'!';
  s += " ok";
  EXPECT_EQ(s, "MyFloor 72! ok");
  EXPECT_EQ(s.getAt(0), u'M');
  // The length, here 14, is the first index out of range.
  EXPECT_THROW(s.getAt(s.getLength()), OdError_InvalidIndex);
  EXPECT_THROW(s.setAt(-1, u'x'), OdError_InvalidIndex);
}

TEST(OdString, MakeReverseKeepsSurrogatePairs) {
  // Four units: the letter, the two surrogates and the letter. Reversing unit by unit would put
  // the low surrogate first and leave two unpaired halves.
  OdString s(u"a\U0001F3E0b");
  EXPECT_EQ(s.makeReverse().str(), u"b\U0001F3E0a");
}

// Host buffers of fixed size: truncated, terminated, and never ending in half a surrogate pair.
TEST(OdString, CopyToIsBoundedAndTerminated) {
  OdChar buf[4] = {u'#', u'#', u'#', u'#'};
  // The size counts the terminator, so four units hold three characters; the result is the number
  // copied without it.
  EXPECT_EQ(OdString("abcdef").copyTo(buf, 4), 3u);
  EXPECT_EQ(std::u16string(buf), u"abc");
  // "ab" plus a pair needs four units but there is room for three. Cutting there would keep half
  // the pair, so the pair is dropped and 2 is returned. With one letter less, the pair fits
  // exactly.
  EXPECT_EQ(OdString(u"ab\U0001F3E0").copyTo(buf, 4), 2u);
  EXPECT_EQ(std::u16string(buf), u"ab");
  EXPECT_EQ(OdString(u"a\U0001F3E0").copyTo(buf, 4), 3u);
  EXPECT_EQ(std::u16string(buf), u"a\U0001F3E0");
  EXPECT_EQ(OdString("x").copyTo(buf, 0), 0u);
  // The boundary case: 255 characters and the terminator fill 256 units with nothing cut.
  const std::u16string exact(255, u'x');
  OdChar host[256];
  EXPECT_EQ(OdString(exact).copyTo(host, 256), 255u);
  EXPECT_EQ(host[255], 0);
}

TEST(OdString, FromBoundedStopsAtFieldEnd) {
  const OdChar field[4] = {u'a', u'b', u'c', u'd'};  // no terminator
  EXPECT_EQ(OdString::fromBounded(field, 4), "abcd");
  const OdChar shortField[4] = {u'a', 0, u'c', u'd'};
  // A zero ends the text early, so what lies behind it in the field is ignored.
  EXPECT_EQ(OdString::fromBounded(shortField, 4), "a");
}

}  // namespace
