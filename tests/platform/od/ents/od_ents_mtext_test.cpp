// Multiline text: inline codes, wrapping, attachment and extents.

#include <gtest/gtest.h>

#include "ents_test_support.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbText.h"

namespace {

constexpr double kTol = 1e-9;

TEST(MText, InlineCodesAreNotText) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setContents(u"{\\fArial|b1;Wand}\\PU\\~=\\~0,25 W/m\\S2^;K \\\\x");
  EXPECT_EQ(m->text(), OdString(u"Wand\nU = 0,25 W/m2/K \\x"));
}

TEST(MText, WrapsAtTheColumnWidthAndGrowsDownward) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setTextHeight(1.0);
  m->setContents(u"one two three four five six");
  // No width is set yet, so the text stays on one line, and its measured width makes the test
  // independent of the font.
  const double oneLine = m->actualWidth();
  EXPECT_NEAR(m->actualHeight(), 1.0, kTol);
  // Two columns of this width hold only 2 / 2.5 = 0.8 of the line, so at least three lines are
  // needed.
  ASSERT_EQ(m->setWidth(oneLine / 2.5), eOk);
  EXPECT_LE(m->actualWidth(), oneLine / 2.5 + kTol);
  EXPECT_GT(m->actualHeight(), 2.0);
  RecordingWorldDraw wd;
  m->worldDraw(&wd);
  EXPECT_GE(wd.count("text"), 3);
}

struct AttachCase {
  const char* name;
  OdDbMText::AttachmentPoint attachment;
  double fx, fy;  // where the location sits on the box, as fractions from its left and bottom
};
const AttachCase kAttach[] = {
    {"top_left", OdDbMText::kTopLeft, 0, 1},        {"middle_center", OdDbMText::kMiddleCenter, 0.5, 0.5},
    {"bottom_right", OdDbMText::kBottomRight, 1, 0}, {"bottom_left", OdDbMText::kBottomLeft, 0, 0},
};

class MTextAttachment : public ::testing::TestWithParam<AttachCase> {};

TEST_P(MTextAttachment, PlacesTheBoxAroundTheLocation) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setLocation({10, 20, 0});
  m->setTextHeight(0.5);
  m->setWidth(4);
  m->setContents(u"a\\Pb\\Pc");
  ASSERT_EQ(m->setAttachment(GetParam().attachment), eOk);
  OdGeExtents3d ext;
  ASSERT_EQ(m->getGeomExtents(ext), eOk);
  const double h = m->actualHeight();
  // The box has the width that was set, not that of the single letters in it.
  EXPECT_NEAR(ext.maxPoint().x - ext.minPoint().x, 4.0, kTol);
  EXPECT_NEAR(ext.maxPoint().y - ext.minPoint().y, h, kTol);
  // For middle_center the left edge must be at 10 - 4 * 0.5 = 8, for bottom_right at 10 - 4 = 6;
  // adding the fraction back gives the location's x in each case.
  EXPECT_NEAR(ext.minPoint().x + 4.0 * GetParam().fx, 10.0, kTol);
  EXPECT_NEAR(ext.minPoint().y + h * GetParam().fy, 20.0, kTol);
}

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Attachments, MTextAttachment, ::testing::ValuesIn(kAttach),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MText, RefusesBadValues) {
  OdDbMTextPtr m = OdDbMText::createObject();
  EXPECT_EQ(m->setAttachment(static_cast<OdDbMText::AttachmentPoint>(10)), eInvalidInput);
  EXPECT_EQ(m->setTextHeight(0), eInvalidInput);
  EXPECT_EQ(m->setWidth(-1), eInvalidInput);
}

TEST(MText, ScalingGrowsHeightAndWidth) {
  OdDbMTextPtr m = OdDbMText::createObject();
  m->setTextHeight(0.5);
  m->setWidth(4);
  ASSERT_EQ(m->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  EXPECT_NEAR(m->textHeight(), 1.0, kTol);
  EXPECT_NEAR(m->width(), 8.0, kTol);
}

}  // namespace
