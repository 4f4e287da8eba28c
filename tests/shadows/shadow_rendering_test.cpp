// The shadow renderer's text: one facet's lines as written, and an export that cannot run.
#include <gtest/gtest.h>

#include <string>

#include "od/base/OdCmEntityColor.h"
#include "od/base/OdError.h"
#include "od/base/OdMemoryStream.h"
#include "shadows/rendering/shadow_rendering_export.h"

namespace {

// Checks the text written for a facet and the error of an export given no database. One valid
// facet is compared whole, which pins line order, indentation and CRLF endings. The parameterized
// cases then change one field of that same facet and look for the single line it affects.
StlFacet unitFacet() {
  StlFacet f;
  // Written negated: z = 1 here comes out as -1.000000, while the zero components carry no minus
  // sign.
  f.normal = OdGeVector3d(0, 0, 1);
  f.vertices[0] = OdGePoint3d(0, 0, 0);
  f.vertices[1] = OdGePoint3d(1, 0, 0);
  f.vertices[2] = OdGePoint3d(0, 1, 0);
  f.color = OdCmEntityColor(0x12, 0xAB, 0xFF).color();
  // 4095 is 0xFFF, so the sixteen binary digits are four zeros and twelve ones.
  f.presence = 4095;
  f.handle = 0x2A;
  return f;
}

TEST(ShadowRenderingText, OneFacetsLines) {
  EXPECT_EQ(stlFacetText(unitFacet()),
            "   facet objectId 42\r\n"
            "   facet normal 0.000000 0.000000 -1.000000\r\n"
            "      outer loop\r\n"
            "         vertex 0.000000 0.000000 0.000000\r\n"
            "         vertex 1.000000 0.000000 0.000000\r\n"
            "         vertex 0.000000 1.000000 0.000000\r\n"
            "      endloop\r\n"
            "      color #12ABFF\r\n"
            "      presence 0000111111111111\r\n"
            "   endfacet\r\n");
}

struct FieldCase {
  const char* name;
  // Lambdas without captures convert to this plain function pointer.
  void (*change)(StlFacet&);
  // Holds the indentation and the CRLF too, so a value with extra digits cannot match.
  const char* expectedLine;
};

const FieldCase kFieldCases[] = {
    // A component within 1e-10 of zero is zero; others keep six decimals, far coordinates whole.
    {"tiny_normal_component", [](StlFacet& f) { f.normal = OdGeVector3d(1e-11, -1e-10, 0.5); },
     "   facet normal 0.000000 0.000000 -0.500000\r\n"},
    {"far_vertex", [](StlFacet& f) { f.vertices[0] = OdGePoint3d(5000000.123456, 1e7 + 0.25, -2.5); },
     "         vertex 5000000.123456 10000000.250000 -2.500000\r\n"},
    // The whole handle: bit 31 set is no negative number.
    {"handle_of_bit_31", [](StlFacet& f) { f.handle = (1ull << 31) + 5; }, "   facet objectId 2147483653\r\n"},
    {"index_colour", [](StlFacet& f) { f.color = OdCmEntityColor::fromColorIndex(1).color(); },
     "      color #FF0000\r\n"},
    {"presence_bits_high_first", [](StlFacet& f) { f.presence = 1016; }, "      presence 0000001111111000\r\n"},
};

// Each case's name becomes part of a test name, so names must be unique and use only letters,
// digits and underscores.
class ShadowRenderingField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ShadowRenderingField, WrittenAsTheFileWants) {
  StlFacet f = unitFacet();
  GetParam().change(f);
  const std::string text = stlFacetText(f);
  EXPECT_NE(text.find(GetParam().expectedLine), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Fields, ShadowRenderingField, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShadowRenderingExport, WithoutDatabaseOrStreamAnswersItsErrorAndWritesNothing) {
  OdMemoryStream stream;
  // The stream is valid, so the null database alone brings the error, returned before any byte is
  // written.
  EXPECT_EQ(exportShadowRenderingText(nullptr, &stream), static_cast<int>(eNullPtr));
  EXPECT_EQ(stream.length(), 0u);
}

}  // namespace
