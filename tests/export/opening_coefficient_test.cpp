// The opening coefficient: the modes that give 1, the half depth of mode 1, the ratios clamped
// to 0 and 10, and the least-squares fit with its two refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "export/daylight/opening_coefficient.h"

namespace {

TEST(OpeningCoefficient, NoDepthGivesOne) {
  struct Case {
    int mode;
    double depth;
  };
  for (const Case c : {Case{0, 0.3}, Case{7, 0.3}, Case{-1, 0.3}, Case{1, 0.0}, Case{2, 0.0}}) {
    EXPECT_EQ(camOpeningCoefficient(1.2, 1.4, c.mode, c.depth), 1.0) << c.mode << " " << c.depth;
  }
}

TEST(OpeningCoefficient, ModeOneCountsHalfTheDepth) {
  EXPECT_DOUBLE_EQ(camOpeningCoefficient(1.2, 1.4, 1, 0.6), camOpeningCoefficient(1.2, 1.4, 2, 0.3));
  EXPECT_NE(camOpeningCoefficient(1.2, 1.4, 1, 0.6), camOpeningCoefficient(1.2, 1.4, 2, 0.6));
}

TEST(OpeningCoefficient, RatiosAreClampedToZeroAndTen) {
  const double tenByTen = camOpeningCoefficient(3.0, 3.0, 2, 0.3);
  EXPECT_DOUBLE_EQ(camOpeningCoefficient(30.0, 45.0, 2, 0.3), tenByTen);
  // The widest row at the tallest ratio is 0.970; the fit across the rows passes close to it.
  EXPECT_NEAR(tenByTen, 0.97, 0.02);
  // At height ratio 0 every row is its constant term, about -1e-4: a small negative result.
  const double flat = camOpeningCoefficient(0.0, 0.0, 2, 0.3);
  EXPECT_LT(flat, 0.0);
  EXPECT_GT(flat, -1e-3);
  EXPECT_DOUBLE_EQ(camOpeningCoefficient(-1.0, -2.0, 2, 0.3), flat);
  // Larger openings against the same reveal let more through.
  EXPECT_LT(camOpeningCoefficient(0.3, 0.3, 2, 0.3), camOpeningCoefficient(1.2, 1.4, 2, 0.3));
}

TEST(PolynomialFit, ReproducesAQuarticAndRefusesBadVectors) {
  const double quartic[] = {0.5, -1.0, 2.0, 0.25, -3.0};
  std::vector<double> xs, ys;
  for (const double x : {0.4, 0.5, 0.6, 0.8, 1.0, 1.5, 2.0, 3.0, 4.0, 8.0, 10.0}) {
    xs.push_back(x);
    ys.push_back(polynomialValue(quartic, 4, x));
  }
  std::vector<double> fit;
  ASSERT_TRUE(polynomialFit(xs, ys, fit));
  ASSERT_EQ(fit.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(fit[k], quartic[k], 1e-6) << k;
  EXPECT_EQ(polynomialValue(quartic, 0, 123.0), 0.5);

  const auto message = [](const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<double> out;
    try {
      polynomialFit(x, y, out);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message({1.0, 2.0}, {1.0}), "The size of x & y arrays are different");
  EXPECT_EQ(message({}, {}), "The size of x or y arrays is 0");
}

}  // namespace
