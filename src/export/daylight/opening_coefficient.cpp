/*
 * Computes a glazed opening's coefficient from two ratios, height over depth and width over depth.
 * Each call evaluates the eleven tabulated curves at the height ratio, fits a quartic through the
 * results against the tabulated width ratios, and reads that quartic at the opening's own width
 * ratio. The fit is therefore rebuilt per call and nothing is kept between calls.
 */
#include "export/daylight/opening_coefficient.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// One row per width ratio: the ratio, then its curve in the height ratio, c5 down to c0.
constexpr int kRows = 11;
constexpr double kCurves[kRows][7] = {
    {0.4, -1.14606e-05, 0.000159542, 0.000666965, -0.0204874, 0.111687, -0.000187031},
    {0.5, -5.12271e-06, 6.56887e-06, 0.00223071, -0.0298574, 0.143777, -0.000186569},
    {0.6, 3.99922e-06, -0.000227177, 0.00454068, -0.0411403, 0.173685, -7.79332e-05},
    {0.8, 5.74865e-07, -0.000174657, 0.00472011, -0.048758, 0.221286, -9.51698e-05},
    {1.0, 1.3352e-05, -0.000548273, 0.00894144, -0.0721827, 0.287469, -6.55634e-05},
    {1.5, 5.62162e-06, -0.000401649, 0.0086482, -0.0817626, 0.356994, -9.91184e-05},
    {2.0, 2.98467e-05, -0.00110053, 0.0162531, -0.120752, 0.453361, -0.00010186},
    {3.0, 2.98414e-05, -0.00111903, 0.0169012, -0.12895, 0.5032, -5.64883e-05},
    {4.0, 2.25601e-05, -0.000912278, 0.0148239, -0.121952, 0.511714, -9.41823e-05},
    {8.0, 1.46281e-05, -0.000752576, 0.0138874, -0.121234, 0.523559, -0.00011787},
    {10.0, 2.98709e-05, -0.00116318, 0.0179871, -0.139808, 0.560923, -0.000120028},
};

constexpr int kFitDegree = 4;
constexpr double kMaxRatio = 10.0;

}  // namespace

double polynomialValue(const double* coefficients, int degree, double x) {
  double value = 0.0;
  // std::pow(0, 0) is 1, so the constant term survives at x = 0.
  for (int k = 0; k <= degree; ++k) value += coefficients[k] * std::pow(x, degree - k);
  return value;
}

bool polynomialFit(const std::vector<double>& xs, const std::vector<double>& ys, std::vector<double>& out) {
  if (xs.size() != ys.size()) throw std::runtime_error("The size of x & y arrays are different");
  if (xs.empty()) throw std::runtime_error("The size of x or y arrays is 0");
  constexpr int n = kFitDegree + 1;
  double sums[2 * kFitDegree + 1] = {};
  // The normal matrix needs power sums up to x^8, since cell (i, c) holds the sum of x^(i + c). A
  // unique solution needs at least five distinct xs.
  for (int k = 0; k <= 2 * kFitDegree; ++k)
    for (const double x : xs) sums[k] += std::pow(x, k);
  double m[n][n + 1] = {};
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < n; ++c) m[i][c] = sums[i + c];
    for (std::size_t j = 0; j < xs.size(); ++j) m[i][n] += std::pow(xs[j], i) * ys[j];
  }
  // Rows with a larger pivot (by raw value) go up, then plain elimination.
  for (int i = 0; i < n - 1; ++i)
    for (int k = i + 1; k < n; ++k)
      if (m[k][i] > m[i][i]) std::swap(m[i], m[k]);
  for (int j = 0; j < n - 1; ++j)
    for (int l = j + 1; l < n; ++l) {
      const double factor = m[l][j] / m[j][j];
      for (int c = 0; c <= n; ++c) m[l][c] -= factor * m[j][c];
    }
  double a[n] = {};
  for (int l = n - 1; l >= 0; --l) {
    double rest = m[l][n];
    // Coefficients below l are still 0 here, so only the solved ones above it matter.
    for (int c = 0; c < n; ++c)
      if (c != l) rest -= m[l][c] * a[c];
    a[l] = rest / m[l][l];
  }
  out.assign(n, 0.0);
  // The solution is in ascending powers; polynomialValue wants the highest first.
  for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = a[n - 1 - k];
  return true;
}

double camOpeningCoefficient(double width, double height, int depthMode, double depth) {
  double t = 0.0;
  if (depthMode == 1)
    t = depth * 0.5;
  else if (depthMode == 2)
    t = depth;
  else
    return 1.0;
  if (t == 0.0) return 1.0;
  // Width 1.0, height 1.2 and depth 0.4 in mode 1 give t = 0.2, so q = 6 and r = 5.
  const double q = std::clamp(height / t, 0.0, kMaxRatio);
  const double r = std::clamp(width / t, 0.0, kMaxRatio);
  std::vector<double> xs, ys;
  for (const auto& row : kCurves) {
    // Column 0 is the abscissa; the six coefficients start at row + 1.
    xs.push_back(row[0]);
    ys.push_back(polynomialValue(row + 1, 5, q));
  }
  std::vector<double> fit;
  polynomialFit(xs, ys, fit);
  return polynomialValue(fit.data(), kFitDegree, r);
}
