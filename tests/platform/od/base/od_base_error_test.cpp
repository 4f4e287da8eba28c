/*
 * Pins the numeric values of error codes at compile time and checks that an error carries a code
 * and a description, whichever of the two it was built from, and that derived errors can be caught
 * through the base class.
 */
#include "od/base/OdError.h"

#include <gtest/gtest.h>

namespace {

// Hosts, stored files and the elements' callers see these numbers.
static_assert(eOk == 0 && eMakeMeProxy == 1 && eGripOpFailure == 2 && eNotImplementedYet == 3 &&
              eInvalidInput == 5 && eInvalidExtents == 35 && eNoDatabase == 122 && eNotApplicable == 147 &&
              eNotApplicable149 == 149 && eNotApplicable204 == 204 && eNotRegistered == 255 &&
              eAlreadyRegistered == 314 && eWarm == 317 && eRebuild == 318 && eNotApplicable501 == 501);

TEST(OdError, CarriesCodeAndDescription) {
  const OdError byCode(eNotRegistered);
  EXPECT_EQ(byCode.code(), eNotRegistered);
  EXPECT_EQ(byCode.description(), "Not registered");

  const OdError byText(OdString(u"Kein Geschoss gew\u00E4hlt"));
  // Text without a code gets eExtendedError.
  EXPECT_EQ(byText.code(), eExtendedError);
  EXPECT_EQ(byText.description(), OdString(u"Kein Geschoss gew\u00E4hlt"));

  const OdError both(OdString("OdDbHatch is not loaded"), eNotRegistered);
  EXPECT_EQ(both.code(), eNotRegistered);
  EXPECT_EQ(both.description(), "OdDbHatch is not loaded");
}

TEST(OdError, DerivedErrorsAreCaughtAsOdError) {
  try {
    // Caught by base reference, the error must still hold the code and the class names given here.
    throw OdError_NotThatKindOfClass("OdDbLine", "VhWallObj");
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
    EXPECT_GE(e.description().find(u"VhWallObj"), 0);
  }
  try {
    throw OdError_InvalidIndex();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
}

}  // namespace
